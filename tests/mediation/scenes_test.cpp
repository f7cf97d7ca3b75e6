// The call points as placed in the game's own scenes: the main menu's
// rewarded-video button and banner, the driving screen's smart banner and
// the pause screen's interstitial.
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/options.h"
#include "fixture.h"
#include "platform/engine/input.h"

namespace {

class GameScenes : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::ScriptedInput::ResetState();
    app::ResetState();
    app::SetCurrent(app::Options{});
    app::RegisterMenuScene(4);
    app::RegisterLevelScene(5);
  }
  void TearDown() override {
    MediationTest::TearDown();
    app::ResetState();
  }
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press(path);
    Step();
    return ok;
  }
};

TEST_F(GameScenes, TheMenuShowsABannerAndItsVideoButtonPaysIntoTotalEarning) {
  Manager();
  Order(3, "admob");
  Order(4, "unityad");
  eng::SceneManager::LoadScene("MainMenu");
  Step(2);
  Seconds(1);
  EXPECT_TRUE(Admob().is_admobban_show);
  ASSERT_TRUE(Press("MenuCanvas/GaragePanel/WatchVideoButton"));
  EXPECT_EQ(Events("RewardVideo Unity"), 1u);
  ASSERT_TRUE(Until([] { return eng::PlayerPrefs::GetInt("TotalEarning", 0) == 100; }, 60 * 10));
}

TEST_F(GameScenes, TheLevelAsksForTheSmartBannerWhileDrivingAndAnInterstitialOnPause) {
  Manager();
  Order(0, "fb");
  eng::SceneManager::LoadScene("Day");
  Step(2);
  ASSERT_TRUE(Press(game::level_paths::kStart));
  Seconds(1);
  EXPECT_EQ(Ledger("admob", "banner", "load_request", "AdmobBannerID"), 1u);
  EXPECT_EQ(FbInter().fb_idSelector, 2);
  Forget();
  ASSERT_TRUE(Press(game::level_paths::kPause));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  Seconds(1.2);
  EXPECT_EQ(Events("ADShow Facebook"), 1u);
  EXPECT_EQ(eng::Time::timeScale(), 0.f) << "the pause screen keeps the game stopped";
}

}  // namespace
