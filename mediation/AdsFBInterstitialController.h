// Audience Network interstitial adapter: one ad object, the unit-id fallback
// (_Custom, plain, _All) over three id sets chosen by fb_idSelector.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/fan.h"
#include "platform/engine/component.h"

class AdsFBInterstitialController : public eng::Component {
 public:
  static inline eng::Ref<AdsFBInterstitialController> instance;

  std::shared_ptr<fan::InterstitialAd> interstitialAd;
  bool isLoaded = false;
  bool check1 = false;
  bool check2 = false;
  // 0 general, 1 exit, 2 panel; anything else counts as 0.
  int fb_idSelector = 0;
  std::string interID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadInterstitial();
  void loadinterstitial();
  void ShowInterstitial();

  // The unit id the flags and the selector choose now.
  std::string SelectedId() const;
  // The unit id of an id set (fb_idSelector) at a fallback step (0 _Custom, 1 plain, 2 _All).
  static std::string IdFor(int selector, int step);
};
