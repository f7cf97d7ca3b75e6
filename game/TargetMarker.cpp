/*
 * Sets the height afresh on each update from the resting height saved in Start plus a sine, so the
 * bobbing does not drift.
 */
#include "game/TargetMarker.h"

#include <cmath>

#include "platform/engine/time.h"

void TargetMarker::Start() { baseY_ = transform()->localPosition().y; }

void TargetMarker::Update() {
  float dt = eng::Time::deltaTime();
  phase_ += dt * bobPerSecond * 6.2831853f;
  eng::Vec3 p = transform()->localPosition();
  p.y = baseY_ + bobHeight * std::sin(phase_);
  transform()->setLocalPosition(p);
  transform()->Rotate({0, spinDegreesPerSecond * dt, 0});
}
