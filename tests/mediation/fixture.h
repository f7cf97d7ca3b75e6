// A fresh engine per test with the simulated networks on a given fill
// policy, a private data folder, the configuration model reset and filled
// with distinct unit ids, and the ad manager made from its template.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/AdComponents.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsFB_BannerController.h"
#include "mediation/AdsFB_RewardVideoController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsUnityAdsController.h"
#include "mediation/HouseAdComponents.h"
#include "mediation/Mediation.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/flurry.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"

// Every load fills after `latency` s; interstitials close after 2 s, videos
// (4 s) are watched to their end; Unity Ads placements are ready 0.2 s after
// initialisation and again 0.2 s after a show.
inline std::string FillPolicy(double fill = 1.0, double latency = 0.1, const std::string& extra = "") {
  std::ostringstream s;
  s << R"({"defaults": {"fill": )" << fill << R"(, "latency": )" << latency << R"(},
    "viewer": {"close_after": 2, "video_seconds": 4, "finish_chance": 1, "skip_after": 1,
               "close_after_finish": 0.5, "click_chance": 0, "return_after": 1},
    "unityads": {"supported": true, "placements": {
      "video": {"ready_after": 0.2, "fill": )" << fill << R"(, "retry_after": 0.2, "reready_after": 0.2},
      "rewardedVideo": {"ready_after": 0.2, "fill": )" << fill << R"(, "retry_after": 0.2, "reready_after": 0.2, "rewarded": true},
      "banner": {"ready_after": 0.2, "fill": )" << fill << R"(}}})" << extra << "}";
  return s.str();
}

class MediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dataDir = testsupport::MakeScratchDir("parkade-med");
    ASSERT_FALSE(dataDir.empty());
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
    eng::Application::setInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    testsupport::UseDataFolder(dataDir);
    FillIds();
    QuorvaneAds::AdmobFill = true;
    Configure(FillPolicy());
    engine = std::make_unique<eng::Engine>();
    ads::Simulation::Install(*engine);
    eng::SceneManager::Register(0, "Test", [](eng::Scene&) { eng::GameObject::Create("TestRoot"); });
    eng::SceneManager::LoadScene(0);
    engine->Step();
    mediation::RegisterTemplates();
  }
  void TearDown() override {
    engine.reset();
    mediation::ResetState();
    eng::Resources::ResetState();
    eng::PlayerPrefs::Close();
    QuorvaneAds::ResetState();
    AdIDs::ResetState();
    testsupport::RemoveScratchDir(dataDir);
  }

  static void FillIds() {
#define PARKADE_TEST_ID(name) AdIDs::name = std::string(#name);
    PARKADE_ADIDS_TEXT_FIELDS(PARKADE_TEST_ID)
#undef PARKADE_TEST_ID
    AdIDs::AdDelayValue = std::string("1");
  }
  void Configure(const std::string& policy) {
    std::string err;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(policy, 7, true, &err)) << err;
  }
  // The manager and its adapters, started and given time to load; with a
  // settling time also until a full-screen ad shown meanwhile has gone (see
  // ClearScreen).
  AdsMainManagerController& Manager(double settle = 1.0) {
    eng::GameObject* go = eng::Instantiate(mediation::kAdManagerTemplate);
    EXPECT_NE(go, nullptr);
    engine->Step();
    if (settle > 0) {
      engine->RunSeconds(settle);
      ClearScreen();
    }
    return *AdsMainManagerController::instance;
  }
  // A normal AdMob banner that loads after the rewarded video shows that
  // video at once (so the manager's start often puts one on screen); waits
  // until the viewer has watched and closed whatever is up.
  void ClearScreen() { EXPECT_TRUE(Until([] { return !ads::Simulation::FullScreenBusy(); })); }
  static void Order(int mp_id, const std::string& names) { QuorvaneAds::setdata_orderstring(mp_id, names); }
  static void NoOrder(int mp_id) {
    std::erase_if(QuorvaneAds::ni.idnetowrk.adnetwork, [mp_id](const ADNetwork& e) { return e.mp_id == mp_id; });
  }

  void Step(int n = 1) { engine->RunFrames(n); }
  void Seconds(double s) { engine->RunSeconds(s); }
  bool Until(const std::function<bool()>& pred, int maxFrames = 3000) { return engine->RunUntil(pred, maxFrames); }

  static size_t Events(const std::string& name) {
    auto n = analytics::EventLog::Names("flurry");
    return size_t(std::count(n.begin(), n.end(), name));
  }
  static size_t Lines(const std::string& text) { return eng::Log::Count(text); }
  static size_t Ledger(const char* network, const char* format, const char* event, const std::string& unit = "") {
    return ads::Ledger::Count(network, format, event, unit);
  }
  static std::vector<std::string> LoadedUnits(const char* network, const char* format) {
    std::vector<std::string> out;
    for (auto& e : ads::Ledger::Find(network, format, "load_request")) out.push_back(e.unitId);
    return out;
  }
  static void Forget() {
    eng::Log::ClearCapture();
    analytics::EventLog::ResetState();
  }

  static AdsManagerMainMenu& Admob() { return *AdsManagerMainMenu::instance; }
  static AdsFBInterstitialController& FbInter() { return *AdsFBInterstitialController::instance; }
  static AdsFB_RewardVideoController& FbVideo() { return *AdsFB_RewardVideoController::instance; }
  static AdsFB_BannerController& FbBanner() { return *AdsFB_BannerController::instance; }
  static AdsUnityAdsController& Unity() { return *AdsUnityAdsController::instance; }

  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;
};
