// Unity Ads banner of a scene: initialises the service's banner interface
// and loads and shows the "banner" placement when asked.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class UnityBanner : public eng::Component {
 public:
  static inline eng::Ref<UnityBanner> BannerAds_ins;

  bool unitybannershow = false;

  void Start() override;

  void LoadBanner();
  void ShowUnityBanner();
  void HideBanner();
  eng::Routine ShowBannerWhenReady();
};
