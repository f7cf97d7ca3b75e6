// A fresh engine, stored-settings file and analytics log per test, and a tiny
// level ("Day", build index 5) built from parts the test chooses.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/event_log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"

class GameTest : public ::testing::Test {
 public:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-game");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    engine = std::make_unique<eng::Engine>();
    eng::Time::setTimeScale(1);
  }
  void TearDown() override {
    engine.reset();
    eng::PlayerPrefs::Close();
    eng::Physics::ResetState();
    testsupport::RemoveScratchDir(dir_);
  }

  // Registers "Day" (5) with the given builder and an empty "MainMenu" (4), loads "Day".
  void LoadDay(std::function<void()> build) {
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) { eng::GameObject::Create("Menu"); });
    eng::SceneManager::Register(5, "Day", [build](eng::Scene&) { build(); });
    eng::SceneManager::LoadScene(5);
    engine->RunFrames(2);  // built at the end of the first, started in the second
  }
  void Steps(int n) { engine->RunFrames(n); }
  std::vector<std::string> FirebaseNames() const { return analytics::EventLog::Names("firebase"); }
  bool Logged(const std::string& name) const {
    for (auto& n : FirebaseNames())
      if (n == name) return true;
    return false;
  }

  std::string dir_;
  std::unique_ptr<eng::Engine> engine;
};
