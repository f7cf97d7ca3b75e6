// The whole game headless with every ad filling, as parkade --headless
// --autoplay runs it, with a player who pauses the first level and lets the
// second run out of time: the ad ledger shows native impressions on the
// splash, the level loading screen and the pause, success and fail panels,
// each from the unit of its screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "adsdk/QuorvaneAds.h"
#include "app/config_server.h"
#include "app/front_end.h"
#include "app/options.h"
#include "app/scenes.h"
#include "game/GameManager.h"
#include "game/LevelPaths.h"
#include "houseads/NativeAdTest.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/net/websystem.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"

namespace {

class NativeEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState(3);
    dir_ = testsupport::MakeScratchDir("parkade-native-e2e");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
    eng::Application::setInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 3;
    o.configPort = 0;
    o.adsSim = std::string(PARKADE_SOURCE_DIR) + "/assets/ads/fill_all.json";
    app::SetCurrent(o);
    engine_ = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine_);
    engine_->Own<eng::WebRequestSystem>();
    server_ = app::StartConfigServer(o);
    ads::Simulation::Configure(o.adsSim, o.seed, true);
    QuorvaneAds::seedRandom(uint32_t(o.seed));
    app::RegisterScenes();
    eng::SceneManager::LoadScene(0);
  }
  void TearDown() override {
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    server_.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }
  // Frames as parkade --headless runs them: replies from the configuration
  // server take real time, which the virtual clock would outrun.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double until = eng::Time::unscaledTime() + seconds;
    while (eng::Time::unscaledTime() < until) {
      if (done()) return true;
      if (eng::WebRequests::running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine_->Step();
    }
    return done();
  }
  static bool Showing(const char* path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  static bool Driving() {
    GameManager* gm = GameManager::Instance();
    return gm && GameManager::isGameStart && !gm->Over && Showing("LevelCanvas/GamePlayPanel");
  }
  static bool Active(int buildIndex) {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s && s->buildIndex() == buildIndex;
  }
  static size_t Impressions(const char* unit) { return ads::Ledger::Count("fan", "native", "impression", unit); }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<adconfig::ConfigServer> server_;
};

TEST_F(NativeEndToEnd, NativeImpressionsOnEveryScreenThatHasOne) {
  // Consent, then the splash, lengthened by the house GIF on its right (5 s)
  // and by its native ad when it loads and when it has shown (8 s each).
  ASSERT_TRUE(RunUntil([] { return Active(1); }, 10));
  const double splash = eng::Time::time();  // game time: it stands still under the startup's house picture
  ASSERT_TRUE(RunUntil([] { return Active(4); }, 80));
  EXPECT_NEAR(eng::Time::time() - splash, 25 + 5 + 8 + 8 + 1, 0.1);
  // The menu, the level loading screen, then the first level in play.
  ASSERT_TRUE(RunUntil(Driving, 60));
  RunUntil([] { return false; }, 2);
  eng::ScriptedInput::Press(game::level_paths::kPause);
  ASSERT_TRUE(RunUntil([] { return Showing("LevelCanvas/PausePanel"); }, 2));
  // The autopilot reads the panel while its ad comes up, resumes and wins.
  ASSERT_TRUE(RunUntil([] { return GameManager::Instance() && GameManager::Instance()->Over; }, 120));
  ASSERT_EQ(GameManager::Instance()->result(), LevelResult::Won);
  // On to the next level, where the player stops driving and the time runs out.
  ASSERT_TRUE(RunUntil(Driving, 40));
  eng::GameObject::Find("Autopilot")->SetActive(false);
  ASSERT_TRUE(RunUntil([] { return Showing("LevelCanvas/FailPanel"); }, 130));
  ASSERT_TRUE(RunUntil([] { return Impressions("100000000000001_200000000000014") > 0; }, 6));

  // Each screen's ad came from its own unit: splash, loading, pause, success, fail.
  EXPECT_EQ(Impressions("100000000000001_200000000000011"), 1u);
  EXPECT_GE(Impressions("100000000000001_200000000000012"), 1u);
  EXPECT_EQ(Impressions("100000000000001_200000000000015"), 1u);
  EXPECT_EQ(Impressions("100000000000001_200000000000016"), 1u);
  EXPECT_EQ(Impressions("100000000000001_200000000000014"), 1u);
  EXPECT_EQ(ads::Ledger::Count("fan", "native", "fail"), 0u);
  EXPECT_FALSE(eng::Log::Contains("Native ad failed to load"));
}

}  // namespace
