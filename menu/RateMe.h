// The rate panel's two buttons: rate now (the store page) or later; either
// leads on to the daily reward.
#pragma once
#include "platform/engine/component.h"

class RateMe : public eng::Component {
 public:
  static constexpr const char* kRateEvent = "RateUs MainMenu";

  eng::Ref<eng::GameObject> RatePanel;

  void RateNow();
  void RateLater();
};
