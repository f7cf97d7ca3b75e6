// The emulated Android phone the game runs on: its package name, the
// installed packages (from --installed-apps), the player activity with its
// package manager. Booting defines the device's Java classes on the bridge.
//
// Java side (class names from the build settings where the app chooses them):
//   <player activity class>.currentActivity           static field, the activity
//   activity.getPackageName()                         String
//   activity.getPackageManager()                      android.content.pm.PackageManager
//   packageManager.getPackageInfo(String, int flags)  android.content.pm.PackageInfo
//       (field "packageName"), or throws
//       android.content.pm.PackageManager$NameNotFoundException
// The bridge exists only on the android platform profile: on desktop every
// class lookup throws java.lang.UnsupportedOperationException.
#pragma once
#include <string>
#include <vector>

#include "platform/android/bridge.h"

namespace android {

class Device {
 public:
  // Defines the device classes on the bridge; idempotent. Every accessor
  // below boots the device on first use.
  static void Boot();

  // The app's own package id as the device reports it (the build setting).
  static const std::string& packageName();
  static const std::string& playerActivityClass();

  static void setInstalledPackages(const std::vector<std::string>& packages);
  // Comma-separated list as given to --installed-apps; blanks are ignored.
  static void setInstalledPackagesFromList(const std::string& commaList);
  static const std::vector<std::string>& installedPackages();
  static bool isInstalled(const std::string& packageId);

  static JavaObject currentActivity();

  // Restores the device to a fresh boot with no installed packages and
  // clears the bridge (tests).
  static void ResetState();
};

}  // namespace android
