// Motorbike steering by the stored control scheme.
#include "controls/GameControl.h"

#include "controls/Steering.h"
#include "platform/carcontroller/mobile_controls.h"
#include "platform/carcontroller/settings.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

GameControl* GameControl::instance = nullptr;

void GameControl::Awake() {
  instance = this;
  // The scheme is read here and not again in this class, so one stored later does not change this
  // hub's steering or wheel.
  ControlIndex = eng::PlayerPrefs::GetInt("SelectedControlIndex", 1);
  // BuildBikeControllerCanvas fills both references itself; the search serves a hub set up without
  // them.
  if (!steering) steering.reset(GetComponentInChildren<Steering>(true));
  if (!SteeringWheel && steering) SteeringWheel.reset(steering->gameObject());
  if (eng::GameObject* w = SteeringWheel.get()) {
    // Any other stored index leaves the wheel's visibility as it was.
    if (ControlIndex == 1)
      w->SetActive(true);
    else if (ControlIndex == 2 || ControlIndex == 3)
      w->SetActive(false);
  }
}

void GameControl::OnDestroy() {
  // A newer hub may have taken over the pointer, so only the hub it still names clears it.
  if (instance == this) instance = nullptr;
}

// The amount counts for scheme 2 alone; 3 reads the tilt and 1 the wheel. With an unknown scheme,
// or scheme 1 without a wheel, SteerValue keeps its last value.
void GameControl::Steer(float amount) {
  switch (ControlIndex) {
    case 3: SteerValue = eng::Input::acceleration().x * car::Settings::gyroSensitivity(); break;
    case 2: SteerValue = amount; break;
    case 1:
      if (Steering* s = steering.get()) SteerValue = s->outputValue();
      break;
    default: break;
  }
}

void GameControl::Update() {
  float gas = 0, brake = 0, left = 0, right = 0;
  for (car::ControlButton* b : car::ControlButton::All()) {
    // The button list is not limited to this canvas, so the parent check keeps other control sets
    // from driving this motorbike.
    if (!b->pressed() || !b->live() || !b->transform()->IsChildOf(transform())) continue;
    switch (b->kind) {
      case car::ControlKind::Gas: gas = 1; break;
      case car::ControlKind::Brake: brake = 1; break;
      case car::ControlKind::Left: left = 1; break;
      case car::ControlKind::Right: right = 1; break;
      case car::ControlKind::Handbrake: break;
    }
  }
  // Opposite arrows cancel: both held give 1 - 1 = 0, and gas with brake does the same below. This
  // runs without a motorbike too, so SteerValue stays current.
  Steer(right - left);
  if (car::Vehicle* v = bike.get()) {
    v->externalInput = true;
    v->SetInput(gas - brake, SteerValue);
  }
}

namespace {
eng::GameObject* Element(const char* name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 size, eng::Vec2 pos) {
  eng::GameObject* g = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(g)->Place(anchor, size, pos, {0.5f, 0.5f});
  return g;
}
eng::GameObject* Button(const char* name, eng::GameObject* parent, car::ControlKind kind, eng::Vec2 anchor,
                        eng::Vec2 pos, const char* label) {
  eng::GameObject* g = Element(name, parent, anchor, {130, 130}, pos);
  g->AddComponent<ui::Image>()->color = eng::Color(0.1f, 0.1f, 0.12f, 0.55f);
  g->AddComponent<car::ControlButton>()->kind = kind;
  eng::GameObject* t = eng::GameObject::Create("Text", g);
  ui::RectTransform::Of(t)->Stretch();
  ui::Text::AddLabel(t, label, 30);
  return g;
}
}  // namespace

eng::GameObject* BuildBikeControllerCanvas(eng::GameObject* parent, bool active) {
  eng::BuildScope scope;  // the hub wakes with its wheel in place
  eng::GameObject* root = eng::GameObject::Create("BikeControllerCanvas", parent);
  root->setLayer(5);
  root->SetActive(active);
  ui::RectTransform::Of(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 5;
  canvas->keepBottomStripClear = true;
  // Each pair of buttons sits 150 apart (100 and 250, -90 and -240); at 130 wide that leaves a gap
  // of 20.
  Button("Left", root, car::ControlKind::Left, {0, 0}, {100, 100}, "<");
  Button("Right", root, car::ControlKind::Right, {0, 0}, {250, 100}, ">");
  Button("Gas", root, car::ControlKind::Gas, {1, 0}, {-90, 110}, "GAS");
  Button("Brake", root, car::ControlKind::Brake, {1, 0}, {-240, 90}, "BRAKE");
  eng::GameObject* wheel = Element("SteeringWheel", root, {0, 0}, {240, 240}, {180, 330});
  wheel->AddComponent<ui::Image>()->color = eng::Color(0.15f, 0.15f, 0.17f, 0.8f);
  auto* steering = wheel->AddComponent<Steering>();
  // The hub belongs on the root: Update accepts only buttons below its own transform, and Awake
  // searches its children for the wheel.
  auto* hub = root->AddComponent<GameControl>();
  hub->steering.reset(steering);
  hub->SteeringWheel.reset(wheel);
  return root;
}
