// A short shake of the camera it sits on, for a bump: the camera is moved
// and tilted a little after its rig has placed it, and put back before the
// rig places it again, so the rig never sees the shake.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class CameraShake : public eng::Component {
 public:
  float duration = 0.35f;     // seconds of game time
  float amplitude = 0.08f;    // metres at full strength
  float tiltDegrees = 1.6f;   // at full strength

  // Starts (or strengthens) a shake, strength 0..1.
  void Kick(float strength);
  // The shake for a bump at this closing speed (m/s).
  static float StrengthForImpact(float impactSpeed);
  bool shaking() const { return left_ > 0; }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Undo();
  float left_ = 0, strength_ = 0, phase_ = 0;
  eng::Vec3 offset_{0};
  eng::Quat tilt_{1, 0, 0, 0};
  bool applied_ = false;
};
