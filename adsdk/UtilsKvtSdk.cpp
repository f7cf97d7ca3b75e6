// Debug log, reachability and stored-value helpers of the ad SDK.
#include "adsdk/UtilsKvtSdk.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

// The switch is tested here, after the caller has already built the message.
void UtilsKvtSdk::Log(const std::string& msg) {
  if (isDebugOn) eng::Log::Info(msg);
}

bool UtilsKvtSdk::isInternetConnected() {
  // Any value other than these two network kinds counts as not connected.
  auto r = eng::Application::internetReachability();
  return r == eng::NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == eng::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Only a stored 1 is true: a missing key reads as 0, and a 2 written through setIntValue also
// reads as false.
bool UtilsKvtSdk::getBooleanValue(const std::string& name) { return eng::PlayerPrefs::GetInt(name, 0) == 1; }
void UtilsKvtSdk::setBooleanValue(const std::string& name, bool value) { eng::PlayerPrefs::SetInt(name, value ? 1 : 0); }
std::string UtilsKvtSdk::getStringValue(const std::string& name) { return eng::PlayerPrefs::GetString(name, ""); }
void UtilsKvtSdk::setStringValue(const std::string& name, const std::string& value) {
  eng::PlayerPrefs::SetString(name, value);
}
int UtilsKvtSdk::getIntValue(const std::string& name) { return eng::PlayerPrefs::GetInt(name, 0); }
void UtilsKvtSdk::setIntValue(const std::string& name, int value) { eng::PlayerPrefs::SetInt(name, value); }
// The ad name is itself the settings key, so setStringValue with the same name overwrites the id.
std::string UtilsKvtSdk::getAdID(const std::string& adName) { return getStringValue(adName); }
void UtilsKvtSdk::setAdID(const std::string& adName, const std::string& adID) { setStringValue(adName, adID); }
// Same 0/1 form as the boolean helpers. appRateKey can be changed at run time, and a rating stored
// under the old key is then no longer found.
bool UtilsKvtSdk::isRated() { return eng::PlayerPrefs::GetInt(appRateKey, 0) == 1; }
void UtilsKvtSdk::setRating() { eng::PlayerPrefs::SetInt(appRateKey, 1); }
