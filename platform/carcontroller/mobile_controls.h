// On-screen driving controls: hold buttons (gas, brake/reverse, left, right,
// handbrake), the drag-to-rotate steering wheel, and the controller canvas
// that shows the set matching the mobile controller setting.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"

namespace eng {
class GameObject;
}

namespace car {

class Vehicle;

enum class ControlKind { Gas, Brake, Left, Right, Handbrake };

// A button that counts as held while a pointer presses it.
class ControlButton : public eng::Component, public ui::IPointerHandler, public eng::IScriptable {
 public:
  ControlKind kind = ControlKind::Gas;
  bool pressed() const { return pressed_ > 0 || forced_; }
  // Held by code (tests, scripted play) until released.
  void SetPressed(bool p) { forced_ = p; }
  // Counts only when it is shown on an enabled canvas.
  bool live() const;

  void OnPointerDown(const ui::PointerEventData&) override;
  void OnPointerUp(const ui::PointerEventData&) override;
  bool ScriptSetValue(float v) override;  // non-zero holds it
  void OnEnable() override;
  void OnDisable() override;

  static const std::vector<ControlButton*>& All();

 private:
  int pressed_ = 0;
  bool forced_ = false;
};

// The steering wheel: drag around its centre to turn it up to
// maximumSteeringAngle either way; released, it turns back to the centre.
// Publishes the angle as a value from -1 (left) to 1 (right).
class SteeringWheel : public eng::Component, public ui::IPointerHandler {
 public:
  float maximumSteeringAngle = 200.f;  // degrees either way
  float wheelReleasedSpeed = 350.f;    // degrees per second back to the centre
  float wheelAngle() const { return angle_; }
  float outputValue() const;  // -1..1
  bool wheelBeingHeld() const { return held_; }
  bool live() const;

  void OnPointerDown(const ui::PointerEventData& e) override;
  void OnDrag(const ui::PointerEventData& e) override;
  void OnPointerUp(const ui::PointerEventData& e) override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // The wheel steering the car: the first live one.
  static SteeringWheel* Active();

 private:
  float PointerAngle(eng::Vec2 screen) const;
  void Apply();
  float angle_ = 0;
  float lastPointerAngle_ = 0;
  bool held_ = false;
  int pointer_ = -99;
};

// On the controller canvas: shows the arrows, the wheel or nothing for
// steering as the mobile controller setting says; the pedals always.
class MobileControls : public eng::Component {
 public:
  eng::Ref<eng::GameObject> arrows;     // left and right buttons (touch screen)
  eng::Ref<eng::GameObject> wheel;      // the steering wheel (steering wheel)
  eng::Ref<eng::GameObject> pedals;     // gas, brake, handbrake
  eng::Ref<eng::GameObject> tiltHint;   // optional marker shown for tilt
  eng::Ref<eng::GameObject> dashboard;  // optional; moved on a narrow (portrait) screen
  void Apply();
  // Places the dashboard for the screen's shape: between the wheel and the
  // pedals when the screen is wide enough, at the top left when it is not.
  void ApplyLayout();
  void Start() override;
  void Update() override;

 private:
  unsigned seen_ = ~0u;
  bool shown_ = true;
  float laidOutWidth_ = -1;
};

// Speed and gear on the driving screen.
class Dashboard : public eng::Component {
 public:
  eng::Ref<Vehicle> vehicle;            // empty: the scene's player vehicle
  eng::Ref<eng::GameObject> speedText;  // a ui::Text, the speed in km/h
  eng::Ref<eng::GameObject> gearText;   // a ui::Text, "D" or "R"
  eng::Ref<eng::GameObject> needle;     // optional, turned with the speed
  float needleMaxKmh = 120.f;
  float needleSweep = 240.f;  // degrees from 0 to needleMaxKmh
  void LateUpdate() override;
};

// Builds the canvas named "ControllerCanvas" with the pedals, the arrows,
// the steering wheel, the tilt hint, the dashboard and (unless the screen
// brings its own) a camera-switch button in the top right corner.
eng::GameObject* BuildControllerCanvas(eng::GameObject* parent = nullptr, bool cameraButton = true);

}  // namespace car
