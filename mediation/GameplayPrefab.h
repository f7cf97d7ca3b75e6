// The driving screen's ad component: the panel id set for Audience Network
// interstitials and the AdMob smart banner (again after a house ad).
#pragma once
#include "mediation/ScreenAds.h"
#include "platform/engine/component.h"

class GameplayPrefab : public eng::Component {
 public:
  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(void* sender, void* args);

 private:
  mediation::CrossBtnSubscription cross_;
};
