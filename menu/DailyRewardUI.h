// One day's tile in the daily-reward window: "Day n", the reward and its
// picture, coloured by whether the day is claimable, still to come or taken.
#pragma once
#include "menu/Reward.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

class DailyRewardUI : public eng::Component {
 public:
  bool showRewardName = false;  // the amount followed by the unit
  eng::Ref<ui::Text> textDay;
  eng::Ref<ui::Text> textReward;
  eng::Ref<ui::Image> imageRewardBackground;
  eng::Ref<ui::Image> imageReward;
  eng::Ref<eng::GameObject> claimedMark;  // shown on days already taken
  eng::Color colorClaim{0.18f, 0.72f, 0.32f, 1};
  eng::Color colorUnclaimed{0.14f, 0.17f, 0.24f, 0.95f};
  eng::Color colorClaimed{0.09f, 0.1f, 0.13f, 0.95f};

  int day = 0;  // 1-based
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

  void Refresh();
};
