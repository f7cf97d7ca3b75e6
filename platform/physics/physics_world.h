// The Bullet dynamics world behind the physics components. One per engine,
// created on first use and stepped by the frame loop: every fixed step first
// pushes transform changes made by game code into Bullet, steps 0.02 s, writes
// the dynamic bodies' poses back and records which colliders overlap which
// triggers; the entries found are delivered once per frame after the steps.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace eng {

namespace physics_detail {

// One Bullet collision object: a rigid body with its colliders, a static
// collider, or a trigger collider.
struct Body {
  enum class Kind { Rigid, Static, Trigger };
  Kind kind = Kind::Static;
  GameObject* owner = nullptr;  // whose transform the object follows
  Rigidbody* rb = nullptr;      // Rigid: the component; Trigger: the body it rides on (may be null)
  std::vector<Collider*> colliders;  // Rigid: members; Static/Trigger: exactly one
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  bool compound = false;
  bool inWorld = false;
  bool shapeDirty = true;
  uint64_t seenVersion = 0;
  int layer = 0;
  Vec3 builtScale{1, 1, 1};
  // Pose before the last step, for interpolated bodies.
  btTransform prevPose = btTransform::getIdentity();
  bool hasPrev = false;
  // Kinematic targets set by MovePosition / MoveRotation.
  bool hasTargetPos = false, hasTargetRot = false;
  Vec3 targetPos{0, 0, 0};
  Quat targetRot{1, 0, 0, 0};

  bool isMoving() const;  // dynamic or kinematic
  btRigidBody* rigid() const { return kind == Kind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

}  // namespace physics_detail

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the current engine, or null.
  static PhysicsWorld* Get();
  // The world of the current engine, created (and owned by the engine) when missing.
  static PhysicsWorld* Ensure();

  void FixedStep(float dt) override;
  void AfterFixed() override;

  btDiscreteDynamicsWorld* dynamicsWorld() { return world_.get(); }
  // Brings Bullet up to date with the components and their transforms.
  void Sync();
  uint64_t stepCount() const { return steps_; }
  // Wall time spent inside Bullet's stepSimulation so far (seconds), for
  // profiling the frame against the physics it carries.
  double simulationSeconds() const { return simulationSeconds_; }

  // Per-step work riding on a rigid body (vehicles): in the Bullet world while
  // the body is.
  void AddAction(Rigidbody* rb, btActionInterface* action);
  void RemoveAction(btActionInterface* action);

  // Ray query for vehicle wheels and the like: ignores triggers, the given
  // object and layers that do not collide with `layer`.
  const btCollisionObject* CastSolidRay(const btVector3& from, const btVector3& to, int layer,
                                        const btCollisionObject* ignore, btVector3& point,
                                        btVector3& normal, float& fraction);

  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool hitTriggers,
               std::vector<RaycastHit>* all, RaycastHit* closest);

  // Sphere queries and contacts (queries.cpp).
  bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, uint32_t mask,
                  bool hitTriggers, std::vector<RaycastHit>* all, RaycastHit* closest);
  void OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool hitTriggers, std::vector<Collider*>& out);
  void ContactsOf(Rigidbody* rb, std::vector<ContactPoint>& out);

  // Component registration.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddRigidbody(Rigidbody* rb);
  void RemoveRigidbody(Rigidbody* rb);
  void RigidbodyChanged(Rigidbody* rb);
  void ForgetRigidbody(Rigidbody* rb);  // the component is going away
  void SettingsChanged();  // layer matrix or gravity
  physics_detail::Body* BodyOf(Rigidbody* rb);

  // Is the pair allowed to interact at all (layers, static pairs, own parts)?
  bool PairAllowed(const physics_detail::Body* a, const physics_detail::Body* b) const;

 private:
  using Body = physics_detail::Body;
  struct TriggerPair {
    Collider* trigger;
    Collider* other;
    bool operator<(const TriggerPair& o) const {
      return trigger != o.trigger ? trigger < o.trigger : other < o.other;
    }
  };
  struct PendingEnter {
    Ref<Collider> trigger;
    Ref<Collider> other;
  };
  struct ActionEntry {
    Rigidbody* rb;
    btActionInterface* action;
    bool inWorld;
  };

  void Restructure();
  Body* NewBody();
  void DeleteBody(Body* b);
  void DetachCollider(Collider* c);
  void BuildShape(Body* b);
  void AddToWorld(Body* b);
  void RemoveFromWorld(Body* b);
  void SyncPose(Body* b);
  void WriteBack();
  void Interpolate();
  void CollectTriggers();
  void Deliver(Collider* self, Collider* other);
  void RefreshActions();
  void PurgePairsOf(Collider* c);
  Collider* ColliderAt(const Body* b, int childIndex) const;
  // A query's hit on one collider of a body.
  RaycastHit MakeHit(const Body* b, int childIndex, float distance, const Vec3& point, btVector3 normal) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<Collider*> colliders_;  // registered
  std::vector<Rigidbody*> rigidbodies_;
  std::vector<ActionEntry> actions_;
  bool structureDirty_ = false;
  bool rigidSetChanged_ = false;
  bool aabbsStale_ = false;
  bool settingsDirty_ = false;
  uint64_t steps_ = 0;
  double simulationSeconds_ = 0;
  uint64_t interpolatedAtStep_ = ~0ull;
  double interpolatedAlpha_ = -1;

  std::set<TriggerPair> overlapping_;
  std::vector<PendingEnter> pending_;
  Engine* engine_ = nullptr;
};

}  // namespace eng
