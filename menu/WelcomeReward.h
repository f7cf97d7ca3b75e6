// The main menu's greeting: at most one of the one-time welcome panel, the
// one-time rate panel, or the daily-reward button and window, chosen by the
// configuration's switches and by what this install has already shown.
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class WelcomeReward : public eng::Component {
 public:
  static inline eng::Ref<WelcomeReward> Welcome_ins;

  eng::Ref<eng::GameObject> Welcome;
  eng::Ref<eng::GameObject> Rate;
  eng::Ref<eng::GameObject> DailyRewardPanel;
  eng::Ref<eng::GameObject> DailyRewardButton;
  eng::Ref<ui::Text> cointext;

  void Awake() override;
  void Start() override;

  // The welcome panel's button: pays its gift of `reward` coins once, then
  // leads on to the rate panel or the daily reward.
  void GetReward(int reward);
  // Shows the daily-reward button and window when the switch is on.
  void ShowDailyReward();
};
