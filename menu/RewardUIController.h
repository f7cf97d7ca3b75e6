// The timed gift's window: a gift box that shakes for two seconds, bursts,
// and gives way to the coins counting up, the congratulation and a sunburst.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class RewardUIController : public eng::Component {
 public:
  static constexpr const char* kRewardAnimation = "Reward";

  eng::Ref<eng::GameObject> animatedGiftBox;
  eng::Ref<eng::GameObject> congratsText;
  eng::Ref<eng::GameObject> sunburst;
  eng::Ref<eng::GameObject> reward;  // carries an Animator with the trigger "Reward"
  eng::Ref<ui::Text> rewardText;
  eng::Ref<ui::Text> cointext;  // "CoinValue", the window's own counter
  std::string cointextFormat = "{0}";  // {0}: the counter
  bool isRewarding = false;

  // Plays the gift for `rewardValue` coins (ignored while one is playing).
  void Reward(int rewardValue);
  // Hides the window unless a gift is playing.
  void Close();

  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Routine Play(int rewardValue);
  void ShowCounter();
};
