// The game's call points into the ad layer. Each goes through the ad layer's
// catch-all, so with the ad components absent it logs "Ads Not Initialized".
#include "shared/AdCalls.h"

#include "mediation/AdCallingHelper.h"
#include "mediation/AdLoadWarning.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"

namespace adcalls {

using mediation::AdsGuard;
using mediation::Need;

void CallAdWarning(int adType) {
  AdsGuard([&] {
    AdType type = adType == 1 ? AdType::GP : adType == 2 ? AdType::EXIT : AdType::SELECTION;
    AdLoadWarning::Instance().CallAdWarning(type);
  });
}

void HideBigBanner() {
  AdsGuard([] { Need(AdCallingHelper::AdCallingHelper_ins, "AdCallingHelper.AdCallingHelper_ins").HideBigBanner(); });
}

void RequestSmartBanner() {
  AdsGuard([] { Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").request_smart_banner(); });
}

void LoadBannerAd() {
  AdsGuard([] { Need(AdsMainManagerController::instance, "AdsMainManagerController.instance").Load_Banner_Ad(); });
}

}  // namespace adcalls
