// Assembles a drivable vehicle on an object: rigid body, body collider,
// wheels (with simple visible wheels and body when the object has no model),
// the Vehicle component and its contact sensor. Also the vehicle camera rig.
#pragma once
#include "platform/carcontroller/tuning.h"

namespace eng {
class GameObject;
}

namespace car {

class Vehicle;
class VehicleCamera;

// With `visuals`, adds a plain body and four wheels as mesh renderers unless
// the object already has renderers (a display model) below it; wheels found
// by name ("WheelFL", "WheelFR", "WheelRL", "WheelRR") are used as visuals.
Vehicle* BuildVehicle(eng::GameObject* root, const VehicleTuning& tuning, bool visuals = true);

// A camera object "VehicleCamera" (tagged "MainCamera") with a render camera
// and the vehicle camera component.
VehicleCamera* BuildVehicleCamera(eng::GameObject* parent = nullptr);

}  // namespace car
