// Unity Ads adapter for the interstitial ("video") and the rewarded video
// ("rewardedVideo"): the service loads by itself; this only asks whether a
// placement is ready and shows it.
#pragma once
#include "platform/ads/unityads.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class AdsUnityAdsController : public eng::Component {
 public:
  static inline eng::Ref<AdsUnityAdsController> instance;

  void Awake() override;
  void Start() override;

  bool is_unityadready();
  bool is_unityrewardvideo_Available();
  void show_interestAd();
  void ShowRewardedAd();
  eng::Routine WaitForAd();
  eng::Routine ShowAdWhenReady();

  void HandleInterstitialResult(unityads::ShowResult result);
  void HandleRewardResult(unityads::ShowResult result);
};
