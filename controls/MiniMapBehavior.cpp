/*
 * Moves the view over its target each frame, keeping its own height; without a target it stays
 * put.
 */
#include "controls/MiniMapBehavior.h"

#include "platform/engine/gameobject.h"

MiniMapBehavior* MiniMapBehavior::instance() { return instance_.get(); }

void MiniMapBehavior::Awake() { instance_.reset(this); }

void MiniMapBehavior::AssignTarget(eng::Transform* t) { Target.reset(t ? t->gameObject() : nullptr); }

void MiniMapBehavior::Update() {
  eng::GameObject* g = Target.get();
  if (!g) return;
  eng::Transform* t = g->transform();
  if (FollowTargetPosition) {
    eng::Vec3 p = t->position();
    eng::Vec3 own = transform()->position();
    transform()->setPosition({p.x, own.y, p.z});
  }
  // Pitch 90 looks straight down; a target yaw of 30 gives the view a yaw of 120.
  if (FollowTargetRotation) transform()->setEulerAngles({90.f, t->eulerAngles().y + 90.f, 0.f});
}
