// The few device facilities the configuration layer needs, in one place: the
// platform profile, the package manager query and the paired ad event.
#pragma once
#include <string>

namespace adsdk_platform {

bool IsAndroid();
// Asks the device's package manager for the package; any error reads as not installed.
bool IsPackageInstalled(const std::string& packageId);
// The paired app event: a Facebook app event (value 1.0) when that SDK is
// initialised, and a Flurry event always.
void RecordAdEvent(const std::string& name);

}  // namespace adsdk_platform
