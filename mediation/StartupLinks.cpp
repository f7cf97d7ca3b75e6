// The startup sequence's entries into the manager and the adapters. Each
// entry goes through the instance field, so it reads as missing once the
// component is gone.
#include "mediation/StartupLinks.h"

#include "adsdk/AdComponentLinks.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"

namespace mediation {

void LinkManager(AdsMainManagerController* m) {
  if (!m) {
    AdComponentLinks::Load_Splash_Ad = nullptr;
    AdComponentLinks::hide_Banner = nullptr;
    AdComponentLinks::Load_Banner_Ad = nullptr;
    return;
  }
  auto manager = [] () -> AdsMainManagerController& {
    return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
  };
  AdComponentLinks::Load_Splash_Ad = [manager] { manager().Load_Splash_Ad(); };
  AdComponentLinks::hide_Banner = [manager] { manager().hide_Banner(); };
  AdComponentLinks::Load_Banner_Ad = [manager] { manager().Load_Banner_Ad(); };
}

void LinkAdmob(AdsManagerMainMenu* a) {
  if (!a) {
    AdComponentLinks::request_interestitial = nullptr;
    return;
  }
  AdComponentLinks::request_interestitial = [] {
    Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").request_interestitial();
  };
}

void LinkFbInterstitial(AdsFBInterstitialController* f) {
  if (!f) {
    AdComponentLinks::LoadInterstitial = nullptr;
    return;
  }
  AdComponentLinks::LoadInterstitial = [] {
    Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance").LoadInterstitial();
  };
}

}  // namespace mediation
