// Handling of a vehicle template: body, wheels, suspension, engine, brakes and
// steering. Two families: "car" and the heavier, longer "truck".
#pragma once
#include <string>

#include "platform/engine/math.h"

namespace car {

struct VehicleTuning {
  std::string family = "car";

  // Body (metres, kilograms). The vehicle's origin is on the ground under the
  // middle of the body, nose towards +Z.
  eng::Vec3 bodySize{1.8f, 1.1f, 4.3f};  // width, height, length of the collider box
  float groundClearance = 0.32f;         // from the ground to the box's bottom at rest
  float mass = 1200.f;
  eng::Vec3 centerOfMass{0, 0.45f, 0};   // object space

  // Wheels.
  float wheelBase = 2.6f;     // front to rear axle
  float track = 1.56f;        // left to right wheel centres
  float wheelRadius = 0.33f;
  float wheelWidth = 0.22f;
  float frontOffset = 0.f;    // shifts both axles along Z (long trucks ride further back)

  // Suspension (stiffness per kg; damping as fractions of the critical value).
  float suspensionRestLength = 0.3f;
  float suspensionStiffness = 22.f;
  float dampingCompression = 0.9f;
  float dampingRelaxation = 0.6f;
  float maxSuspensionTravel = 0.25f;
  float frictionSlip = 2.5f;
  float rollInfluence = 0.1f;

  // Drive (newtons at the road, summed over the driven wheels).
  float engineForce = 4200.f;
  float reverseForce = 3000.f;
  float brakeForce = 10000.f;      // service brake, summed over all wheels
  float handbrakeForce = 8000.f;   // rear wheels
  float coastDrag = 1800.f;        // engine braking with the pedals up
  float topSpeedKmh = 90.f;
  float reverseTopSpeedKmh = 18.f;
  bool rearWheelDrive = true;

  // Steering (degrees; per second for the rates).
  float maxSteerAngle = 38.f;          // at parking speeds
  float highSpeedSteerAngle = 10.f;    // at and above highSpeedKmh
  float highSpeedKmh = 80.f;
  float steerSpeed = 160.f;            // towards the asked angle
  float steerReturnSpeed = 220.f;      // back to the centre when released

  // The player's pedal (keys and buttons are all or nothing) rises at this
  // rate per second, so a tap creeps; letting go is immediate.
  float pedalRise = 2.5f;

  // Below this speed with no pedal the vehicle is held still (km/h).
  float holdSpeedKmh = 2.5f;

  static VehicleTuning Car();
  static VehicleTuning Truck();
  // "car" or "truck" (anything else: car, logged).
  static VehicleTuning ForFamily(const std::string& family);
};

}  // namespace car
