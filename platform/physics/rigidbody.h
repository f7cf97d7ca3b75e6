// Rigid bodies: dynamic (simulated), kinematic (moved by game code, pushes
// dynamic bodies) or static. The body's colliders are those on its object and
// on child objects up to the next Rigidbody.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class btRigidBody;

namespace eng {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
 public:
  enum class Type { Dynamic, Kinematic, Static };

  ~Rigidbody() override;

  Type type() const { return type_; }
  void setType(Type t);
  bool isKinematic() const { return type_ == Type::Kinematic; }
  void setIsKinematic(bool k) { setType(k ? Type::Kinematic : Type::Dynamic); }
  float mass() const { return mass_; }
  void setMass(float m);
  // Linear and angular velocity damping per second (0 = none).
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g);
  // Centre of mass in the object's own space.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const Vec3& c);
  // Per-axis multipliers (0 freezes an axis), world space.
  void setLinearFactor(const Vec3& f);
  void setAngularFactor(const Vec3& f);
  // Whether the body may fall asleep when resting.
  void setAllowSleep(bool s);
  // Shows the body between its last two steps each frame, so it moves
  // smoothly when frames and steps do not line up (the transform then trails
  // the simulation by less than one step).
  bool interpolate() const { return interpolate_; }
  void setInterpolate(bool i) { interpolate_ = i; }

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const Vec3& w);
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);

  // Kinematic bodies: move over the next step, so pushed bodies see the motion.
  // (Setting the transform instead teleports.)
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // The Bullet body, built on demand; null while not enabled in a world.
  btRigidBody* bulletBody();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Body;
  void Changed();

  Type type_ = Type::Dynamic;
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool allowSleep_ = true;
  bool interpolate_ = false;
  Vec3 centerOfMass_{0, 0, 0};
  Vec3 linearFactor_{1, 1, 1};
  Vec3 angularFactor_{1, 1, 1};
  Vec3 pendingVelocity_{0, 0, 0};
  Vec3 pendingAngular_{0, 0, 0};

  physics_detail::Body* body_ = nullptr;
  bool registered_ = false;
};

}  // namespace eng
