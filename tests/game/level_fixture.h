// The level scene "Day" headless, as parkade --headless --start-scene Day
// --level N runs it, with a scratch data folder.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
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
#include "tests/support/engine_fixture.h"

// The level scene with the given --level (0..9) and --autoplay setting.
class LevelSceneBase {
 protected:
  void Start(int level, bool autoplay) {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-level");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    testsupport::UseDataFolder(dir_);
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
    if (engine) engine->UnloadEverything();
    engine.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }
  std::string dir_;
  std::unique_ptr<eng::Engine> engine;
};
