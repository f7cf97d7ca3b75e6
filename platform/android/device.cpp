// The emulated phone's Java classes: the player activity and its package manager.
#include "platform/android/device.h"

#include <algorithm>

#include "build_settings.h"
#include "platform/android/email_composer.h"

namespace android {
namespace {

// Defines the phone's Java classes on the bridge and keeps the list of installed packages they
// answer from. Device::Boot runs the definitions once, triggered by the first class lookup or by
// currentActivity, and ForgetBoot lets them run again. The lambdas read the shared state when
// called, so a package list set after booting takes effect at once.
constexpr const char* kPackageManagerClass = "android.content.pm.PackageManager";
constexpr const char* kPackageInfoClass = "android.content.pm.PackageInfo";
constexpr const char* kNameNotFound = "android.content.pm.PackageManager$NameNotFoundException";

// The names come from the build settings and outlast a reset; booted and activity are dropped by
// ForgetBoot, installed by Device::ResetState.
struct DeviceState {
  bool booted = false;
  std::string packageName = build_settings::kPackageName;
  std::string activityClass = build_settings::kPlayerActivityClass;
  std::vector<std::string> installed;
  JavaObject activity;
};

DeviceState& St() {
  static DeviceState s;
  return s;
}

// The index is tested before the variant is read. The returned reference points into args and
// lives only as long as they do.
const std::string& StringArg(const JavaArgs& args, size_t i, const char* what) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
    throw JavaException("java.lang.IllegalArgumentException", std::string(what) + " expects a String");
  return std::get<std::string>(args[i]);
}

void DefineDeviceClasses() {
  DeviceState& s = St();

  JavaVM::ClassDef& pm = JavaVM::DefineClass(kPackageManagerClass);
  pm.methods["getPackageInfo"] = [](JavaInstance&, const JavaArgs& args) -> JavaValue {
    const std::string& pkg = StringArg(args, 0, "getPackageInfo");
    // Throws the Java exception for a missing package, so game code can probe for an app by
    // catching it.
    if (!Device::isInstalled(pkg)) throw JavaException(kNameNotFound, pkg);
    JavaObject info = JavaVM::NewObject(kPackageInfoClass);
    info.instance()->fields["packageName"] = pkg;
    info.instance()->fields["versionName"] = std::string("1.0");
    return info;
  };
  JavaVM::DefineClass(kPackageInfoClass);

  JavaVM::ClassDef& act = JavaVM::DefineClass(s.activityClass);
  act.methods["getPackageName"] = [](JavaInstance&, const JavaArgs&) -> JavaValue { return St().packageName; };
  act.methods["getPackageManager"] = [](JavaInstance&, const JavaArgs&) -> JavaValue {
    return JavaVM::NewObject(kPackageManagerClass);
  };
  // One instance is shared by the static field and the state, so the activity compares equal
  // whichever way it is fetched.
  s.activity = JavaVM::NewObject(s.activityClass);
  act.staticFields["currentActivity"] = s.activity;

  EmailComposer::Define();
}

}  // namespace

namespace detail {
// Called from JavaVM::ResetState. Copies of the activity held elsewhere keep the old instance
// alive, and the next Boot makes a new one.
void ForgetBoot() {
  St().booted = false;
  St().activity = JavaObject();
}
}  // namespace detail

void Device::Boot() {
  DeviceState& s = St();
  if (s.booted) return;
  s.booted = true;  // before defining: the definitions look classes up
  DefineDeviceClasses();
}

const std::string& Device::packageName() { return St().packageName; }
const std::string& Device::playerActivityClass() { return St().activityClass; }

// Replaces the list rather than adding to it; empty names are dropped, and the first of any
// duplicates keeps its place.
void Device::setInstalledPackages(const std::vector<std::string>& packages) {
  std::vector<std::string> clean;
  for (const auto& p : packages)
    if (!p.empty() && std::find(clean.begin(), clean.end(), p) == clean.end()) clean.push_back(p);
  St().installed = std::move(clean);
}

void Device::setInstalledPackagesFromList(const std::string& commaList) {
  std::vector<std::string> out;
  size_t start = 0;
  // For " a, ,b" start goes 0, 3, 5 and then 7, past the size of 6, which ends the loop. The items
  // are "a", a blank that is dropped, and "b".
  while (start <= commaList.size()) {
    size_t comma = commaList.find(',', start);
    if (comma == std::string::npos) comma = commaList.size();
    std::string item = commaList.substr(start, comma - start);
    const char* ws = " \t\r\n";
    size_t b = item.find_first_not_of(ws), e = item.find_last_not_of(ws);
    // A blank item has no first non-space character, so b is npos and substr is not reached.
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    start = comma + 1;
  }
  setInstalledPackages(out);
}

const std::vector<std::string>& Device::installedPackages() { return St().installed; }

bool Device::isInstalled(const std::string& packageId) {
  const auto& v = St().installed;
  // The app itself is always installed on the device it runs on.
  return packageId == St().packageName || std::find(v.begin(), v.end(), packageId) != v.end();
}

JavaObject Device::currentActivity() {
  // The activity is null until the device has booted.
  Boot();
  return St().activity;
}

// JavaVM::ResetState already forgets the boot, so only the composer and the package list are left
// to clear here.
void Device::ResetState() {
  JavaVM::ResetState();
  EmailComposer::ResetState();
  St().installed.clear();
}

}  // namespace android
