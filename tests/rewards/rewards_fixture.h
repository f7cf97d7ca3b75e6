// A fresh engine, store, clock and ad configuration per test, and the
// reward screens built into a small menu canvas.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adsdk/QuorvaneAds.h"
#include "menu/DailyRewardController.h"
#include "menu/RewardData.h"
#include "menu/RewardScreens.h"
#include "menu/WelcomeReward.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

// 2024-03-10 09:00 universal time, a Sunday morning.
inline constexpr int64_t kMorning = 638456580000000000;

// Runs the reward screens headless, with a new engine and an empty store for each test and the
// clock fixed at kMorning. A test calls Visit() to build a menu scene, then acts through Press()
// or the pointers in screens, and checks the result with Shown(), TextOf() and Coins(). The clock,
// store and controller are process-wide, so TearDown() resets or closes them for the next test.
class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is switched before DeleteAll(), so the clearing applies to the scratch
    // store. The clock is set before the engine exists, so no frame runs on another time.
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-rewards");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    testsupport::UseDataFolder(dir_);
    eng::PlayerPrefs::DeleteAll();
    eng::LocalClock::SetForTests(kMorning, 3600);
    engine = std::make_unique<eng::Engine>();
  }
  void TearDown() override {
    // The engine goes first, while the controller, clock and store its objects use are still in
    // place. The store is closed before its folder is removed.
    engine.reset();
    DailyRewardController::ResetState();
    eng::LocalClock::ResetState();
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }

  // One visit to a menu with the reward screens (the scene is built anew
  // each time, as after coming back from a level).
  void Visit(const menu::RewardData& data = menu::DefaultRewardData()) {
    ++visits_;
    // Each visit gets its own index and name: the first is 11 and Menu1, the second 12 and Menu2.
    int index = 10 + visits_;
    // data is captured by copy because the default argument is a temporary that ends with the
    // call, while the registered builder stays.
    eng::SceneManager::Register(index, "Menu" + std::to_string(visits_), [this, data](eng::Scene&) {
      eng::BuildScope scope;
      auto* canvas = eng::GameObject::Create("Canvas");
      canvas->AddComponent<ui::Canvas>();
      auto* buttons = eng::GameObject::Create("Buttons", canvas);
      screens = menu::BuildRewardScreens(canvas, buttons, data);
    });
    eng::SceneManager::LoadScene(index);
    engine->Step();
    engine->Step();
  }
  static void Flags(bool welcome, bool rate, bool daily) {
    QuorvaneAds::AD_WellcomeRewardFlag = welcome;
    QuorvaneAds::RatePanelMainD = rate;
    QuorvaneAds::AD_DailyRewardFlag = daily;
  }
  bool Press(const std::string& path) {
    // The result is kept from before the frame, which runs even if the press failed.
    bool ok = eng::ScriptedInput::Press("Canvas/" + path);
    engine->Step();
    return ok;
  }
  static bool Shown(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find("Canvas/" + path);
    // False means either missing or inactive; the two are not told apart.
    return go && go->activeInHierarchy();
  }
  static std::string TextOf(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find("Canvas/" + path);
    ui::Text* t = go ? go->GetComponent<ui::Text>() : nullptr;
    // The marker separates a missing object or label from one whose text is empty.
    return t ? t->text : "<none>";
  }
  static int Coins() { return eng::PlayerPrefs::GetInt("Currency", 0); }
  std::filesystem::path dir() const { return dir_; }

  std::unique_ptr<eng::Engine> engine;
  // Overwritten by each Visit(), so pointers copied from it belong to the earlier menu.
  menu::RewardScreens screens;

 private:
  std::filesystem::path dir_;
  int visits_ = 0;
};
