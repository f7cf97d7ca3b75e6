// A headless engine with a UI event system and helpers to build widgets.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/ui/ui.h"
#include "tests/support/process_state.h"

struct UiFixture : ::testing::Test {
  void SetUp() override {
    testsupport::ResetProcessState();
    ui::Screen::SetSize(1280, 720);
    engine = std::make_unique<eng::Engine>();
    events = ui::Install(*engine);
  }
  void TearDown() override {
    engine->UnloadEverything();
    engine.reset();
    ui::Screen::SetSize(1280, 720);
    eng::Input::ResetState();
  }
  ui::Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    auto* go = eng::GameObject::Create(name);
    auto* c = go->AddComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};
    c->sortingOrder = order;
    return c;
  }
  // An element anchored at a point with its pivot there too.
  eng::GameObject* Rect(eng::GameObject* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                        eng::Vec2 pos = {0, 0}) {
    auto* go = eng::GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, size, pos);
    return go;
  }
  ui::Button* MakeButton(eng::GameObject* parent, const std::string& name, eng::Vec2 centre, eng::Vec2 size,
                         int* clicks) {
    auto* go = Rect(parent, name, {0, 0}, size, centre);
    ui::RectTransform::Of(go)->pivot = {0.5f, 0.5f};
    go->AddComponent<ui::Image>();
    auto* b = go->AddComponent<ui::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Between frames the event system works on the last frame's layout; the
  // helpers refresh it as a frame would.
  void Click(eng::Vec2 p) {
    events->RefreshLayout();
    events->PointerDown(-1, p);
    events->PointerUp(-1, p);
  }
  std::unique_ptr<eng::Engine> engine;
  ui::EventSystem* events = nullptr;
};
