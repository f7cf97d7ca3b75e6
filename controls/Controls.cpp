// Applying a control scheme: highlight, stored key, package setting.
#include "controls/Controls.h"

#include "platform/carcontroller/settings.h"
#include "platform/engine/engine.h"
#include "shared/GameKeys.h"

int Controls::MobileControllerFor(int index) {
  switch (index) {
    case 1: return int(car::MobileController::SteeringWheel);
    case 2: return int(car::MobileController::TouchScreen);
    case 3: return int(car::MobileController::Gyro);
    default: return -1;
  }
}

// An index outside 1 to 3 leaves the package setting as it was; highlights and the stored key are
// not touched.
void Controls::ApplyStoredScheme() {
  int setting = MobileControllerFor(game::GameKeys::SelectedControlIndex());
  if (setting >= 0) car::Settings::setMobileController(setting);
}

// Checks the index before changing anything, so a bad one cannot leave highlight, stored key and
// package setting disagreeing.
void Controls::Apply(int index) {
  int setting = MobileControllerFor(index);
  if (setting < 0) return;
  if (WheelSelect) WheelSelect->setEnabled(index == 1);
  if (ArrowsSelect) ArrowsSelect->setEnabled(index == 2);
  if (TiltSelect) TiltSelect->setEnabled(index == 3);
  game::GameKeys::SetSelectedControlIndex(index);
  car::Settings::setMobileController(setting);
}

void Controls::Awake() {
  Apply(game::GameKeys::SelectedControlIndex());
  if (!IsMainMenu && game::GameKeys::SelectedControlIndexOnce() == 1) eng::Destroy(gameObject());
}

void Controls::SelectControls(int index) {
  Apply(index);
  // Sets the flag that Awake tests, so a level's chooser goes the next time one wakes, not at the
  // moment of picking.
  if (!IsMainMenu) game::GameKeys::SetSelectedControlIndexOnce(1);
}
