// Device facilities of the configuration layer over the emulated Android
// bridge and the analytics clients.
#include "adsdk/AdSdkPlatform.h"

#include "platform/analytics/paired_event.h"
#include "platform/android/bridge.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"

namespace adsdk_platform {

bool IsAndroid() { return eng::Application::isAndroid(); }

bool IsPackageInstalled(const std::string& packageId) {
  try {
    android::JavaClass player(android::Device::playerActivityClass());
    android::JavaObject activity = player.GetStatic<android::JavaObject>("currentActivity");
    android::JavaObject manager = activity.Call<android::JavaObject>("getPackageManager");
    android::JavaArgs args;
    // The in_place_type tags fix the type each argument is stored as, so the 0, getPackageInfo's
    // flags value, is passed as an int.
    args.emplace_back(std::in_place_type<std::string>, packageId);
    args.emplace_back(std::in_place_type<int>, 0);
    // Android raises an error for an unknown package, so getting past this call is itself the
    // answer and the returned info is not needed.
    android::JavaVM::Call(manager, "getPackageInfo", args);
    return true;
  } catch (...) {
    return false;
  }
}

void RecordAdEvent(const std::string& name) { analytics::LogPairedEvent(name); }

}  // namespace adsdk_platform
