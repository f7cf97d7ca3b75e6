// Labels of the garage that follow the stored keys: the select button's
// caption and the price line of a vehicle's stats card.
#pragma once
#include <string>

#include "menu/MainMenuHandler.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

// "SELECTED" on the select button while the vehicle on display is the chosen one.
class SelectButtonLabel : public eng::Component {
 public:
  eng::Ref<ui::Text> label;
  eng::Ref<MainMenuHandler> handler;
  void Update() override;
};

// The stats card's price line: "OWNED" once bought, "FREE", or the price.
class SpecPriceLabel : public eng::Component {
 public:
  eng::Ref<ui::Text> label;
  std::string showcaseName;
  int price = 0;
  void Update() override;
};
