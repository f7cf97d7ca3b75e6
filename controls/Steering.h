// The game's steering wheel: the car-controller package's on-screen wheel as
// it is (drag to turn up to its maximum angle, back to the centre when
// released, value -1..1 in outputValue()).
#pragma once
#include "platform/carcontroller/mobile_controls.h"

class Steering : public car::SteeringWheel {};
