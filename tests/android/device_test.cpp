// The emulated device through the bridge: package manager answers, class
// lookups, released references and the platform profile.
#include <gtest/gtest.h>

#include "platform/android/bridge.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "tests/support/process_state.h"

using android::JavaClass;
using android::JavaException;
using android::JavaObject;

namespace {

// Every test starts from a reset process state, which matters here because the tests change the
// installed packages and the platform, and the bridge's answers depend on both.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
  }
  // Whether the package manager knows the package, as the ad layer asks it.
  static std::string Ask(const std::string& pkg) {
    // Follows the same chain as Java code would: player class, its current activity, the package
    // manager, then the package info.
    JavaClass player(android::Device::playerActivityClass());
    JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
    JavaObject pm = activity.Call<JavaObject>("getPackageManager");
    // Only the lookup is guarded. The result is the package name or the class of the exception, so
    // one string comparison covers both outcomes, while an error in the steps above still fails
    // the test.
    try {
      JavaObject info = pm.Call<JavaObject>("getPackageInfo", pkg, 0);
      return info.Get<std::string>("packageName");
    } catch (const JavaException& e) {
      return e.javaClass();
    }
  }
};

TEST_F(DeviceTest, PackageManagerKnowsTheInstalledPackages) {
  // The space is trimmed, the empty entry between the two commas is skipped and the second
  // com.a.one is dropped, which leaves two packages in their first order.
  android::Device::setInstalledPackagesFromList(" com.a.one,,com.b.two , com.a.one");
  EXPECT_EQ(android::Device::installedPackages(), (std::vector<std::string>{"com.a.one", "com.b.two"}));
  EXPECT_EQ(Ask("com.a.one"), "com.a.one");
  EXPECT_EQ(Ask("com.b.two"), "com.b.two");
  EXPECT_EQ(Ask("com.c.three"), "android.content.pm.PackageManager$NameNotFoundException");
  // The app's own package is found although the list above does not name it.
  EXPECT_EQ(Ask(android::Device::packageName()), android::Device::packageName());

  JavaClass player(android::Device::playerActivityClass());
  EXPECT_EQ(player.GetStatic<JavaObject>("currentActivity").Call<std::string>("getPackageName"),
            android::Device::packageName());
}

TEST_F(DeviceTest, BridgeMisusesRaiseJavaExceptions) {
  // Gives "none" when nothing is thrown, so a missing exception shows up as a readable mismatch.
  // Exceptions of other types pass through and fail the test.
  auto javaClassOf = [](const std::function<void()>& fn) -> std::string {
    try {
      fn();
    } catch (const JavaException& e) {
      return e.javaClass();
    }
    return "none";
  };
  const std::string player = android::Device::playerActivityClass();
  EXPECT_EQ(javaClassOf([] { JavaClass("com.example.Missing"); }), "java.lang.ClassNotFoundException");
  EXPECT_EQ(javaClassOf([&] { JavaClass(player).CallStatic("noSuchMethod"); }), "java.lang.NoSuchMethodError");
  // The field exists but holds an object, so the error is about the requested type, not a missing
  // member.
  EXPECT_EQ(javaClassOf([&] { JavaClass(player).GetStatic<int>("currentActivity"); }),
            "java.lang.ClassCastException");
  // A default-constructed JavaObject behaves like a Java null reference.
  EXPECT_EQ(javaClassOf([] { JavaObject().Call("getPackageManager"); }), "java.lang.NullPointerException");
  EXPECT_EQ(javaClassOf([&] {
              JavaClass c(player);
              // After Dispose the same lookup that normally works is refused.
              c.Dispose();
              c.GetStatic<JavaObject>("currentActivity");
            }),
            "java.lang.IllegalStateException");
  // Has to come last: off the phone even constructing a JavaClass throws, so the cases above would
  // not reach their own errors.
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  EXPECT_EQ(javaClassOf([&] { JavaClass c(player); }), "java.lang.UnsupportedOperationException");
}

}  // namespace
