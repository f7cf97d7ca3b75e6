// The main menu's ad requests.
#include "mediation/MainMenuPrefab.h"

#include "mediation/AdCallingHelper.h"
#include "mediation/AdLoadWarning.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"
#include "mediation/HouseAdComponents.h"
#include "platform/engine/time.h"

using namespace mediation;

// Clears what the last screen left up, subscribes to the cross-button event and loads the banner,
// with a SELECTION interstitial requested in between on later visits. Without reachability it
// returns at once. Cross events reload the banner until OnDisable unsubscribes.
void MainMenuPrefab::Start() {
  if (!Reachable()) return;
  AdsGuard([&] {
    // Both flags are set before the first Need, so they are in place even if a component below is
    // missing.
    HouseAdComponents::Current().set_native_Start(true);
    HouseAdComponents::Current().set_isLoadingScene(false);
    Need(AdCallingHelper::AdCallingHelper_ins, "AdCallingHelper.AdCallingHelper_ins").HideBigBanner();
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    m.hide_Banner();
    m.hide_Banner();
    eng::Ref<MainMenuPrefab> self(this);
    cross_.Subscribe([self] {
      if (self) self->OnCrossBtn_loadBanner(nullptr, nullptr);
    });
    eng::Time::setTimeScale(1);
    // The flag is shared with the level and driving screens, which clear it as well.
    if (!mainmenufirst) {
      Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance").fb_idSelector = 0;
      Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").hidebanner();
      AdsManagerMainMenu::IsBigBannerShowing = false;
      AdLoadWarning::Instance().CallAdWarning(AdType::SELECTION);
    }
    // Runs on first and later visits alike, after all the hide calls above.
    m.Load_Banner_Ad();
    // Cleared only after the test above has used it; an early return without reachability leaves
    // it as it was.
    mainmenufirst = false;
  });
}

void MainMenuPrefab::OnDisable() { cross_.Unsubscribe(); }

void MainMenuPrefab::OnCrossBtn_loadBanner(void*, void*) {
  AdsGuard([&] {
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    if (!m.is_nativebanercheck) m.Load_Banner_Ad();
  });
}
