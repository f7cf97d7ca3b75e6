// The ad component of a level screen: asks for a GP interstitial when the
// screen first shows, and reloads the banner after a house ad. The game puts
// it on the main menu's level loading screen (see mediation::AttachMenuCallPoints).
#pragma once
#include "mediation/ScreenAds.h"
#include "platform/engine/component.h"

class LevelPlayerPrefab : public eng::Component {
 public:
  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(void* sender, void* args);

 private:
  mediation::CrossBtnSubscription cross_;
};
