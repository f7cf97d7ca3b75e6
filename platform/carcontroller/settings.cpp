// The package's process-wide settings.
#include "platform/carcontroller/settings.h"

#include <string>

#include "platform/engine/log.h"

namespace car {

namespace {
// Holds the settings in one process-wide state, created with these defaults on first use. Setters
// that affect the on-screen controls raise the revision, and MobileControls compares that number
// each frame instead of being called back.
struct State {
  MobileController controller = MobileController::SteeringWheel;
  float gyro = 2.5f;
  bool onScreen = true;
  bool keyboard = true;
  unsigned revision = 1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

MobileController Settings::mobileController() { return S().controller; }
void Settings::setMobileController(MobileController m) {
  // Setting the same controller again leaves the revision alone, so nothing is applied anew.
  if (S().controller == m) return;
  S().controller = m;
  ++S().revision;
}
void Settings::setMobileController(int m) {
  // Checked before the cast, so no value outside the enum is stored.
  if (m < 0 || m > 2) {
    eng::Log::Warning("Car controller: unknown mobile controller " + std::to_string(m));
    return;
  }
  setMobileController(MobileController(m));
}
float Settings::gyroSensitivity() { return S().gyro; }
void Settings::setGyroSensitivity(float s) {
  S().gyro = s;
  ++S().revision;
}
bool Settings::showOnScreenControls() { return S().onScreen; }
void Settings::setShowOnScreenControls(bool s) {
  S().onScreen = s;
  ++S().revision;
}
bool Settings::useKeyboard() { return S().keyboard; }
void Settings::setUseKeyboard(bool k) { S().keyboard = k; }
void Settings::ResetState() {
  // The revision survives the reset and moves on: controls that last saw 5 find 6 and apply the
  // defaults, whereas going back to 1 could match a number already seen.
  unsigned r = S().revision;
  S() = State{};
  S().revision = r + 1;
}
unsigned Settings::revision() { return S().revision; }

}  // namespace car
