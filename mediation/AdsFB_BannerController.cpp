// Audience Network banner: loaded off screen, shown when the manager asks,
// destroyed (and reloaded by the manager) when banners are hidden.
#include "mediation/AdsFB_BannerController.h"

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"
#include "mediation/AdsUtils.h"
#include "platform/ads/simulation.h"
#include "platform/engine/engine.h"

using namespace mediation;

namespace {
// Runs the Audience Network banner, with its state split between two flags. The manager's
// is_facebookbaner says a view is loaded: the load callbacks set or clear it and DestroyBanner
// clears it. is_fb_bannershow says the view was put on screen. LoadBanner makes a new view on any
// call, while loadbanner does nothing if one is loaded, so DestroyBanner has to come first when a
// fresh banner is wanted.
AdsMainManagerController& Manager() {
  return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
}
}  // namespace

void AdsFB_BannerController::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsFB_BannerController::Start() {
  AdsGuard([&] {
    is_fb_bannershow = false;
    LoadBanner();
  });
}

void AdsFB_BannerController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void AdsFB_BannerController::LoadBanner() {
  AdsGuard([&] {
    // The previous view is replaced, not disposed.
    adView = fan::AdView::Create(Id(AdIDs::FBBannerID), fan::AdSize::BannerHeight50);
    adView->Register(gameObject());
    adView->didLoad = [] {
      AdsGuard([] {
        Debug("Ad view loaded.");
        Manager().is_facebookbaner = true;
      });
    };
    adView->didFailWithError = [](const std::string& error) {
      AdsGuard([&] {
        Manager().is_facebookbaner = false;
        Debug("Ad view failed to load with error: " + error);
      });
    };
    adView->willLogImpression = [] { Debug("Ad view logged impression."); };
    adView->didClick = [] {
      AdsGuard([] {
        Debug("Ad view clicked.");
        // The handler passes the tap on to AdsManagerMainMenu and itself leaves adView and both
        // banner flags alone.
        Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").hidebanner();
      });
    };
    adView->Load();
  });
}

void AdsFB_BannerController::loadbanner() {
  AdsGuard([&] {
    if (Manager().is_facebookbaner) return;
    LoadBanner();
  });
}

void AdsFB_BannerController::showBanner() {
  AdsGuard([&] {
    // Without a loaded view the call changes nothing; it does not start a load either.
    if (!Manager().is_facebookbaner) return;
    Debug("Showing facebook banner ad");
    is_fb_bannershow = true;
    if (!adView) throw MissingInstance("adView");
    double y = 0;
    // The position is in layout units and y = 0 is the top edge. At the bottom the banner's height
    // of 50 is taken off, so a screen 800 units high gives y = 750.
    if (Need(AdsUtils::instance, "AdsUtils.instance").GameBannerPositionObj == BannerPosition::BOTTOM)
      y = fan::LayoutUnits::FromPixels(ads::Simulation::ScreenPixels().y) - 50;
    adView->Show(0, y);
  });
}

void AdsFB_BannerController::DestroyBanner() {
  AdsGuard([&] {
    if (!adView || !Manager().is_facebookbaner) return;
    // The manager's Load_Banner_Ad refuses to work while this flag is set, so it must drop before
    // another banner can be chosen.
    is_fb_bannershow = false;
    Manager().is_facebookbaner = false;
    adView->Dispose();
  });
}
