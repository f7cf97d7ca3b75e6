// The vehicle: a rigid body on four ray-cast wheels (Bullet's raycast
// vehicle) with engine, brakes, steering that narrows with speed, reverse,
// handbrake and a top speed. Tuned for parking: it creeps on a light pedal,
// holds still with the pedals up at walking pace, and turns tightly.
//
// Pedal convention: vertical input forward drives in D, or brakes while the
// vehicle still rolls backwards; backward brakes while rolling forwards, then
// engages R and reverses.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/carcontroller/tuning.h"

class btRaycastVehicle;

namespace eng {
class Rigidbody;
}

namespace car {

enum class Gear { Drive, Reverse };

struct DriveInput {
  float vertical = 0;  // -1..1
  float steer = 0;     // -1 (left) .. 1 (right)
  bool handbrake = false;
  bool digitalPedal = false;  // the pedal is a key or a button (all or nothing)
  bool digitalSteer = false;  // so is the steering (keys, arrow buttons)
};

class Vehicle : public eng::Component {
 public:
  Vehicle();
  explicit Vehicle(const VehicleTuning& t);
  ~Vehicle() override;

  VehicleTuning tuning;
  // Reads the player's inputs (keyboard, controller, on-screen controls).
  // The scene manager gives control to the player's vehicle only.
  bool canControl = true;
  // Inputs come from SetInput (tests, scripted drivers) instead.
  bool externalInput = false;
  void SetInput(float vertical, float steer, bool handbrake = false);
  const DriveInput& input() const { return input_; }

  // Visual wheels (front left, front right, rear left, rear right), placed
  // every frame; optional.
  eng::Ref<eng::GameObject> wheelVisuals[4];

  // Read-outs.
  float speedKmh() const;  // signed: forward positive
  float speed() const;     // m/s, signed
  Gear gear() const { return gear_; }
  float steerAngle() const { return steerDeg_; }  // degrees, right positive
  float engineForce() const { return lastEngineForce_; }
  bool holding() const { return holding_; }
  bool WheelGrounded(int i) const;
  eng::Vec3 WheelPosition(int i) const;
  eng::Rigidbody* rigidbody() const { return rb_.get(); }
  btRaycastVehicle* bulletVehicle() const { return rv_.get(); }

  // Stops dead where it is (after a teleport, say).
  void Stop();
  // Rebuilds the body collider, mass and wheels after `tuning` changed.
  void ApplyTuning();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Every live vehicle, in creation order.
  static const std::vector<Vehicle*>& All();

 private:
  struct Action;
  struct Raycaster;
  friend struct Action;
  bool EnsureVehicle();
  void DropVehicle();
  void Step(float dt);
  void PlaceWheelVisuals();

  eng::Ref<eng::Rigidbody> rb_;
  std::unique_ptr<Raycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> rv_;
  std::unique_ptr<Action> action_;
  void* chassis_ = nullptr;  // the Bullet body rv_ was built on
  bool actionAdded_ = false;

  DriveInput input_;
  Gear gear_ = Gear::Drive;
  float steerDeg_ = 0;
  float lastEngineForce_ = 0;
  bool holding_ = false;
  uint64_t wheelsPlacedAt_ = 0;  // transform version when the wheels were last placed
};

}  // namespace car
