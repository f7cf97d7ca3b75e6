// The main menu's daily-reward button: opens the daily-reward window.
#pragma once
#include "platform/engine/component.h"

class DailyRewardScript : public eng::Component {
 public:
  static inline eng::Ref<DailyRewardScript> DailyReward_ins;

  eng::Ref<eng::GameObject> DailyReward;  // the window

  void Awake() override { DailyReward_ins.reset(this); }
  void OnDailyRewardButtonClicked() {
    if (DailyReward) DailyReward->SetActive(true);
  }
};
