// Merging the desktop inputs with the on-screen controls.
#include "platform/carcontroller/input.h"

#include <algorithm>
#include <cmath>

#include "platform/carcontroller/mobile_controls.h"
#include "platform/carcontroller/settings.h"
#include "platform/engine/input.h"

namespace car {

// Builds one frame's drive request from buttons, tilt, wheel, keys and axes. Read starts from
// ReadOnScreen's result and lets a desktop axis replace an on-screen one only when it is stronger,
// while the handbrake is on if either side asks for it. The digital flags tell whether a value
// came from an on/off control or from an analogue one, so they are set along with the value they
// describe.
float DriverInput::Tilt() {
  return std::clamp(eng::Input::acceleration().x * Settings::gyroSensitivity(), -1.f, 1.f);
}

DriveInput DriverInput::ReadOnScreen() {
  DriveInput in;
  bool gas = false, brake = false, left = false, right = false;
  for (ControlButton* b : ControlButton::All()) {
    // A button that is pressed but sits under a disabled canvas must not drive the car.
    if (!b->pressed() || !b->live()) continue;
    switch (b->kind) {
      case ControlKind::Gas: gas = true; break;
      case ControlKind::Brake: brake = true; break;
      case ControlKind::Left: left = true; break;
      case ControlKind::Right: right = true; break;
      case ControlKind::Handbrake: in.handbrake = true; break;
    }
  }
  // Gas and brake together cancel to 0, which also leaves digitalPedal false.
  in.vertical = float(gas) - float(brake);
  in.digitalPedal = in.vertical != 0;
  switch (Settings::mobileController()) {
    case MobileController::TouchScreen:
      in.steer = float(right) - float(left);
      in.digitalSteer = in.steer != 0;
      break;
    case MobileController::Gyro: in.steer = Tilt(); break;
    case MobileController::SteeringWheel:
      // With no live wheel the steering stays at 0.
      if (SteeringWheel* w = SteeringWheel::Active()) in.steer = w->outputValue();
      break;
  }
  return in;
}

DriveInput DriverInput::Read() {
  DriveInput in = ReadOnScreen();
  if (Settings::useKeyboard()) {
    using eng::Input;
    using eng::Key;
    const float keys = float(Input::GetKey(Key::Up) || Input::GetKey(Key::W)) -
                       float(Input::GetKey(Key::Down) || Input::GetKey(Key::S));
    const float axis = Input::GetAxis("Vertical");  // keys, or a controller's stick when stronger
    // A tie keeps the on-screen value: the gas button's 1 wins over an axis of -1.
    if (std::fabs(axis) > std::fabs(in.vertical)) {
      in.vertical = axis;
      in.digitalPedal = keys != 0;
    }
    const float steerKeys = float(Input::GetKey(Key::Right) || Input::GetKey(Key::D)) -
                            float(Input::GetKey(Key::Left) || Input::GetKey(Key::A));
    const float steerAxis = Input::GetAxis("Horizontal");  // keys, or a controller's stick when stronger
    if (std::fabs(steerAxis) > std::fabs(in.steer)) {
      in.steer = steerAxis;
      // The axis must equal the keys exactly: with right held, 1 is digital but 0.6 is analogue.
      in.digitalSteer = steerKeys != 0 && steerAxis == steerKeys;
    }
    in.handbrake = in.handbrake || eng::Input::GetKey(eng::Key::Space);
  }
  in.vertical = std::clamp(in.vertical, -1.f, 1.f);
  in.steer = std::clamp(in.steer, -1.f, 1.f);
  return in;
}

}  // namespace car
