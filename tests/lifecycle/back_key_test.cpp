// The back key on every screen of a run, headless: what it does there, and
// that the screen under an overlay never acts on the same press.
#include <functional>
#include <vector>

#include "adsdk/QuorvaneAds.h"
#include "app/menu_scene.h"
#include "app/startup_scenes.h"
#include "game/LevelPaths.h"
#include "lifecycle_fixture.h"
#include "platform/ads/ledger.h"
#include "platform/dialogs/native_dialog.h"

namespace {

namespace menu = app::menu_paths;
namespace level = game::level_paths;

// Runs one table of screens through the same steps: a fresh boot, reach to bring the screen up, a
// single press of the back key, then check to see what changed. The lambdas ahead of the table
// hold the routes and checks that several rows share. Rows with an overlay look at the screen
// beneath as well, since a press handled twice would show there. As every row boots anew, the
// order of the rows does not matter.
const std::string kPrivacy = std::string("MenuCanvas/") + app::startup_paths::kPrivacyRoot;
const std::string kWithdraw = std::string("MenuCanvas/") + app::startup_paths::kWithdrawPanel;
const std::string kPrivacyPanel = std::string("MenuCanvas/") + app::startup_paths::kPrivacyPanel;

// One row of the table. Both functions are stored first and run later in the loop; the lambdas
// capture locals of the test by reference, so they must not be used after it returns.
struct Case {
  const char* screen;
  std::function<void()> reach;  // from a fresh start of the game
  std::function<void()> check;  // after one press of the back key
};

TEST_F(AppTest, EveryScreenAnswersTheBackKeyOnceAndSensibly) {
  auto menuOpen = [this] { Open("MainMenu"); };
  auto driving = [this] {
    Open("Day");
    ASSERT_TRUE(Press(level::kStart));
  };
  // On the bare garage the back key opens the exit question. An ExitPanel seen after closing
  // something else therefore means that one press was handled twice.
  auto garageOnly = [] {
    EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
    EXPECT_FALSE(Shown("MenuCanvas/ExitPanel")) << "the menu under it took the key too";
  };
  // Puts an ad up directly through the simulation instead of through a game screen, so a row can
  // choose its kind. The video flag sets network and format together, and a returned id of 0
  // counts as a failure.
  auto present = [](bool video, bool skippable) {
    ads::FullScreenRequest r;
    r.network = video ? ads::Network::UnityAds : ads::Network::AdMob;
    r.format = video ? ads::Format::RewardedVideo : ads::Format::Interstitial;
    r.unitId = "test-unit";
    r.video = video;
    r.skippable = skippable;
    ASSERT_NE(ads::Simulation::PresentFullScreen(r), 0u);
  };
  auto gm = [] { return GameManager::Instance(); };
  // Whether the level is there with that panel up.
  auto up = [](eng::Ref<eng::GameObject> GameManager::*panel) {
    GameManager* g = GameManager::Instance();
    // Gives false, rather than dereferencing null, when the level has been left or the panel is
    // unset. A row can then report an ordinary failed expectation.
    return g && (g->*panel) && (g->*panel)->activeSelf();
  };

  const std::vector<Case> cases = {
      {"consent", [&] { Open("Consent"); }, [&] { EXPECT_TRUE(eng::Application::quitRequested()); }},
      {"splash", [&] { Open("Splash"); },
       [&] {
         // The splash ignores the key: it neither quits the game nor moves to another scene.
         EXPECT_EQ(Scene(), "Splash");
         EXPECT_FALSE(eng::Application::quitRequested());
       }},
      {"garage", menuOpen, [&] { EXPECT_TRUE(Shown("MenuCanvas/ExitPanel")); }},
      {"exit question",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press(menu::kExit));
       },
       [&] {
         garageOnly();
         // The key answers the exit question with a no: the panel closes and the game keeps
         // running.
         EXPECT_FALSE(eng::Application::quitRequested());
       }},
      {"modes",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press(menu::kPlay));
       },
       garageOnly},
      {"tracks",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press(menu::kPlay));
         ASSERT_TRUE(Press(menu::kCarMode));
       },
       [&] {
         // This is the one selection screen that steps back to the screen before it; modes and
         // levels both return straight to the garage.
         EXPECT_TRUE(Shown("MenuCanvas/ModesPanel")) << "one step back";
         EXPECT_FALSE(Shown("MenuCanvas/TracksPanel"));
       }},
      {"levels",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press(menu::kPlay));
         ASSERT_TRUE(Press(menu::kCarMode));
         ASSERT_TRUE(Press(menu::kCityTrack));
       },
       [&] {
         garageOnly();
         // The key has to take the same path as the button on the screen, so the button's event is
         // expected exactly once.
         EXPECT_EQ(Logged("level_started_BackBtn_LevelSelection"), 1) << "as its BACK button";
       }},
      {"settings",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press(menu::kSettings));
       },
       garageOnly},
      {"privacy",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press("MenuCanvas/TopBar/PrivacyButton"));
       },
       [&] {
         EXPECT_FALSE(Shown(kPrivacy));
         garageOnly();
       }},
      {"withdraw consent",
       [&] {
         menuOpen();
         ASSERT_TRUE(Press("MenuCanvas/TopBar/PrivacyButton"));
         ASSERT_TRUE(Press(std::string("MenuCanvas/") + app::startup_paths::kOpenWithdraw));
       },
       [&] {
         EXPECT_FALSE(Shown(kWithdraw));
         EXPECT_TRUE(Shown(kPrivacyPanel));
       }},
      {"daily reward",
       [&] {
         // The flag is raised before the scene loads, and the assert after it makes sure the
         // reward window really came up. Otherwise the check for a closed window would pass
         // without testing anything.
         QuorvaneAds::AD_DailyRewardFlag = true;
         menuOpen();
         ASSERT_TRUE(Shown("MenuCanvas/DailyRewardPanel/Window"));
       },
       [&] {
         EXPECT_FALSE(Shown("MenuCanvas/DailyRewardPanel/Window"));
         garageOnly();
       }},
      {"native dialog over the garage",
       [&] {
         menuOpen();
         dialogs::NativeDialogPlugin::Show("New Game Available", "Try it?", "Ok", "Cancel");
         // The dialog gets one frame before the test asks whether it is open.
         engine->Step();
         ASSERT_TRUE(dialogs::NativeDialogPlugin::IsOpen());
       },
       [&] {
         EXPECT_FALSE(dialogs::NativeDialogPlugin::IsOpen());
         garageOnly();
       }},
      {"briefing", [&] { Open("Day"); }, [&] { EXPECT_EQ(Scene(), "MainMenu"); }},
      {"driving", driving,
       [&] {
         // While driving, the key pauses; in the next row, on the pause panel, it resumes. A press
         // acted on twice would end where it began, so both the panel and the time scale are
         // checked.
         EXPECT_TRUE(up(&GameManager::PausePanel));
         EXPECT_EQ(eng::Time::timeScale(), 0.f);
       }},
      {"paused",
       [&] {
         driving();
         ASSERT_TRUE(Press(level::kPause));
       },
       [&] {
         EXPECT_TRUE(up(&GameManager::GamePlayPanel));
         EXPECT_EQ(eng::Time::timeScale(), 1.f);
       }},
      {"success",
       [&] {
         driving();
         gm()->Success();
         // One frame passes after the level ends, before the key is pressed.
         engine->Step();
       },
       [&] { EXPECT_EQ(Scene(), "MainMenu"); }},
      {"fail",
       [&] {
         driving();
         gm()->Fail();
         engine->Step();
       },
       [&] { EXPECT_EQ(Scene(), "MainMenu"); }},
      {"interstitial over the success panel",
       [&] {
         driving();
         gm()->Success();
         present(false, true);
         // Presenting an ad does not mean it is on screen yet, so the row waits until it shows.
         // The fixture keeps ads up for a long time, so one that is gone after the press was
         // closed by the key.
         ASSERT_TRUE(engine->RunUntil([] { return ads::Simulation::FullScreenShowing(); }, 60));
       },
       [&] {
         EXPECT_FALSE(ads::Simulation::FullScreenShowing());
         // Without an ad the key on the success panel leads to MainMenu, as the success row shows.
         // Still being in Day proves that the ad alone used the press.
         EXPECT_EQ(Scene(), "Day") << "the success panel under the ad took the key too";
         EXPECT_TRUE(up(&GameManager::SuccessPanel));
       }},
      {"unskippable video over the pause panel",
       [&] {
         driving();
         ASSERT_TRUE(Press(level::kPause));
         present(true, false);
         ASSERT_TRUE(engine->RunUntil([] { return ads::Simulation::FullScreenShowing(); }, 60));
       },
       [&] {
         EXPECT_TRUE(ads::Simulation::FullScreenShowing()) << "plays on";
         // The pause panel would have resumed the level, so finding it still up shows that the key
         // was swallowed even though the ad did not close.
         EXPECT_TRUE(up(&GameManager::PausePanel)) << "the pause panel under the ad took the key";
       }},
      {"skippable video over the garage",
       [&] {
         menuOpen();
         present(true, true);
         ASSERT_TRUE(engine->RunUntil([] { return ads::Simulation::FullScreenShowing(); }, 60));
       },
       [&] {
         EXPECT_FALSE(ads::Simulation::FullScreenShowing());
         bool skipped = false;
         // The whole ledger is searched, since the close need not be its last entry. The extra
         // data is searched as JSON text, so the word is found at any depth.
         for (auto& e : ads::Ledger::Entries())
           skipped = skipped || (e.event == "close" && e.extra.dump().find("skipped") != std::string::npos);
         EXPECT_TRUE(skipped);
         garageOnly();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Shutdown();
    Boot();
    c.reach();
    // A failed ASSERT inside reach returns from that lambda only, so the test has to stop here
    // before the key is pressed on a wrong screen.
    if (HasFatalFailure()) return;
    Back();
    c.check();
  }
}

}  // namespace
