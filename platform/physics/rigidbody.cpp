// Rigidbody component: settings kept here, the simulation in the world.
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/physics/bt_convert.h"
#include "platform/physics/physics_world.h"

namespace eng {

namespace {
// Stores a rigid body's settings and passes commands on to the Bullet body that the physics world
// keeps for it. Setters save the value and then notify the world through Changed. Commands such as
// forces and velocity changes go through bulletBody, which syncs the world first and yields null
// unless the component is registered and its body is in the world. Plain reads skip the sync and
// use the live body directly, with the pending velocities as fallback.
btRigidBody* Live(const Rigidbody* rb, physics_detail::Body* b) {
  return (b && b->inWorld) ? b->rigid() : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Get is used rather than Ensure so that tearing down a component never creates a world.
  if (auto* w = PhysicsWorld::Get()) w->ForgetRigidbody(this);
}

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::Ensure()) w->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
  if (auto* w = PhysicsWorld::Get()) w->RemoveRigidbody(this);
}

void Rigidbody::Changed() {
  // Without a world there is nothing to notify; the new value simply stays in its field.
  if (auto* w = PhysicsWorld::Get()) w->RigidbodyChanged(this);
}

void Rigidbody::setType(Type t) {
  if (t == type_) return;
  type_ = t;
  Changed();
}
void Rigidbody::setMass(float m) {
  // Bullet treats zero mass as a static body, so a mass of 0 or below is raised to 0.0001.
  mass_ = std::max(m, 1e-4f);
  Changed();
}
void Rigidbody::setDrag(float d) {
  drag_ = std::max(0.f, d);
  Changed();
}
void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = std::max(0.f, d);
  Changed();
}
void Rigidbody::setUseGravity(bool g) {
  if (g == useGravity_) return;
  useGravity_ = g;
  Changed();
}
void Rigidbody::setCenterOfMass(const Vec3& c) {
  centerOfMass_ = c;
  Changed();
}
void Rigidbody::setLinearFactor(const Vec3& f) {
  linearFactor_ = f;
  Changed();
}
void Rigidbody::setAngularFactor(const Vec3& f) {
  angularFactor_ = f;
  Changed();
}
void Rigidbody::setAllowSleep(bool s) {
  allowSleep_ = s;
  Changed();
}

btRigidBody* Rigidbody::bulletBody() {
  auto* w = PhysicsWorld::Get();
  if (!w || !registered_) return nullptr;
  // Syncing comes before body_ is read, so that outstanding component changes reach Bullet before
  // the caller touches the body.
  w->Sync();
  return Live(this, body_);
}

Vec3 Rigidbody::velocity() const {
  if (auto* b = Live(this, body_)) return bt::V(b->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  // Stored even when there is no live body, so velocity() can still return it.
  pendingVelocity_ = v;
  if (auto* b = const_cast<Rigidbody*>(this)->bulletBody()) {
    b->setLinearVelocity(bt::V(v));
    // A sleeping body is not moved by Bullet, so a nonzero velocity has to wake it; setting zero
    // leaves a sleeper asleep.
    if (glm::length(v) > 0) b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (auto* b = Live(this, body_)) return bt::V(b->getAngularVelocity());
  return pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  pendingAngular_ = w;
  if (auto* b = bulletBody()) {
    b->setAngularVelocity(bt::V(w));
    if (glm::length(w) > 0) b->activate(true);
  }
}

// Adds the spin's share at the point to the linear velocity, using the offset from the centre of
// mass. Spinning at (0, 2, 0), a point offset by (1, 0, 0) gains (0, 0, -2). Without a live body
// only the pending linear velocity is returned.
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (auto* b = Live(this, body_))
    return bt::V(b->getVelocityInLocalPoint(bt::V(p) - b->getCenterOfMassPosition()));
  return pendingVelocity_;
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  btRigidBody* b = bulletBody();
  if (!b || type_ != Type::Dynamic) return;
  b->activate(true);
  // Forces accumulate until the step, while impulses change the velocity at once. Bullet divides
  // both by mass, so the two mass-independent modes multiply by it first: with mass 4, a
  // VelocityChange of 3 becomes an impulse of 12 and adds 3 to the velocity, given a linear factor
  // of one.
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(bt::V(f)); break;
    case ForceMode::Acceleration: b->applyCentralForce(bt::V(f * mass_)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(bt::V(f)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(bt::V(f * mass_)); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  btRigidBody* b = bulletBody();
  if (!b || type_ != Type::Dynamic) return;
  b->activate(true);
  // Bullet expects the lever arm from the centre of mass in world axes. A force (0, 10, 0) applied
  // at offset (2, 0, 0) also yields a torque of (0, 0, 20).
  btVector3 rel = bt::V(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(bt::V(f), rel); break;
    case ForceMode::Acceleration: b->applyForce(bt::V(f * mass_), rel); break;
    case ForceMode::Impulse: b->applyImpulse(bt::V(f), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(bt::V(f * mass_), rel); break;
  }
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  btRigidBody* b = bulletBody();
  if (!b || type_ != Type::Dynamic) return;
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: b->applyTorque(bt::V(t)); break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: b->applyTorqueImpulse(bt::V(t)); break;
  }
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!bulletBody() || !body_) return;
  // Bodies that are not kinematic are moved at once through their transform; a kinematic one only
  // records a target, and a later call before it is used replaces it.
  if (type_ != Type::Kinematic) {
    transform()->setPosition(p);
    return;
  }
  body_->hasTargetPos = true;
  body_->targetPos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!bulletBody() || !body_) return;
  if (type_ != Type::Kinematic) {
    transform()->setRotation(q);
    return;
  }
  body_->hasTargetRot = true;
  // Normalized because only a unit quaternion is a pure rotation.
  body_->targetRot = glm::normalize(q);
}

bool Rigidbody::IsSleeping() const {
  auto* b = Live(this, body_);
  // Kinematic and static bodies, and bodies outside the world, report false.
  return b && type_ == Type::Dynamic && !b->isActive();
}

void Rigidbody::Sleep() {
  if (auto* b = bulletBody()) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // When sleeping is not allowed the body is only stopped and stays active.
    if (allowSleep_) b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (auto* b = bulletBody()) b->activate(true);
}

}  // namespace eng
