// The call points as placed in the game's own scenes: the main menu's
// rewarded-video button and banner, the driving screen's smart banner and
// the pause screen's interstitial.
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/options.h"
#include "fixture.h"
#include "game/GameManager.h"
#include "mediation/AdCallingHelper.h"
#include "mediation/AdLoadWarning.h"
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

// What each level event of the flow controller asks of the ad layer, called
// on the real controller of the level scene: the interstitial placement, the
// big-banner hide and the driving screen's smart banner, exactly once each,
// and the time scale once the requests have run.
TEST_F(GameScenes, EachLevelEventMakesItsOwnAdCallsOnce) {
  Manager();
  Order(0, "fb");
  Order(1, "fb");
  struct Row {
    const char* event;
    void (GameManager::*op)();
    const char* placement;  // interstitial asked for, or nullptr
    bool hidesBigBanner;
    bool smartBanner;
    float timeScale;
  } rows[] = {
      {"Success", &GameManager::Success, "GP", false, false, 0},
      {"Fail", &GameManager::Fail, "GP", false, false, 0},
      {"Pause", &GameManager::Pause, "SELECTION", false, false, 0},
      {"Resume", &GameManager::Resume, nullptr, true, true, 1},
      {"MainMenu", &GameManager::MainMenu, nullptr, true, false, 1},
      {"Restart", &GameManager::Restart, nullptr, true, false, 1},
      {"Next", &GameManager::Next, nullptr, true, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.event);
    eng::SceneManager::LoadScene("Day");
    Step(2);
    ASSERT_TRUE(Press(game::level_paths::kStart));
    Seconds(1);  // the driving screen's smart banner loads
    ASSERT_TRUE(AdsManagerMainMenu::bannerView && Admob().checksmartbanner);
    Admob().hidebanner();
    AdCallingHelper::PanelActivate = true;
    Forget();
    (GameManager::Instance()->*r.op)();
    EXPECT_EQ(Lines("Activing"), r.placement ? 1u : 0u);
    if (r.placement) {
      EXPECT_STREQ(AdTypeName(AdLoadWarning::Instance().LoadType), r.placement);
    }
    EXPECT_EQ(AdCallingHelper::PanelActivate, !r.hidesBigBanner) << "HideBigBanner";
    EXPECT_EQ(AdsManagerMainMenu::bannerView->visible(), r.smartBanner) << "request_smart_banner";
    if (r.placement) {  // still in the level: the request reaches the manager once
      Seconds(mediation::AdRequestSeconds());
      for (const char* kind : {"GP", "SELECTION"}) {
        size_t asked = Lines(std::string("*************Load_Instertitial from Helper  ") + kind + "  **************");
        EXPECT_EQ(asked, std::string(r.placement) == kind ? 1u : 0u) << kind;
      }
    }
    EXPECT_EQ(eng::Time::timeScale(), r.timeScale);
    ClearScreen();
  }
}

}  // namespace
