// The generated vehicle models.
#pragma once
#include <string>
#include <vector>

#include "assets/models/model_doc.h"

namespace modelgen {

// The body styles there are models of (the catalogue's "shape" values).
std::vector<std::string> VehicleShapes();
// One vehicle at its style's usual size: nodes "Body" (with "HeadLights",
// "TailLights", "ReverseLights" under it) and "WheelFL", "WheelFR",
// "WheelRL", "WheelRR" ("WheelRL2", "WheelRR2" on the truck's second rear
// axle, and its doors "DoorLeft", "DoorRight" on their hinges).
ModelDoc MakeVehicle(const std::string& shape);
// The lot's container truck (see game/LotLayout.h).
ModelDoc MakeContainerTruck();

}  // namespace modelgen
