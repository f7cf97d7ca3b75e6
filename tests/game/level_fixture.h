// The level scene "Day" headless, as parkade --headless --start-scene Day
// --level N runs it, with a scratch data folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "tests/support/process_state.h"

// The level scene with the given --level (0..9) and --autoplay setting.
class LevelSceneBase {
 protected:
  void Start(int level, bool autoplay) {
    testsupport::ResetProcessState();
    std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-level-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    eng::Application::setPersistentDataPath(dir_);
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::PlayerPrefs::Open(dir_ + "/prefs.sqlite3");
    eng::Log::SetEcho(std::getenv("PARKADE_TEST_ECHO") != nullptr);
    app::Options o;
    o.headless = true;
    o.autoplay = autoplay;
    o.startScene = "Day";
    o.level = level;
    app::SetCurrent(o);
    engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);  // the headless front end, as parkade --headless runs it
    eng::Time::setTimeScale(1);
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) { eng::GameObject::Create("Menu"); });
    app::RegisterLevelScene(5);
  }
  void Stop() {
    engine.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
  std::unique_ptr<eng::Engine> engine;
};
