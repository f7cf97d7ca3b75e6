// Swings a container door about its hinge as the door animator's "Door"
// parameter says (true = open), at a steady rate in game time.
#pragma once
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class ContainerDoor : public eng::Component {
 public:
  eng::Ref<eng::Animator> animator;  // defaults to the one on this object
  float openAngle = 95.f;            // degrees about the hinge's x axis
  float degreesPerSecond = 110.f;
  float angle() const { return angle_; }
  bool isOpen() const { return angle_ >= openAngle - 0.01f; }
  bool isClosed() const { return angle_ <= 0.01f; }

  void Awake() override;
  void Update() override;

 private:
  float angle_ = 0;
};
