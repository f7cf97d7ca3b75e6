// Swings a container door about its hinge as the door animator's "Door"
// parameter says (true = open), at a steady rate in game time.
#pragma once
#include <cmath>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class ContainerDoor : public eng::Component {
 public:
  eng::Ref<eng::Animator> animator;  // defaults to the one on this object
  float openAngle = 95.f;            // degrees about `axis` (negative swings the other way)
  eng::Vec3 axis{1, 0, 0};           // the hinge, in the parent's space
  float degreesPerSecond = 110.f;
  float angle() const { return angle_; }
  bool isOpen() const { return std::fabs(angle_ - openAngle) <= 0.01f; }
  bool isClosed() const { return std::fabs(angle_) <= 0.01f; }

  void Awake() override;
  void Update() override;

 private:
  float angle_ = 0;
};
