// The whole game headless, as parkade --headless runs it (every scene
// registered, the layers wired), with a scratch data folder; a test opens
// the scene it needs and presses the back key or sends the app away.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/options.h"
#include "app/scenes.h"
#include "app/wiring.h"
#include "game/GameManager.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { Shutdown(); }

  void Boot() {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-lifecycle");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    app::Options o;
    o.headless = true;
    app::SetCurrent(o);
    engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);
    eng::Time::setTimeScale(1);
    // Shown ads stay up until the test (as the player) closes them.
    std::string err;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(
        R"({"viewer": {"close_after": [600, 600], "video_seconds": 600, "click_chance": 0}})", 1, true, &err))
        << err;
    app::WireLayers();
    app::RegisterScenes();
  }
  void Shutdown() {
    engine.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }

  void Open(const std::string& scene) {
    eng::SceneManager::LoadScene(scene);
    engine->RunFrames(3);
  }
  // The back key, down for one frame.
  void Back() {
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::Escape, true);
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 2, eng::Key::Escape, false);
    engine->RunFrames(3);
  }
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press(path);
    engine->Step();
    return ok;
  }
  static bool Shown(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  static std::string Scene() {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // The "Loading ad..." card that comes with every interstitial request of a screen.
  static bool AdRequested() { return Shown("AdLoading(Clone)"); }
  static int Logged(const std::string& event) {
    auto names = analytics::EventLog::Names("firebase");
    return int(std::count(names.begin(), names.end(), event));
  }

  std::unique_ptr<eng::Engine> engine;

 private:
  std::filesystem::path dir_;
};
