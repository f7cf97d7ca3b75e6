// Until the mediation layer is part of the build these calls find no ad
// components and end in the catch-all line.
#include "game/AdCalls.h"

#include "platform/engine/log.h"

namespace adcalls {

void CallAdWarning(int) { eng::Log::Error("Ads Not Initialized"); }
void HideBigBanner() { eng::Log::Error("Ads Not Initialized"); }
void RequestSmartBanner() { eng::Log::Error("Ads Not Initialized"); }
void LoadBannerAd() { eng::Log::Error("Ads Not Initialized"); }

}  // namespace adcalls
