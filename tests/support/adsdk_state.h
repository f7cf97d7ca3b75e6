// The ad SDK's process-wide state put back to its start values, for the
// fixtures of the tests that read configuration documents (needs adsdk).
#pragma once
#include <cstdint>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/UtilsKvtSdk.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/android/device.h"

namespace testsupport {

// The device, the analytics logs and the Facebook SDK fresh; the utilities,
// the configuration model and the parser's statics at their start values;
// debug output off; the SDK's random source seeded.
inline void ResetAdSdkState(uint32_t seed) {
  android::Device::ResetForTests();
  analytics::EventLog::ClearForTests();
  analytics::FacebookSdk::ResetForTests();
  AGameUtils::ResetForTests();
  AdIDs::ResetToStartValues();
  QuorvaneAds::ResetToStartValues();
  Quorvanelocal::ResetStaticsToStartValues();
  UtilsKvtSdk::isDebugOn = false;
  QuorvaneAds::seedRandom(seed);
}

}  // namespace testsupport
