// Collider components and their Bullet shapes.
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/bt_convert.h"
#include "platform/physics/physics_world.h"

namespace eng {

// Turns collider settings into Bullet shapes and tells the physics world when they change.
// Enabling hands the collider to the world, creating one if needed; disabling and destruction use
// only a world that already exists. Setters store the value, limited where needed, and call
// ShapeChanged, which merely marks the collider; the world calls CreateShape later, when it syncs.
// body_ and childIndex_ are filled in by the world and read here for bounds and the attached body.
Collider::~Collider() {
  if (registered_)
    if (auto* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::Ensure()) w->AddCollider(this);
}

void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

void Collider::ShapeChanged() {
  if (!registered_) return;
  if (auto* w = PhysicsWorld::Get()) w->ColliderChanged(this);
}

void Collider::setIsTrigger(bool t) {
  if (t == isTrigger_) return;
  isTrigger_ = t;
  ShapeChanged();
}
void Collider::setCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}
void Collider::setFriction(float f) {
  friction_ = std::max(0.f, f);
  ShapeChanged();
}
void Collider::setRestitution(float r) {
  restitution_ = std::clamp(r, 0.f, 1.f);
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // The world's choice wins once a body is assigned; the walk up the parents serves a collider
  // that is disabled or not yet synced.
  if (body_) return body_->rb;
  for (const Transform* t = transform(); t; t = t->parent())
    for (auto* rb : t->gameObject()->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::GetWorldBounds(Vec3& mn, Vec3& mx) const {
  // Without a world or a built shape the result stays a zero-size box at the object's position.
  mn = mx = transform()->position();
  auto* w = PhysicsWorld::Get();
  if (!w || !registered_) return;
  w->Sync();
  if (!body_ || !body_->object) return;
  btVector3 a, b;
  const btTransform& ot = body_->object->getWorldTransform();
  if (body_->compound && childIndex_ >= 0) {
    auto* cs = static_cast<btCompoundShape*>(body_->shape.get());
    if (childIndex_ >= cs->getNumChildShapes()) return;
    cs->getChildShape(childIndex_)->getAabb(ot * cs->getChildTransform(childIndex_), a, b);
  } else {
    body_->shape->getAabb(ot, a, b);
  }
  mn = bt::V(a);
  mx = bt::V(b);
}

void BoxCollider::setSize(const Vec3& s) {
  size_ = glm::abs(s);
  ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale, Vec3&) const {
  // Half extents: size (2, 2, 2) at scale (1, 3, 1) gives (1, 3, 1).
  Vec3 h = glm::max(size_ * scale * 0.5f, Vec3(1e-3f));
  auto* s = new btBoxShape(bt::V(h));
  // Thin boxes keep a margin small against their size, so they stay flat.
  float m = std::min({0.04f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f});
  s->setMargin(std::max(m, 1e-4f));
  return s;
}

void SphereCollider::setRadius(float r) {
  radius_ = std::max(0.f, r);
  ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale, Vec3&) const {
  // A Bullet sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 1)
  // gives 1.
  float k = std::max({scale.x, scale.y, scale.z});
  return new btSphereShape(std::max(radius_ * k, 1e-3f));
}

void PlaneCollider::setSize(const Vec2& s) {
  size_ = glm::abs(s);
  ShapeChanged();
}

btCollisionShape* PlaneCollider::CreateShape(const Vec3& scale, Vec3& offset) const {
  if (size_.x <= 0 || size_.y <= 0) return new btStaticPlaneShape(btVector3(0, 1, 0), 0);
  // A slab whose top face is the plane, 0.2 thick below the surface.
  offset = Vec3(0, -0.1f, 0);
  // size_.y runs along z: size (10, 4) at scale 1 gives half extents (5, 0.1, 2).
  return new btBoxShape(btVector3(size_.x * scale.x * 0.5f, 0.1f, size_.y * scale.z * 0.5f));
}

}  // namespace eng
