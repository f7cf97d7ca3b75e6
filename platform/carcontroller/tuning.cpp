// The two handling families.
#include "platform/carcontroller/tuning.h"

#include "platform/engine/log.h"

namespace car {

VehicleTuning VehicleTuning::Car() { return VehicleTuning{}; }

VehicleTuning VehicleTuning::Truck() {
  VehicleTuning t;
  t.family = "truck";
  t.bodySize = {2.4f, 2.6f, 7.6f};
  t.groundClearance = 0.45f;
  t.mass = 6500.f;
  t.centerOfMass = {0, 0.75f, 0};
  t.wheelBase = 4.6f;
  t.track = 2.0f;
  t.wheelRadius = 0.5f;
  t.wheelWidth = 0.35f;
  t.frontOffset = 0.4f;
  t.suspensionRestLength = 0.35f;
  t.suspensionStiffness = 18.f;
  t.maxSuspensionTravel = 0.3f;
  t.frictionSlip = 2.2f;
  t.rollInfluence = 0.05f;
  t.engineForce = 17000.f;
  t.reverseForce = 12000.f;
  t.brakeForce = 45000.f;
  t.handbrakeForce = 35000.f;
  t.coastDrag = 9500.f;
  t.topSpeedKmh = 60.f;
  t.reverseTopSpeedKmh = 12.f;
  t.maxSteerAngle = 40.f;
  t.highSpeedSteerAngle = 8.f;
  t.highSpeedKmh = 55.f;
  t.steerSpeed = 110.f;
  t.steerReturnSpeed = 160.f;
  return t;
}

VehicleTuning VehicleTuning::ForFamily(const std::string& family) {
  if (family == "truck") return Truck();
  if (family != "car") eng::Log::Warning("Car controller: unknown vehicle family '" + family + "', using car");
  return Car();
}

}  // namespace car
