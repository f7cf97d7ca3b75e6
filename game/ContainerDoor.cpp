/*
 * Update steps the angle towards the animator's wish and leaves the transform alone once it is
 * reached; without an animator nothing moves.
 */
#include "game/ContainerDoor.h"

#include "platform/engine/time.h"

void ContainerDoor::Awake() {
  if (!animator) animator.reset(GetComponent<eng::Animator>());
}

void ContainerDoor::Update() {
  if (!animator) return;
  float want = animator->GetBool("Door") ? openAngle : 0.f;
  if (want == angle_) return;
  angle_ = eng::math::MoveTowards(angle_, want, degreesPerSecond * eng::Time::deltaTime());
  transform()->setLocalRotation(glm::angleAxis(angle_ * eng::math::kDeg2Rad, glm::normalize(axis)));
}
