// The screenshot tour (see screenshot_tour.h).
#include "app/screenshot_tour.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/startup_scenes.h"
#include "game/GameManager.h"
#include "menu/RewardScreens.h"
#include "menu/VehicleCatalog.h"
#include "platform/ads/simulation.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/model_library.h"
#include "platform/render/screenshot.h"
#include "shared/GameKeys.h"

namespace app {

namespace {

// Runs the whole tour as one coroutine, each step awaited before the next, so the pictures come in
// a fixed order. The folder must be set before Start runs.
class ScreenshotTour : public eng::Component {
 public:
  std::filesystem::path dir;
  void Start() override { StartCoroutine(Run()); }

 private:
  eng::Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await eng::NextFrame{};
  }
  // Clears the view of what the ad layer put in front of it: full-screen
  // ads, the house-ad scenes. (The tour is about the game's screens; the
  // banner stays, in its strip.)
  eng::Routine ClearAds() {
    // Closes what can be closed and skips what refuses, with three frames between tries. The limit
    // of ten keeps an ad that stays up from holding the tour for ever.
    for (int i = 0; i < 10 && ads::Simulation::FullScreenShowing(); ++i) {
      if (!ads::Simulation::CloseFullScreen()) ads::Simulation::SkipFullScreen();
      co_await Frames(3);
    }
    // These are the build indices of the house GIF ad and the house picture scenes.
    for (int index : {2, 3})
      for (int i = 0; i < eng::SceneManager::sceneCount(); ++i)
        if (eng::Scene* s = eng::SceneManager::GetSceneAt(i); s && s->buildIndex() == index && !s->unloading()) {
          eng::SceneManager::UnloadSceneAsync(index);
          co_await Frames(3);
          // The scene list may have changed during the wait, so the search stops here and moves on
          // to the next index.
          break;
        }
  }
  // Closes the menu's reward and rate screens that open by themselves.
  eng::Routine DismissPopups() {
    using namespace menu::reward_paths;
    // Closing one screen may bring up another, so the list is gone through again until a round
    // presses nothing, six rounds at most.
    for (int round = 0; round < 6; ++round) {
      bool pressed = false;
      for (const char* path : {kWelcomeCollect, kDailyClaim, kDailyMessageOk, kDailyClose, kRateLater, kGiftClose}) {
        eng::GameObject* go = eng::GameObject::Find(std::string("MenuCanvas/") + path);
        if (go && go->activeInHierarchy()) {
          eng::ScriptedInput::Press(std::string("MenuCanvas/") + path);
          pressed = true;
          co_await Frames(10);
        }
      }
      if (!pressed) break;
    }
  }
  // Writes the next frame drawn to dir/name.
  eng::Routine Shot(std::string name) {
    // Done before the frame is chosen, as clearing ads itself takes several frames.
    co_await ClearAds();
    // A failure to create the folder goes into ec instead of throwing, so it does not end the
    // tour.
    std::error_code ec;
    std::filesystem::create_directories((dir / name).parent_path(), ec);
    render::RequestScreenshot((dir / name).string(), eng::Time::frameCount() + 1);
    // Waits until the request has been dealt with; otherwise the next press could change the
    // screen before it is captured.
    co_await eng::WaitUntil([] { return !render::ScreenshotPending(); });
    ++written_;
  }
  // (The waits' conditions capture only references: a capture with a
  // destructor inside a co_await's temporary is not safe with every compiler.)
  eng::Routine Scene(std::string name) {
    eng::SceneManager::LoadScene(name);
    // The name is a by-value parameter and so lives in the coroutine's frame; the pointer stays
    // valid across the waits.
    const std::string* want = &name;
    co_await eng::WaitUntil([want] {
      eng::Scene* s = eng::SceneManager::GetActiveScene();
      return s && s->name() == *want;
    });
    // The models the scene shows, read.
    co_await eng::WaitUntil([] { return render::ModelLibrary::WaitAll(0.0); });
    co_await Frames(8);
  }
  eng::Routine Press(std::string path, int settle = 8) {
    // A button that cannot be pressed is only logged and the tour goes on, so a wrong picture may
    // be explained by a warning in the log.
    if (!eng::ScriptedInput::Press(path)) eng::Log::Warning("Screenshot tour: cannot press " + path);
    co_await Frames(settle);
  }

