// Colliders: the shapes scene objects collide and are ray cast with. A collider
// on an object with a Rigidbody (or below one) becomes part of that body's
// compound shape; without one it is static. Trigger colliders never push
// anything; they report entering colliders through OnTriggerEnter instead.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class btCollisionShape;

namespace eng {

class Rigidbody;
class PhysicsWorld;

namespace physics_detail {
struct Body;
}

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool t);
  // Offset of the shape in the object's own space.
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float friction() const { return friction_; }
  void setFriction(float f);
  float restitution() const { return restitution_; }
  void setRestitution(float r);

  // The body this collider moves with (enabled Rigidbody on this object or above).
  Rigidbody* attachedRigidbody() const;

  // World-space box around the shape (infinite planes give a large box).
  void GetWorldBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // A new Bullet shape for the given absolute object scale; `offset` (world
  // units along the object's axes) moves it from the collider's centre.
  virtual btCollisionShape* CreateShape(const Vec3& scale, Vec3& offset) const = 0;
  // Static-only shapes (infinite planes) cannot join moving bodies.
  virtual bool staticOnly() const { return false; }
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Body;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  float friction_ = 0.6f;
  float restitution_ = 0.f;
  // Bookkeeping of the world.
  physics_detail::Body* body_ = nullptr;
  int childIndex_ = -1;
  bool registered_ = false;
  bool dirty_ = false;
  uint64_t relVersion_ = 0;  // transform version relative to the owning body
};

// Axis-aligned box in the object's space.
class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);

 protected:
  btCollisionShape* CreateShape(const Vec3& scale, Vec3& offset) const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);

 protected:
  btCollisionShape* CreateShape(const Vec3& scale, Vec3& offset) const override;

 private:
  float radius_ = 0.5f;
};

// Ground plane facing the object's up axis. With a zero size it is infinite
// (static only); with a size it is a finite slab of that extent whose top face
// is the plane, usable on moving bodies too.
class PlaneCollider : public Collider {
 public:
  Vec2 size() const { return size_; }
  void setSize(const Vec2& s);

 protected:
  btCollisionShape* CreateShape(const Vec3& scale, Vec3& offset) const override;
  bool staticOnly() const override { return size_.x <= 0 || size_.y <= 0; }

 private:
  Vec2 size_{0, 0};
};

}  // namespace eng
