// The level screens' ad requests.
#include "mediation/LevelPlayerPrefab.h"

#include "mediation/AdLoadWarning.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"
#include "mediation/MainMenuPrefab.h"
#include "platform/engine/time.h"

using namespace mediation;

// Sets up a level screen's ads: fb_idSelector goes to 0, the cross-button event is subscribed, the
// time scale is set to 1, and a GP interstitial is requested last. Without reachability it does
// nothing. Cross events reload the manager's banner until OnDisable unsubscribes.
void LevelPlayerPrefab::Start() {
  if (!Reachable()) return;
  AdsGuard([&] {
    Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance").fb_idSelector = 0;
    eng::Ref<LevelPlayerPrefab> self(this);
    cross_.Subscribe([self] {
      if (self) self->OnCrossBtn_loadBanner(nullptr, nullptr);
    });
    eng::Time::setTimeScale(1);
    // A level screen ends the menu's first-visit state too, so the next menu Start takes the path
    // that requests a SELECTION interstitial.
    MainMenuPrefab::mainmenufirst = false;
    AdsManagerMainMenu::IsBigBannerShowing = false;
    AdLoadWarning::Instance().CallAdWarning(AdType::GP);
  });
}

void LevelPlayerPrefab::OnDisable() { cross_.Unsubscribe(); }

void LevelPlayerPrefab::OnCrossBtn_loadBanner(void*, void*) {
  AdsGuard([&] {
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    if (!m.is_nativebanercheck) m.Load_Banner_Ad();
  });
}
