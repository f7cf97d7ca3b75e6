// The two handling families.
#include "platform/carcontroller/tuning.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace car {

// Converts between a pedal position and the speed it asks for, and supplies the handling values of
// both families. The two conversions share one curve, flat at creep speed up to creepPedal and
// then straight to the gear's top speed, so a change to one must be matched in the other.
float VehicleTuning::AskedSpeedKmh(float pedal, bool reverse) const {
  pedal = std::clamp(pedal, 0.f, 1.f);
  if (pedal <= 0.f) return 0.f;
  const float top = reverse ? reverseTopSpeedKmh : topSpeedKmh;
  const float creep = std::min(creepSpeedKmh, top);
  // The cap at 0.95 keeps the divisor 1 - cp from reaching zero.
  const float cp = std::clamp(creepPedal, 0.f, 0.95f);
  if (pedal <= cp) return creep;
  // With the car's forward values, pedal 0.675 is halfway from 0.35 to 1, so it asks for 5 + 23 *
  // 0.5 = 16.5 km/h.
  return creep + (top - creep) * (pedal - cp) / (1.f - cp);
}

float VehicleTuning::PedalForSpeedKmh(float kmh, bool reverse) const {
  if (kmh <= 0.f) return 0.f;
  const float top = reverse ? reverseTopSpeedKmh : topSpeedKmh;
  const float creep = std::min(creepSpeedKmh, top);
  const float cp = std::clamp(creepPedal, 0.f, 0.95f);
  // The flat part has no single inverse, so its highest pedal is returned. The second test also
  // avoids dividing by zero.
  if (kmh <= creep || top <= creep) return cp;
  return std::min(1.f, cp + (1.f - cp) * (kmh - creep) / (top - creep));
}

VehicleTuning VehicleTuning::Car() { return VehicleTuning{}; }

VehicleTuning VehicleTuning::Truck() {
  // Fields not set below, such as damping and creepPedal, keep the car's defaults.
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
  t.engineForce = 9500.f;
  t.reverseForce = 8000.f;
  t.brakeForce = 40000.f;
  t.handbrakeForce = 35000.f;
  t.coastDrag = 9500.f;
  t.topSpeedKmh = 20.f;
  t.reverseTopSpeedKmh = 8.f;
  t.creepSpeedKmh = 4.f;
  t.maxSteerAngle = 40.f;
  t.highSpeedSteerAngle = 14.f;
  t.highSpeedKmh = 20.f;
  t.steerSpeed = 110.f;
  t.steerReturnSpeed = 160.f;
  t.keySteerRise = 1.3f;
  return t;
}

VehicleTuning VehicleTuning::ForFamily(const std::string& family) {
  if (family == "truck") return Truck();
  if (family != "car") eng::Log::Warning("Car controller: unknown vehicle family '" + family + "', using car");
  return Car();
}

}  // namespace car
