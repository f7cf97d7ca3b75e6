// The static hand-over of an interstitial request.
#include "mediation/AdCalling.h"

#include "mediation/AdCallingHelper.h"
#include "mediation/AdsSafe.h"

using namespace mediation;

void AdCalling::showAd(AdType order) {
  AdsGuard([&] {
    AdEvent("Direct Ad Calling Without Mopub");
    Need(AdCallingHelper::AdCallingHelper_ins, "AdCallingHelper.AdCallingHelper_ins").ShowAd(order);
  });
}
