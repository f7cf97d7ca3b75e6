// App identity: store links, the feedback mail and the Flurry start-up over
// the bridge, the build settings, and the SDK utilities' debug switch and
// reachability test.
#include <gtest/gtest.h>

#include <cctype>

#include "adsdk/AGameUtils.h"
#include "adsdk/UtilsKvtSdk.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/flurry.h"
#include "platform/android/device.h"
#include "platform/android/email_composer.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "tests/support/process_state.h"

namespace {

// AGameUtils and UtilsKvtSdk keep their settings in static members that the tests overwrite. The
// build settings test expects MORE_APPS_DN as it was before the store link test changed it, so the
// tests depend on the reset to run in any order within one process.
class AppIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    eng::Application::setPersistentDataPath(::testing::TempDir() + "parkade-appidentity");
  }
};

TEST_F(AppIdentityTest, StoreLinksOpenTheStoreAddresses) {
  AGameUtils::rateUsLink();
  EXPECT_EQ(eng::Application::openedUrls().back(), "market://details?id=" + android::Device::packageName());
  EXPECT_EQ(AGameUtils::PACKAGE_NAME, android::Device::packageName());

  // No document read yet: nothing behind the publisher query.
  AGameUtils::moreAppsLink();
  EXPECT_EQ(eng::Application::openedUrls().back(), "market://search?q=pub:");
  AGameUtils::MORE_APPS_DN = "Parkade Studio";
  AGameUtils::moreAppsLink();
  // The publisher name follows "pub:" unchanged, with its space not escaped.
  EXPECT_EQ(eng::Application::openedUrls().back(), "market://search?q=pub:Parkade Studio");
}

TEST_F(AppIdentityTest, BuildSettingsGiveAUsablePassPhraseAndIdentity) {
  ASSERT_EQ(AGameUtils::Cipher_Passwords.size(), 16u);
  // The cast is needed because char may be signed, and std::isalnum is undefined for negative
  // values other than EOF.
  for (char c : AGameUtils::Cipher_Passwords) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(AGameUtils::PRODUCT_NAME.empty());
  EXPECT_EQ(AGameUtils::EMAIL_VERSION, "1.0");
  EXPECT_EQ(AGameUtils::MORE_APPS_DN, "");
}

TEST_F(AppIdentityTest, FeedbackMailGoesToTheComposePluginWithFourTexts) {
  AGameUtils::SendFeedbackMail();
  // ASSERT, since the next line takes the first element of the list.
  ASSERT_EQ(android::EmailComposer::requests().size(), 1u);
  const auto& r = android::EmailComposer::requests()[0];
  EXPECT_EQ(r.productName, AGameUtils::PRODUCT_NAME);
  EXPECT_EQ(r.packageName, AGameUtils::PACKAGE_NAME);
  EXPECT_EQ(r.version, AGameUtils::EMAIL_VERSION);
  EXPECT_EQ(r.recipient, AGameUtils::EMAIL_ID);

  // Off the phone there is no bridge: the ad layer's error line, no crash.
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  AGameUtils::SendFeedbackMail();
  // Still the one request from the first call, so the desktop call did not reach the composer.
  EXPECT_EQ(android::EmailComposer::requests().size(), 1u);
  EXPECT_TRUE(eng::Log::Contains("Ads Not Initialized"));
}

TEST_F(AppIdentityTest, InitAnalyticsStartsTheFlurrySessionWithTheCurrentActivity) {
  // Must be set before initAnalytics, which passes it on as the Flurry key.
  AGameUtils::FLURRY_ID = "FLURRYKEY123";
  AGameUtils::initAnalytics();
  auto& flurry = analytics::Flurry::Instance();
  EXPECT_TRUE(flurry.initialized());
  EXPECT_EQ(flurry.apiKey(), "FLURRYKEY123");
  EXPECT_TRUE(flurry.sessionStarted());

  bool readActivity = false, startedWithActivity = false;
  // Searches the recorded bridge calls for two things: a read of the player's currentActivity, and
  // a session start that got this very activity as its only argument. The order of the two calls
  // is not checked.
  for (const auto& c : android::JavaVM::calls()) {
    if (c.className == android::Device::playerActivityClass() && c.member == "currentActivity") readActivity = true;
    // The size is tested before args[0] is read. std::get throws if the argument is not a
    // JavaObject, so a wrong type fails the test too.
    if (c.className == "com.flurry.android.FlurryAgent" && c.member == "onStartSession" && c.args.size() == 1 &&
        std::get<android::JavaObject>(c.args[0]) == android::Device::currentActivity())
      startedWithActivity = true;
  }
  EXPECT_TRUE(readActivity);
  EXPECT_TRUE(startedWithActivity);
  EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
}

TEST_F(AppIdentityTest, LogAnalyticEventReachesFlurryOnlyOnThePhone) {
  AGameUtils::LogAnalyticEvent("Level Fail");
  EXPECT_EQ(analytics::EventLog::Names("flurry"), std::vector<std::string>{"Level Fail"});
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  AGameUtils::LogAnalyticEvent("Level Fail");
  AGameUtils::initAnalytics();
  // The count stays at 1 from the call on the phone. Unlike the feedback mail, both analytics
  // calls do nothing on the desktop without logging the ad layer's error line.
  EXPECT_EQ(analytics::EventLog::Names("flurry").size(), 1u);
  EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
}

TEST_F(AppIdentityTest, SdkDebugLinesFollowTheSwitch) {
  // The silent case has to come first: the log is searched as a whole, so a line written with the
  // switch on would still be found afterwards.
  UtilsKvtSdk::Log("URL is: http://x");
  EXPECT_FALSE(eng::Log::Contains("URL is: http://x"));
  UtilsKvtSdk::isDebugOn = true;
  UtilsKvtSdk::Log("URL is: http://x");
  EXPECT_TRUE(eng::Log::Contains("URL is: http://x"));
}

TEST_F(AppIdentityTest, InternetCountsAsConnectedOverCarrierOrWifi) {
  struct Case {
    eng::NetworkReachability r;
    bool connected;
  } cases[] = {{eng::NetworkReachability::NotReachable, false},
               {eng::NetworkReachability::ReachableViaCarrierDataNetwork, true},
               {eng::NetworkReachability::ReachableViaLocalAreaNetwork, true}};
  // Being reachable by either kind of network is enough. The printed number tells which row
  // failed.
  for (const auto& c : cases) {
    eng::Application::setInternetReachability(c.r);
    EXPECT_EQ(UtilsKvtSdk::isInternetConnected(), c.connected) << int(c.r);
  }
}

}  // namespace
