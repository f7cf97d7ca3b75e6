// What the player asks of the vehicle this frame: the keyboard and a game
// controller (always, on desktop), merged with the on-screen controls of the
// current mobile controller setting (arrows, tilt or the steering wheel).
#pragma once
#include "platform/carcontroller/vehicle.h"

namespace car {

class DriverInput {
 public:
  // The stronger of the desktop and on-screen inputs, per axis.
  static DriveInput Read();
  // On-screen part only (buttons and wheel on enabled canvases, tilt).
  static DriveInput ReadOnScreen();
  // Steering from tilt: acceleration x times the gyro sensitivity, clamped.
  static float Tilt();
};

}  // namespace car
