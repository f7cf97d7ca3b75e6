// App identity from the build settings, store links, feedback mail and the
// Flurry start-up over the Android bridge.
#include "adsdk/AGameUtils.h"

#include "adsdk/AdsGuard.h"
#include "build_settings.h"
#include "platform/analytics/flurry.h"
#include "platform/android/bridge.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"

namespace {
constexpr const char* kFlurryAgentClass = "com.flurry.android.FlurryAgent";
}

std::string AGameUtils::PRODUCT_NAME = build_settings::kProductName;
// The device reports the build's package id; read from the same setting so
// static start-up does not depend on the device being booted.
std::string AGameUtils::PACKAGE_NAME = build_settings::kPackageName;
std::string AGameUtils::EMAIL_VERSION = build_settings::kEmailVersion;
std::string AGameUtils::Cipher_Passwords = build_settings::kCipherPassPhrase;
std::string AGameUtils::EMAIL_ID = build_settings::kFeedbackEmail;
std::string AGameUtils::MORE_APPS_DN = "";
std::string AGameUtils::FLURRY_ID = build_settings::kFlurryId;

void AGameUtils::rateUsLink() {
  adsdk::AdsGuard([] { eng::Application::OpenURL(build_settings::kStoreAppPrefix + PACKAGE_NAME); });
}

void AGameUtils::moreAppsLink() {
  adsdk::AdsGuard([] { eng::Application::OpenURL(build_settings::kStoreSearchPrefix + MORE_APPS_DN); });
}

void AGameUtils::SendFeedbackMail() {
  adsdk::AdsGuard([] {
    android::JavaClass plugin(build_settings::kEmailPluginClass);
    android::JavaObject instance = plugin.GetStatic<android::JavaObject>("instance");
    instance.Call("sendEmail", PRODUCT_NAME, PACKAGE_NAME, EMAIL_VERSION, EMAIL_ID);
    instance.Dispose();
    plugin.Dispose();
  });
}

void AGameUtils::initAnalytics() {
  adsdk::AdsGuard([] {
    // Flurry's Android side and the bridge exist only on the phone profile.
    if (!eng::Application::isAndroid()) return;
    analytics::InstallFlurryAgentClass();
    analytics::Flurry::Instance().InitAndroid(FLURRY_ID);
    android::JavaClass player(android::Device::playerActivityClass());
    android::JavaObject activity = player.GetStatic<android::JavaObject>("currentActivity");
    android::JavaClass agent(kFlurryAgentClass);
    agent.CallStatic("onStartSession", activity);
    activity.Dispose();
    agent.Dispose();
    player.Dispose();
  });
}

void AGameUtils::LogAnalyticEvent(const std::string& eventMessage) {
  adsdk::AdsGuard([&] {
    // The agent is reached through the bridge only on the phone profiles.
    if (!eng::Application::isAndroid()) return;
    analytics::InstallFlurryAgentClass();
    android::JavaClass agent(kFlurryAgentClass);
    android::JavaObject status = agent.CallStatic<android::JavaObject>("logEvent", eventMessage);
    (void)status.Call<int>("ordinal");
    status.Dispose();
    agent.Dispose();
  });
}

void AGameUtils::ResetState() {
  PRODUCT_NAME = build_settings::kProductName;
  PACKAGE_NAME = build_settings::kPackageName;
  EMAIL_VERSION = build_settings::kEmailVersion;
  Cipher_Passwords = build_settings::kCipherPassPhrase;
  EMAIL_ID = build_settings::kFeedbackEmail;
  MORE_APPS_DN = "";
  FLURRY_ID = build_settings::kFlurryId;
}