  eng::Routine Run() {
    namespace m = menu_paths;
    // Start-up: the consent screen, then the splash.
    co_await Frames(20);
    co_await Shot("screens/01_consent.png");
    co_await Press(startup_paths::kTick);
    // A longer settle than the usual 8 frames, since this press leads on to the splash.
    co_await Press(startup_paths::kOk, 45);
    co_await Shot("screens/02_splash.png");
    // The main menu: the garage with every vehicle, then each panel.
    co_await Scene("MainMenu");
    co_await Frames(30);
    co_await DismissPopups();
    co_await Shot("screens/03_garage.png");
    const int vehicles = menu::VehicleCatalog::Count();
    // Starts at 1 because the garage picture above stands for the first vehicle. The number in the
    // file name is i + 1, so the first file is garage/02 with the name of catalogue entry 1.
    for (int i = 1; i < vehicles; ++i) {
      co_await Press(m::kNextCar, 40);
      char name[64];
      std::snprintf(name, sizeof name, "garage/%02d_%s.png", i + 1, menu::VehicleCatalog::At(i)->name.c_str());
      co_await Shot(name);
    }
    // With the presses in the loop this makes one per vehicle: for five vehicles, four there and
    // this fifth.
    co_await Press(m::kNextCar, 20);
    co_await Press(m::kSettings);
    co_await Shot("screens/04_settings.png");
    co_await Press(m::kSettingsClose);
    co_await Press(m::kExit);
    co_await Shot("screens/05_exit.png");
    co_await Press(m::kExitNo);
    // From here each press opens the panel that holds the next button: modes, tracks, levels, then
    // loading. The order cannot be changed.
    co_await Press(m::kPlay);
    co_await Shot("screens/06_modes.png");
    co_await Press(m::kCarMode);
    co_await Shot("screens/07_tracks.png");
    co_await Press(m::kCityTrack);
    co_await Shot("screens/08_levels.png");
    co_await Press(m::LevelButton(0), 30);
    co_await Shot("screens/09_loading.png");
    // Every level: its briefing and its lot at the start.
    for (int level = 0; level < 10; ++level) {
      // All ten levels load the same "Day" scene, so the index must be stored before the load to
      // tell them apart.
      game::GameKeys::SetSelectedLevelIndex(level);
      co_await Scene("Day");
      char name[64];
      if (level == 0) co_await Shot("screens/10_briefing.png");
      co_await Press("LevelCanvas/MissionPanel/StartButton", 60);
      // Files count from 1: index 0 gives levels/level01.png and index 9 gives levels/level10.png.
      std::snprintf(name, sizeof name, "levels/level%02d.png", level + 1);
      co_await Shot(name);
      if (level == 0) {
        co_await Press("LevelCanvas/GamePlayPanel/PauseButton");
        co_await Shot("screens/11_pause.png");
        co_await Press("LevelCanvas/PausePanel/ResumeButton");
        // The result is triggered directly, without driving the level. With no manager the picture
        // is still taken, of whatever is showing.
        if (GameManager* gm = GameManager::Instance()) gm->Success();
        co_await Frames(20);
        co_await Shot("screens/12_success.png");
        // The level has just ended in success, so it is loaded and started afresh before the
        // failure is shown.
        co_await Scene("Day");
        co_await Press("LevelCanvas/MissionPanel/StartButton", 10);
        if (GameManager* gm = GameManager::Instance()) gm->Fail();
        co_await Frames(20);
        co_await Shot("screens/13_fail.png");
      }
    }
    eng::Log::Info("Screenshot tour: " + std::to_string(written_) + " pictures in " + dir.string());
    // Asks the engine to quit once the last picture is done.
    if (eng::Engine* e = eng::Engine::current()) e->RequestQuit();
  }

  int written_ = 0;
};

}  // namespace

void StartScreenshotTour(const std::string& dir) {
  eng::GameObject* host = eng::GameObject::Create("ScreenshotTour");
  // The tour loads scenes as it goes; without this the host, and the coroutine with it, would be
  // destroyed by the first load.
  eng::DontDestroyOnLoad(host);
  host->AddComponent<ScreenshotTour>()->dir = dir;
}

}  // namespace app
