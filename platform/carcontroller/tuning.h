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
  float engineForce = 2700.f;
  float reverseForce = 2400.f;
  float brakeForce = 9000.f;       // service brake, summed over all wheels
  float handbrakeForce = 8000.f;   // rear wheels
  float coastDrag = 1800.f;        // engine braking with the pedals up
  bool rearWheelDrive = true;

  // Speeds for a car park (km/h). The pedal asks for a speed: up to
  // `creepPedal` it asks for the creep speed only (a light pedal or a short
  // tap rolls at walking pace, for small corrections), and from there on the
  // asked speed rises with the pedal to the top speed of the gear. The
  // engine pulls with its full force until close to the asked speed.
  float topSpeedKmh = 28.f;
  float reverseTopSpeedKmh = 10.f;
  float creepSpeedKmh = 5.f;
  float creepPedal = 0.35f;

  // Steering (degrees; per second for the rates).
  float maxSteerAngle = 38.f;          // up to creep speed
  float highSpeedSteerAngle = 16.f;    // at and above highSpeedKmh
  float highSpeedKmh = 28.f;
  float steerSpeed = 160.f;            // towards the asked angle
  float steerReturnSpeed = 220.f;      // back to the centre when released

  // The player's pedal (keys and buttons are all or nothing) rises at this
  // rate per second, so a tap creeps; letting go is immediate.
  float pedalRise = 1.5f;
  // Steering from keys and arrow buttons (all or nothing as well): held, it
  // grows at `keySteerRise` per second of full lock, so a tap is a small
  // correction; let go (or turned the other way) it comes back to the
  // centre at `keySteerCentre`.
  float keySteerRise = 1.6f;
  float keySteerCentre = 4.f;

  // Below this speed with no pedal the vehicle is held still (km/h).
  float holdSpeedKmh = 2.5f;

  // The speed (km/h, not negative) a pedal of 0..1 asks for in D or R, and
  // the pedal that asks for a given speed (0 for none; 1 at the top speed).
  float AskedSpeedKmh(float pedal, bool reverse) const;
  float PedalForSpeedKmh(float kmh, bool reverse) const;

  static VehicleTuning Car();
  static VehicleTuning Truck();
  // "car" or "truck" (anything else: car, logged).
  static VehicleTuning ForFamily(const std::string& family);
};

}  // namespace car
