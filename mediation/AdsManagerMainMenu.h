// The AdMob adapter: the normal, smart and big banners, the interstitial with
// its unit-id fallback and the shared rewarded video. It decides nothing
// about placements; the manager and the screens tell it what to do.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/admob.h"
#include "platform/engine/component.h"

class AdsManagerMainMenu : public eng::Component {
 public:
  static inline eng::Ref<AdsManagerMainMenu> instance;
  static inline std::shared_ptr<admob::BannerView> nml_bannerView;
  static inline std::shared_ptr<admob::BannerView> bannerView;
  static inline std::shared_ptr<admob::BannerView> big_bannerView;
  static inline std::shared_ptr<admob::Interstitial> InterstitialView;
  static inline admob::RewardedVideo* rewardBasedVideo = nullptr;
  static inline bool IsBigBannerShowing = false;

  bool checknormalbanner = false;
  bool checksmartbanner = false;
  bool checkbigbanner = false;
  bool is_admobban_show = false;
  bool check_interestitialAdmob = false;
  bool check_VideoAdmob = false;
  bool check1 = false;
  bool check2 = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void request_normal_banner();
  void show_normal_banner();
  void hide_normal_banner();
  void request_smart_banner();
  void showsmartbanner();
  void hidebanner();
  void request_Big_banner(const std::string& bannerKey);
  void show_Big_banner();
  void hide_Big_banner();
  void request_interestitial();
  void show_interestitial();
  void request_rewardvideo();
  void showrewardvideo();

  // Drops the static views and the handlers' attachment record (a new run
  // in the same process: tests).
  static void ResetState();

 private:
  void RequestInterstitialWithFallback();
  // Normal banner handlers.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const admob::LoadError& e);
  // Smart banner handlers.
  void HandleSmartLoaded();
  void HandleSmartFailedToLoad(const admob::LoadError& e);
  // Big banner handlers.
  void HandleBigLoaded();
  void HandleBigFailedToLoad(const admob::LoadError& e);
  // Interstitial handlers.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const admob::LoadError& e);
  void HandleInterstitialOpening();
  void HandleInterstitialClosed();
  // Rewarded video handlers.
  void HandleRewardLoaded();
  void HandleRewardFailedToLoad(const admob::LoadError& e);
  void HandleRewardOpening();
  void HandleRewarded(const admob::Reward& r);

  // The handlers of the shared rewarded video are attached once per run.
  static inline bool rewardHandlersAttached_ = false;
};
