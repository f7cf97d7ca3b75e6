// A fresh engine per test with the ad simulation configured from a policy
// text, a private data folder for the ledger file, and helpers to step frames.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "tests/support/engine_fixture.h"

// Every load fills after exactly `latency` seconds; the viewer closes an
// interstitial after 2 s, watches 4 s videos to their end and never clicks.
inline std::string SurePolicy(double fill = 1.0, double latency = 0.5) {
  std::ostringstream s;
  s << R"({"defaults": {"fill": )" << fill << R"(, "latency": )" << latency << R"(},
    "viewer": {"close_after": 2, "video_seconds": 4, "finish_chance": 1, "skip_after": 1,
               "close_after_finish": 0.5, "click_chance": 0, "return_after": 1},
    "unityads": {"placements": {
      "video": {"ready_after": 1, "fill": 1, "reready_after": 2},
      "rewardedVideo": {"ready_after": 3, "fill": 1, "reready_after": 2, "rewarded": true},
      "banner": {"ready_after": 1, "fill": 1}}}})";
  return s.str();
}

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dataDir = testsupport::MakeScratchDir("parkade-ads");
    ASSERT_FALSE(dataDir.empty());
    eng::Application::setPersistentDataPath(dataDir);
    Configure(SurePolicy());
    engine = std::make_unique<eng::Engine>();
    ads::Simulation::Install(*engine);
  }
  void TearDown() override {
    engine.reset();
    testsupport::RemoveScratchDir(dataDir);
  }
  void Configure(const std::string& policy, uint64_t seed = 1, bool headless = true) {
    std::string err;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(policy, seed, headless, &err)) << err;
  }
  void Step(int n = 1) { engine->RunFrames(n); }
  void Seconds(double s) { engine->RunSeconds(s); }
  bool Until(const std::function<bool()>& pred, int maxFrames = 2000) { return engine->RunUntil(pred, maxFrames); }
  double Now() const { return eng::Time::realtimeSinceStartup(); }
  static size_t Count(const char* network, const char* format, const char* event) {
    return ads::Ledger::Count(network, format, event);
  }

  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;
};
