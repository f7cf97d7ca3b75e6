// Vehicle cameras: a chase camera behind the target and a top-down camera
// above it, switched by a button (ChangeCamera) or the C key. The camera
// follows smoothly in game time and never sinks into the ground or behind a
// wall between it and the vehicle.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace car {

class Vehicle;

enum class CameraMode { Chase = 0, Top = 1 };

class VehicleCamera : public eng::Component {
 public:
  eng::Ref<Vehicle> target;
  CameraMode mode = CameraMode::Chase;
  bool switchWithKey = true;  // C switches the mode

  // Chase camera: behind and above the target, looking at a point over it.
  float chaseDistance = 7.f;
  float chaseHeight = 2.6f;
  float lookHeight = 1.0f;
  float positionSmoothing = 6.f;  // 1/s
  float yawSmoothing = 4.f;       // 1/s
  // Top camera: straight above, looking down, nose up on the screen.
  float topHeight = 16.f;
  // Kept from ground and walls.
  float clearance = 0.3f;
  float minHeightAboveGround = 0.6f;

  void SetTarget(Vehicle* v, bool snap = true);
  void ChangeCamera();
  void SetMode(CameraMode m);
  // Moves the camera to its place at once.
  void Snap();

  // The first enabled vehicle camera of the loaded scenes.
  static VehicleCamera* Main();

  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  float yaw_ = 0;
  bool placed_ = false;
};

}  // namespace car
