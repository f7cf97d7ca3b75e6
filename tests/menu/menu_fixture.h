// A fresh engine, store and catalogue per test, and a small garage scene
// wired like the main menu (handler, panels, buttons, labels).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/SoundsManager.h"
#include "menu/MainMenuHandler.h"
#include "menu/PlayerCars.h"
#include "menu/VehicleCatalog.h"
#include "platform/analytics/event_log.h"
#include "platform/audio/audio.h"
#include "platform/carcontroller/settings.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

// Gives a test its own engine over a wiped preference store in a scratch folder, and helpers that
// put a menu scene on it. SetUp makes the engine last, once the paths and the store are in place,
// and TearDown undoes this from the engine outwards. LoadMenu registers a test's build callback as
// a scene, loads it and runs one frame. Such a callback can call BuildGarage, which wires a
// MainMenuHandler to bare UI objects and hands back plain pointers that own nothing.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-menu");
    // A fatal failure here leaves SetUp early. GoogleTest then skips the test body but still runs
    // TearDown, where resetting the still null engine does nothing.
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    testsupport::UseDataFolder(dir_);
    // Comes after the data folder is switched, so that the wipe is aimed at the scratch store.
    eng::PlayerPrefs::DeleteAll();
    engine = std::make_unique<eng::Engine>();
  }
  void TearDown() override {
    // The engine goes before the store is closed, and the folder holding the store's files goes
    // last.
    engine.reset();
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }

  // Registers and loads a scene at build index 4 named "MainMenu", and a
  // stand-in "Day" the delayed load can reach.
  void LoadMenu(std::function<void()> build) {
    // The callback is captured by value because the registration outlives this call.
    eng::SceneManager::Register(4, "MainMenu", [build](eng::Scene&) {
      // The scope object lives until the lambda returns, so the whole of build() runs inside it.
      eng::BuildScope scope;
      build();
    });
    eng::SceneManager::Register(5, "Day", [](eng::Scene&) { eng::GameObject::Create("LevelRoot"); });
    eng::SceneManager::LoadScene(4);
    engine->Step();
  }
  std::string ActiveScene() const {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    // With no active scene the name is empty, so a comparison fails instead of reading through
    // null.
    return s ? s->name() : "";
  }
  // One name serves as both key and display name. The truck flag alone picks the rest: true gives
  // controller "truck" and shape Truck, false gives "car" and Sedan.
  static menu::VehicleEntry Entry(const std::string& name, int price, bool unlocked = false, bool truck = false) {
    menu::VehicleEntry e;
    e.name = name;
    e.displayName = name;
    e.price = price;
    e.unlocked = unlocked;
    e.truck = truck;
    e.controller = truck ? "truck" : "car";
    e.shape = truck ? menu::VehicleShape::Truck : menu::VehicleShape::Sedan;
    return e;
  }

  std::unique_ptr<eng::Engine> engine;

 private:
  std::filesystem::path dir_;
};

// The garage's objects as the handler sees them.
struct Garage {
  MainMenuHandler* handler = nullptr;
  eng::GameObject* buy = nullptr;
  eng::GameObject* select = nullptr;
  ui::Text* buyLabel = nullptr;
  ui::Text* coins = nullptr;
  std::vector<eng::GameObject*> panels;
  eng::GameObject* loading = nullptr;
  eng::GameObject* overlay = nullptr;
};

// Handler with four panels (the fourth is "CalledByNext"'s), loading screens,
// balance text and the buy and select buttons.
inline Garage BuildGarage() {
  Garage g;
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* p = eng::GameObject::Create("Panel" + std::to_string(i), canvas);
    // Only Panel0 starts active, so a test can tell a later switch of panel from the starting
    // state.
    p->SetActive(i == 0);
    g.panels.push_back(p);
  }
  g.loading = eng::GameObject::Create("Loading", canvas);
  g.loading->SetActive(false);
  g.overlay = eng::GameObject::Create("Overlay", canvas);
  g.overlay->SetActive(false);
  g.buy = eng::GameObject::Create("Buy", canvas);
  g.buy->AddComponent<ui::Button>();
  g.buyLabel = eng::GameObject::Create("Text", g.buy)->AddComponent<ui::Text>();
  g.select = eng::GameObject::Create("Select", canvas);
  g.select->AddComponent<ui::Button>();
  g.coins = eng::GameObject::Create("Coins", canvas)->AddComponent<ui::Text>();
  eng::GameObject* spawn = eng::GameObject::Create("Spawn");
  // Off the origin, so a car placed here can be told from one left at the default position.
  spawn->transform()->setPosition({1, 0, 2});
  eng::GameObject* go = eng::GameObject::Create("MainMenuHandler");
  // The component is added first and its references are set afterwards, so nothing can read them
  // during AddComponent itself.
  g.handler = go->AddComponent<MainMenuHandler>();
  g.handler->carSpawnLocation.reset(spawn);
  // Keeps creation order: Menus[i] is Panel i, the same index as in g.panels.
  for (auto* p : g.panels) g.handler->Menus.emplace_back(p);
  g.handler->loadingScreen.reset(g.loading);
  g.handler->loadingScreen1.reset(g.overlay);
  g.handler->buyCarButton.reset(g.buy);
  g.handler->selectCarButton.reset(g.select);
  g.handler->currency.reset(g.coins);
  g.handler->soundAudioMixer = SoundsManager::SoundMixer();
  g.handler->musicAudioMixer = SoundsManager::MusicMixer();
  return g;
}
