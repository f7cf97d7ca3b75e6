/*
 * Awake settles the target and marker, Update copies the target's position and yaw to the marker
 * as the flags ask, and OnDisable destroys the marker.
 */
#include "controls/MiniMapItem.h"

#include "controls/MiniMapBehavior.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"

void MiniMapItem::Awake() {
  if (created_) return;
  created_ = true;
  if (FollowThisTranform && !Target) Target.reset(gameObject());
  if (RepresentativeTemplate) {
    eng::Transform* t = Target ? Target->transform() : transform();
    RepresentativeInst.reset(eng::Instantiate(RepresentativeTemplate, t->position(), t->rotation()));
  } else {
    RepresentativeInst.reset(gameObject());
  }
  // The map view must have woken before the player's item, since the target is handed over only
  // here.
  if (IsPlayer)
    if (MiniMapBehavior* view = MiniMapBehavior::instance())
      view->AssignTarget(Target ? Target->transform() : nullptr);
}

void MiniMapItem::Update() {
  eng::GameObject* target = Target.get();
  eng::GameObject* marker = RepresentativeInst.get();
  if (!target || !marker) return;
  eng::Transform* t = target->transform();
  if (FollowPosition) marker->transform()->setPosition(t->position());
  if (FollowRotation) {
    // Only yaw comes from the target: yaw 30 with an offset of 90 gives 120, while pitch and roll
    // are this item's own.
    eng::Vec3 own = transform()->eulerAngles();
    marker->transform()->setEulerAngles({own.x, t->eulerAngles().y + AngleOffset.y, own.z});
  }
}

void MiniMapItem::OnDisable() {
  if (eng::GameObject* marker = RepresentativeInst.get()) eng::Destroy(marker);
}
