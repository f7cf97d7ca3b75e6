// The main menu's ad component: hides what the last screen left up, asks for
// a SELECTION interstitial on every visit but the first of the run, and loads
// the banner (again after a house ad closes).
#pragma once
#include "mediation/ScreenAds.h"
#include "platform/engine/component.h"

class MainMenuPrefab : public eng::Component {
 public:
  // No screen component has started yet in this run. (The ad SDK's static
  // state needs no first-use initialisation here: it exists from program start.)
  static inline bool mainmenufirst = true;

  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(void* sender, void* args);

 private:
  mediation::CrossBtnSubscription cross_;
};
