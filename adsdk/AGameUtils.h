// The app's identity for the ad and store layer (product and package names,
// developer name in the store, analytics key, cipher pass phrase), the store
// links, the feedback mail and the Flurry start-up. Start values come from
// config/build_settings.json through the generated build_settings.h.
#pragma once
#include <string>

class AGameUtils {
 public:
  static std::string PRODUCT_NAME;
  static std::string PACKAGE_NAME;
  static std::string EMAIL_VERSION;
  static std::string Cipher_Passwords;
  static std::string EMAIL_ID;
  static std::string MORE_APPS_DN;  // set from the documents' "DN"
  static std::string FLURRY_ID;     // set from the documents' "FlurryID"

  // Opens "market://details?id=" + PACKAGE_NAME.
  static void rateUsLink();
  // Opens "market://search?q=pub:" + MORE_APPS_DN.
  static void moreAppsLink();
  // The e-mail compose plugin's "instance".sendEmail(PRODUCT_NAME,
  // PACKAGE_NAME, EMAIL_VERSION, EMAIL_ID) through the bridge.
  static void SendFeedbackMail();

  // Starts Flurry: the plugin's Android side with FLURRY_ID, then
  // FlurryAgent.onStartSession(currentActivity) through the bridge.
  static void initAnalytics();
  // One Flurry event straight through the bridge (Android and iOS only).
  static void LogAnalyticEvent(const std::string& eventMessage);

  // Every field back to its start value (tests).
  static void ResetState();
};
