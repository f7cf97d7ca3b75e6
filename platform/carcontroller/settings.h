// The car-controller package's settings: which on-screen controls show and
// which input steers on a phone (touch-screen arrows, tilt or the steering
// wheel), the tilt sensitivity, and the desktop inputs that always drive.
#pragma once

namespace car {

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

class Settings {
 public:
  static MobileController mobileController();
  static void setMobileController(MobileController m);
  // Values outside 0..2 are ignored (logged).
  static void setMobileController(int m);

  // Steering from tilt = device acceleration x times this.
  static float gyroSensitivity();
  static void setGyroSensitivity(float s);

  // On-screen controls shown at all (phones: always; desktop: by default too,
  // so the mouse can use them).
  static bool showOnScreenControls();
  static void setShowOnScreenControls(bool s);
  // Keyboard (arrows/WASD, space) and a game controller drive as well.
  static bool useKeyboard();
  static void setUseKeyboard(bool k);

  // Back to the defaults: steering wheel, sensitivity 2.5, controls shown, keyboard on.
  static void ResetState();
  // Bumped on every change so the on-screen controls can follow.
  static unsigned revision();
};

}  // namespace car
