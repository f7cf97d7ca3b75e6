// The menu's timed-gift button: "FREE GIFT" while the gift is due, else the
// time left; a press takes the gift and opens the gift window on it.
#pragma once
#include "menu/DailyRewardController.h"
#include "menu/RewardUIController.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class GiftButton : public eng::Component {
 public:
  eng::Ref<ui::Button> button;
  eng::Ref<ui::Text> label;
  eng::Ref<RewardUIController> window;

  void Update() override;
  // The button's press; returns the coins paid (0: not due).
  int Take();
};
