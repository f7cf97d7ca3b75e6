// The driving screen's ad requests.
#include "mediation/GameplayPrefab.h"

#include "mediation/AdCallingHelper.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"
#include "mediation/MainMenuPrefab.h"
#include "platform/engine/application.h"
#include "platform/engine/time.h"

using namespace mediation;

// Prepares the driving screen's ads: it subscribes to the cross-button event, sets the time scale
// to 1 and fb_idSelector to 2, then on Android hides the banners before requesting the smart one.
// Without reachability none of this happens, not even the subscription. A cross event requests the
// smart banner again until OnDisable unsubscribes.
void GameplayPrefab::Start() {
  if (!Reachable()) return;
  AdsGuard([&] {
    eng::Ref<GameplayPrefab> self(this);
    cross_.Subscribe([self] {
      if (self) self->OnCrossBtn_loadBanner(nullptr, nullptr);
    });
    eng::Time::setTimeScale(1);
    // Cleared ahead of the Need lookups, so a missing component cannot keep the menu's next Start
    // on its first-visit path.
    MainMenuPrefab::mainmenufirst = false;
    Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance").fb_idSelector = 2;
    // Other platforms stop here but stay subscribed, so a cross event can still request the smart
    // banner.
    if (!eng::Application::isAndroid()) return;
    Need(AdCallingHelper::AdCallingHelper_ins, "AdCallingHelper.AdCallingHelper_ins").HideBigBanner();
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    m.hide_Banner();
    m.hide_Banner();
    Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").request_smart_banner();
  });
}

void GameplayPrefab::OnDisable() { cross_.Unsubscribe(); }

void GameplayPrefab::OnCrossBtn_loadBanner(void*, void*) {
  AdsGuard([&] {
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    if (!m.is_nativebanercheck) Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").request_smart_banner();
  });
}
