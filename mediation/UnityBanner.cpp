// The Unity Ads banner of a scene.
#include "mediation/UnityBanner.h"

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsSafe.h"
#include "platform/ads/unityads.h"

using namespace mediation;

namespace {
// Runs the Unity Ads "banner" placement: Start initialises the interface, LoadBanner requests an
// ad, and ShowUnityBanner starts a coroutine that shows it once ready. Outcomes arrive in
// callbacks, which set the manager's is_unitybanner to true when the banner shows and to false
// when a load fails.
constexpr const char* kBanner = "banner";
AdsMainManagerController& Manager() {
  return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
}
}  // namespace

void UnityBanner::Start() {
  AdsGuard([&] {
    unitybannershow = false;
    // The UnityBanner that started last is the one reached through the static reference.
    BannerAds_ins.reset(this);
    unityads::Banners::Initialize(Id(AdIDs::UnityAdID));
  });
}

void UnityBanner::LoadBanner() {
  AdsGuard([&] {
    unityads::BannerLoadOptions options;
    options.loadCallback = [] { Debug("unityBannerLoad"); };
    options.errorCallback = [](const std::string&) {
      // The callback may run after LoadBanner has returned, beyond its guard, so the Manager
      // lookup needs one of its own.
      AdsGuard([] {
        Debug("unityBannerLoad error");
        Manager().is_unitybanner = false;
      });
    };
    unityads::Banners::Load(kBanner, std::move(options));
  });
}

void UnityBanner::ShowUnityBanner() {
  AdsGuard([&] {
    unitybannershow = true;
    StartCoroutine(ShowBannerWhenReady(), "ShowBannerWhenReady");
  });
}

// Checks readiness every half second and loads nothing itself; requesting the ad is LoadBanner's
// part.
eng::Routine UnityBanner::ShowBannerWhenReady() {
  while (!unityads::Banners::IsReady(kBanner)) co_await eng::WaitForSeconds(0.5f);
  unityads::BannerOptions options;
  options.showCallback = [] {
    AdsGuard([] {
      Debug("unityBannerShow");
      Manager().is_unitybanner = true;
    });
  };
  options.hideCallback = [] { Debug("unityBannerhide"); };
  unityads::Banners::Show(kBanner, std::move(options));
}

void UnityBanner::HideBanner() {
  AdsGuard([&] {
    unitybannershow = false;
    unityads::Banners::Hide(false);
  });
}
