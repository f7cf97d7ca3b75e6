// Fetch results reaching the splash controller go to QuorvaneAds::init.
#include "adsdk/Quorvanelocal.h"

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"

void Quorvanelocal::NetworkCallFailure(const std::string&) {
  adsdk::AdsGuard([] { QuorvaneAds::init(std::nullopt); });
}

void Quorvanelocal::NetworkCallSuccess(const std::string& data) {
  adsdk::AdsGuard([&] { QuorvaneAds::init(data); });
}

void Quorvanelocal::ResetStaticsToStartValues() {
  Quorvanelocal_ins.reset();
  xmltype = XML::Local;
  onetimecall = true;
  onetimetimer = true;
  fourthcheck = false;
  admanagercreated = false;
  StartAppCalled = false;
  fbNativeCalled = false;
  ShowstartAppFlag = "no";
}
