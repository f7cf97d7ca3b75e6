/*
 * Kick sets a strength and a time left, LateUpdate turns them into an offset and a roll added to
 * the transform, and Undo takes exactly those two off again. applied_ keeps Undo from subtracting
 * twice, so Update, LateUpdate and OnDisable can each call it first.
 */
#include "game/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"

void CameraShake::Kick(float strength) {
  strength = std::clamp(strength, 0.f, 1.f);
  if (strength <= 0) return;
  // A kick during a shake keeps the stronger of the new one and what is left of the old: strength
  // 1 with half its time gone counts as 0.5, so a new 0.3 restarts the time at 0.5.
  strength_ = std::max(strength_ * (left_ / duration), strength);
  left_ = duration;
}

float CameraShake::StrengthForImpact(float impactSpeed) { return std::clamp(impactSpeed / 5.f, 0.2f, 1.f); }

void CameraShake::Undo() {
  if (!applied_) return;
  eng::Transform* t = transform();
  t->setPosition(t->position() - offset_);
  t->setRotation(t->rotation() * glm::inverse(tilt_));
  applied_ = false;
}

void CameraShake::Update() { Undo(); }

void CameraShake::OnDisable() {
  Undo();
  left_ = 0;
}

void CameraShake::LateUpdate() {
  Undo();
  if (left_ <= 0) return;
  const float dt = eng::Time::deltaTime();
  left_ = std::max(0.f, left_ - dt);
  phase_ += dt;
  // Two quick wobbles at odd rates, dying away.
  const float k = strength_ * (left_ / duration) * (left_ / duration);
  const float a = phase_ * 38.f, b = phase_ * 29.f;
  eng::Transform* t = transform();
  offset_ = (t->right() * std::sin(a) + t->up() * std::sin(b + 1.3f) * 0.7f) * (amplitude * k);
  tilt_ = eng::math::Euler(0, 0, std::sin(b * 1.2f) * tiltDegrees * k);
  t->setPosition(t->position() + offset_);
  t->setRotation(t->rotation() * tilt_);
  applied_ = true;
  if (left_ <= 0) strength_ = 0;
}
