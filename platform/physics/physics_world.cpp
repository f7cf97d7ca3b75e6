// The Bullet world behind the physics components.
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/engine/log.h"
#include "platform/physics/bt_convert.h"

namespace eng {

namespace physics_settings {
// Shared with physics.cpp.
uint32_t CollisionMask(int layer);
Vec3 Gravity();
}  // namespace physics_settings

using physics_detail::Body;

namespace {

// The world constructed last, not owned here. Get hands it out only while its engine is the
// current one.
PhysicsWorld* g_world = nullptr;

// BuildShape sets the user pointer before the object enters the world. The filters and callbacks
// skip an object that has none.
Body* BodyFromObject(const btCollisionObject* o) { return o ? static_cast<Body*>(o->getUserPointer()) : nullptr; }

// A rotation and its negated quaternion are the same, hence the absolute value of w, which is 1
// for no rotation. The origin limit is squared: 1e-10 means a length of 1e-5.
bool NearIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(t.getRotation().w()) - 1.f) < 1e-6f;
}

// Nearest enabled Rigidbody on the object or above it.
Rigidbody* NearestBody(const Collider* c) {
  // Looks at the scene and not at body_, because Restructure and SyncPose use the answer to find
  // out whether body_ is still right.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    for (auto* rb : t->gameObject()->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

// Bullet asks this before it stores a broadphase pair and does not ask again for a pair it already
// holds. A new layer or collision matrix therefore takes effect by removing the body and adding it
// back, which drops its pairs.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(PhysicsWorld* w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = BodyFromObject(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = BodyFromObject(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && w_->PairAllowed(a, b);
  }

 private:
  PhysicsWorld* w_;
};

}  // namespace

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

// Kinematic bodies count as moving. A trigger body takes the answer from the Rigidbody it rides
// on, and one without a Rigidbody is not moving.
bool Body::isMoving() const {
  if (!rb) return false;
  return rb->type() != Rigidbody::Type::Static;
}

// The Bullet world keeps plain pointers to the parts made before it, so they must exist first and
// outlive it. The pair filter is installed before any body is added, so no pair gets past it.
PhysicsWorld::PhysicsWorld() {
  engine_ = Engine::current();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  filter_ = std::make_unique<LayerFilter>(this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(bt::V(physics_settings::Gravity()));
  // Bullet then refreshes bounding boxes only for active objects during a step. Sleeping and
  // static ones that are moved by hand need the explicit updateSingleAabb in SyncPose.
  world_->setForceUpdateAllAabbs(false);
  g_world = this;
}

// Components can outlive the world, so each one's link to it is cleared: with registered_ false a
// later destructor or OnDisable does nothing here. Actions and bodies leave the Bullet world
// before the objects are freed, since it holds plain pointers to them.
PhysicsWorld::~PhysicsWorld() {
  for (auto& a : actions_)
    if (a.inWorld) world_->removeAction(a.action);
  actions_.clear();
  for (auto* c : colliders_) {
    c->body_ = nullptr;
    c->registered_ = false;
  }
  for (auto& b : bodies_) {
    RemoveFromWorld(b.get());
    if (b->rb) b->rb->body_ = nullptr;
    for (auto* c : b->colliders) c->body_ = nullptr;
  }
  for (auto* rb : rigidbodies_) rb->registered_ = false;
  bodies_.clear();
  // A newer world may have taken the slot already; then it must stay.
  if (g_world == this) g_world = nullptr;
}

// A world that belongs to another engine counts as no world.
PhysicsWorld* PhysicsWorld::Get() {
  if (g_world && g_world->engine_ == Engine::current()) return g_world;
  return nullptr;
}

// The new world is handed to the engine to own, and its constructor stores it in g_world, so the
// next Get finds it. Null when no engine is current.
PhysicsWorld* PhysicsWorld::Ensure() {
  if (auto* w = Get()) return w;
  Engine* e = Engine::current();
  if (!e) return nullptr;
  return e->Own<PhysicsWorld>();
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->registered_) return;
  // Nothing is built yet. The flags make the next Sync find a body for the collider, so adding
  // many colliders in a row costs one restructuring.
  c->registered_ = true;
  c->dirty_ = true;
  colliders_.push_back(c);
  structureDirty_ = true;
}

// Takes effect at once, unlike adding, because the collider may be about to be destroyed and no
// body may keep a pointer to it.
void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->registered_) return;
  DetachCollider(c);
  // Forgetting its overlaps also means that a collider enabled again inside a trigger counts as
  // entering anew.
  PurgePairsOf(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  c->registered_ = false;
  c->dirty_ = false;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (!c->registered_) return;
  c->dirty_ = true;
  structureDirty_ = true;
}

void PhysicsWorld::AddRigidbody(Rigidbody* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  rigidbodies_.push_back(rb);
  // A new Rigidbody can take over colliders that were static until now, so rigidSetChanged_ makes
  // Restructure check every collider and not just the dirty ones.
  structureDirty_ = rigidSetChanged_ = true;
}

// Used for a component that may come back: its Body stays in bodies_ and rb->body_ stays set, only
// out of the Bullet world. When it is registered again, BuildShape finds the old btRigidBody and
// carries its velocity on. ForgetRigidbody is the final form.
void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
  if (!rb->registered_) return;
  rb->registered_ = false;
  rigidbodies_.erase(std::remove(rigidbodies_.begin(), rigidbodies_.end(), rb), rigidbodies_.end());
  if (Body* b = rb->body_) {
    RemoveFromWorld(b);
    // Its colliders find their new home at the next sync.
    for (auto* c : b->colliders) {
      c->body_ = nullptr;
      c->dirty_ = true;
    }
    b->colliders.clear();
    b->shapeDirty = true;
  }
  // Triggers riding on it are re-homed too.
  for (auto& ob : bodies_)
    if (ob->kind == Body::Kind::Trigger && ob->rb == rb) {
      // Cleared now, so that the trigger's body does not point at a Rigidbody that may be freed
      // before the next sync.
      ob->rb = nullptr;
      for (auto* c : ob->colliders) c->dirty_ = true;
    }
  structureDirty_ = rigidSetChanged_ = true;
}

// RemoveRigidbody must come first, as it sends the colliders off to new homes; the Body it leaves
// behind is deleted here. Actions stay listed with a null rb, which keeps RefreshActions from
// adding them again, until RemoveAction takes them out.
void PhysicsWorld::ForgetRigidbody(Rigidbody* rb) {
  RemoveRigidbody(rb);
  for (auto& a : actions_)
    if (a.rb == rb) {
      if (a.inWorld) world_->removeAction(a.action);
      a.inWorld = false;
      a.rb = nullptr;
    }
  if (Body* b = rb->body_) {
    rb->body_ = nullptr;
    DeleteBody(b);
  }
}

void PhysicsWorld::RigidbodyChanged(Rigidbody* rb) {
  if (Body* b = rb->body_) b->shapeDirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::SettingsChanged() { settingsDirty_ = true; }

// The sync gives a newly added Rigidbody its body first. The result is null for one that was never
// registered.
Body* PhysicsWorld::BodyOf(Rigidbody* rb) {
  Sync();
  return rb->body_;
}

// ---- bodies ----

Body* PhysicsWorld::NewBody() {
  bodies_.push_back(std::make_unique<Body>());
  return bodies_.back().get();
}

// The Bullet object leaves the world before the unique_ptr frees it. Colliders that already belong
// to another body keep their link.
void PhysicsWorld::DeleteBody(Body* b) {
  RemoveFromWorld(b);
  for (auto* c : b->colliders)
    if (c->body_ == b) c->body_ = nullptr;
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](auto& p) { return p.get() == b; });
  if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::DetachCollider(Collider* c) {
  Body* b = c->body_;
  c->body_ = nullptr;
  c->childIndex_ = -1;
  if (!b) return;
  // A rigid body is shared, so it only loses this collider and is rebuilt later. Static and
  // trigger bodies hold exactly one collider and go away with it.
  if (b->kind == Body::Kind::Rigid) {
    b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), c), b->colliders.end());
    b->shapeDirty = true;
    structureDirty_ = true;
  } else {
    DeleteBody(b);
  }
}

void PhysicsWorld::RemoveFromWorld(Body* b) {
  if (!b->inWorld) return;
  if (b->kind == Body::Kind::Rigid) {
    // Actions of this body must not run while it is out of the world. RefreshActions puts them
    // back, so whoever removes and re-adds a body calls it afterwards.
    for (auto& a : actions_)
      if (a.rb == b->rb && a.inWorld) {
        world_->removeAction(a.action);
        a.inWorld = false;
      }
    world_->removeRigidBody(b->rigid());
  } else {
    world_->removeCollisionObject(b->object.get());
  }
  b->inWorld = false;
}

void PhysicsWorld::AddToWorld(Body* b) {
  if (b->inWorld || !b->object) return;
  // Remembered because pair filtering uses this copy; SyncPose compares it with the object's
  // present layer to notice a change.
  b->layer = b->owner->layer();
  if (b->kind == Body::Kind::Rigid) {
    world_->addRigidBody(b->rigid());
    // Adding a body to a Bullet world can give it the world's gravity, so a body without gravity
    // is set back to zero after the add.
    if (!b->rb->useGravity()) b->rigid()->setGravity(btVector3(0, 0, 0));
  } else {
    world_->addCollisionObject(b->object.get());
  }
  b->inWorld = true;
}

// Makes the shape and Bullet object of a body anew from its colliders, at the present pose and
// scale of its owner. The body is taken out first and added back at the end: Bullet sorts bodies
// into static and non-static when they are added, and pairs and contacts made with the old shape
// must go. An existing btRigidBody is reused, so its velocity survives a change of shape or mass.
void PhysicsWorld::BuildShape(Body* b) {
  const bool wasIn = b->inWorld;
  RemoveFromWorld(b);
  Transform* ot = b->owner->transform();
  Vec3 com = b->kind == Body::Kind::Rigid ? b->rb->centerOfMass() : Vec3(0);
  // Bullet places a body by its centre of mass, so the frame's origin is that point and not the
  // object's own position.
  Vec3 framePos = ot->TransformPoint(com);
  Quat frameRot = ot->rotation();
  btTransform frame = bt::T(framePos, frameRot);
  btTransform frameInv = frame.inverse();
  const bool moving = b->isMoving();

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<btTransform> locals;
  for (size_t i = 0; i < b->colliders.size(); ++i) {
    Collider* c = b->colliders[i];
    Vec3 scale = glm::abs(c->transform()->lossyScale());
    btCollisionShape* s = nullptr;
    Vec3 offset(0);
    if (c->staticOnly() && moving) {
      Log::Warning("Physics: an infinite plane on a moving body of '" + b->owner->name() +
                   "' is used as a 1000 x 1000 slab");
      s = new btBoxShape(btVector3(500, 0.1f, 500));
      offset = Vec3(0, -0.1f, 0);
    } else {
      s = c->CreateShape(scale, offset);
    }
    // The centre goes through the full transform, scale included, while the offset is only
    // rotated, because CreateShape gives it in world units.
    Vec3 wp = c->transform()->TransformPoint(c->center()) + c->transform()->rotation() * offset;
    // Child poses are relative to the body frame: with the frame at (0, 1, 0) and a collider at
    // (0, 3, 0), both unrotated, the child sits at (0, 2, 0).
    locals.push_back(frameInv * bt::T(wp, c->transform()->rotation()));
    shapes.emplace_back(s);
    c->childIndex_ = int(i);
    // SyncPose compares this difference later. If the body's version was 10 and the collider's 14,
    // it stores 4; a later 15 and 11 still match, but 16 and 11 give 5 and force a rebuild.
    c->relVersion_ = c->transform()->version() - ot->version();
  }

  std::unique_ptr<btCollisionShape> top;
  bool compound = false;
  if (shapes.empty()) {
    top = std::make_unique<btEmptyShape>();
  } else if (shapes.size() == 1 && NearIdentity(locals[0])) {
    // One collider in the body's own frame needs no compound. compound stays false, and from then
    // on child indices are ignored in favour of the first collider.
    top = std::move(shapes[0]);
    shapes.clear();
  } else {
    auto cs = std::make_unique<btCompoundShape>(true, int(shapes.size()));
    // The compound does not own its children, so they are kept alive in childShapes.
    for (size_t i = 0; i < shapes.size(); ++i) cs->addChildShape(locals[i], shapes[i].get());
    top = std::move(cs);
    compound = true;
  }

  // The whole body has one surface, taken from its first collider.
  float friction = b->colliders.empty() ? 0.6f : b->colliders[0]->friction();
  float restitution = b->colliders.empty() ? 0.f : b->colliders[0]->restitution();

  if (b->kind == Body::Kind::Rigid) {
    Rigidbody* rb = b->rb;
    const bool dynamic = rb->type() == Rigidbody::Type::Dynamic;
    // Bullet reads mass 0 as immovable, which is wanted for kinematic and static bodies; a dynamic
    // one therefore gets at least a tiny mass.
    float mass = dynamic ? std::max(rb->mass(), 1e-4f) : 0.f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
      // shapes is also empty after a single shape was moved to top, hence the second test. With no
      // collider at all the inertia is that of a solid sphere of radius 1, 2/5 of the mass: mass 5
      // gives 2 on each axis.
      if (shapes.empty() && b->colliders.empty())
        inertia = btVector3(mass, mass, mass) * 0.4f;
      else
        top->calculateLocalInertia(mass, inertia);
    }
    btRigidBody* body = b->rigid();
    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    if (!body) {
      btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, top.get(), inertia);
      ci.m_startWorldTransform = frame;
      b->object = std::make_unique<btRigidBody>(ci);
      body = b->rigid();
      // A velocity set before the Bullet body existed was kept in the component and is applied
      // now.
      linVel = bt::V(rb->pendingVelocity_);
      angVel = bt::V(rb->pendingAngular_);
    } else {
      linVel = body->getLinearVelocity();
      angVel = body->getAngularVelocity();
      body->setCollisionShape(top.get());
      body->setMassProps(mass, inertia);
      body->setCenterOfMassTransform(frame);
    }
    // Both type flags are cleared and set again from the component, because giving a body mass 0
    // makes Bullet mark it static, even when it is to be kinematic.
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->type() == Rigidbody::Type::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb->type() == Rigidbody::Type::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    body->setCollisionFlags(flags);
    int bflags = body->getFlags();
    if (rb->useGravity()) bflags &= ~BT_DISABLE_WORLD_GRAVITY;
    else bflags |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(bflags);
    // The world-space inertia depends on mass and rotation, both of which may just have changed.
    body->updateInertiaTensor();
    body->setDamping(std::clamp(rb->drag(), 0.f, 1.f), std::clamp(rb->angularDrag(), 0.f, 1.f));
    body->setLinearFactor(bt::V(rb->linearFactor_));
    body->setAngularFactor(bt::V(rb->angularFactor_));
    if (dynamic) {
      body->setLinearVelocity(linVel);
      body->setAngularVelocity(angVel);
      // Forced, because setActivationState would not take a body out of DISABLE_DEACTIVATION.
      body->forceActivationState(rb->allowSleep_ ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      body->activate(true);
    } else if (rb->type() == Rigidbody::Type::Kinematic) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      // A kinematic body has to stay awake: Bullet works out its velocity from its movement only
      // while it is not asleep.
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->forceActivationState(ISLAND_SLEEPING);
    }
    // With both transforms equal, placing the body does not look like movement and gives no
    // velocity.
    body->setInterpolationWorldTransform(frame);
  } else {
    if (!b->object) b->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = b->object.get();
    o->setCollisionShape(top.get());
    o->setWorldTransform(frame);
    o->setInterpolationWorldTransform(frame);
    if (b->kind == Body::Kind::Trigger) {
      // NearCallback recognises triggers by the no-response flag. Staying active keeps a trigger's
      // bounding box up to date in every step.
      o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
      o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->forceActivationState(ISLAND_SLEEPING);
    }
  }
  // Must be set before AddToWorld, since the pair filter turns away objects without a Body.
  b->object->setUserPointer(b);
  b->object->setFriction(friction);
  b->object->setRestitution(restitution);
  // Old shapes go only after the object points at the new ones.
  b->shape = std::move(top);
  b->childShapes = std::move(shapes);
  b->compound = compound;
  b->shapeDirty = false;
  // Records the state this build stands for, so that the next SyncPose sees nothing to do unless
  // the object moves or is scaled again.
  b->seenVersion = ot->version();
  b->builtScale = ot->lossyScale();
  b->hasTargetPos = b->hasTargetRot = false;
  const bool shouldBeIn = b->kind != Body::Kind::Rigid || (b->rb && b->rb->registered_);
  if (shouldBeIn || wasIn) AddToWorld(b);
  // Taking the body out dropped its actions; now that it is back they can run again.
  RefreshActions();
}

// Decides which body each collider belongs to, without building any shape. A trigger gets a body
// of its own even below a Rigidbody, which is then noted in rb; a solid collider joins the nearest
// enabled Rigidbody, or else gets a static body. Bodies whose colliders changed are marked
// shapeDirty for Sync to build.
void PhysicsWorld::Restructure() {
  structureDirty_ = false;
  // Both flags are cleared before the work, so a request made later is not lost.
  const bool all = rigidSetChanged_;
  rigidSetChanged_ = false;

  // Rigid bodies of enabled components exist first, so colliders can join them.
  for (auto* rb : rigidbodies_) {
    if (!rb->body_) {
      Body* b = NewBody();
      b->kind = Body::Kind::Rigid;
      b->owner = rb->gameObject();
      b->rb = rb;
      b->shapeDirty = true;
      rb->body_ = b;
    }
  }

  for (auto* c : colliders_) {
    // As long as the set of Rigidbodies is unchanged, a collider that has a body and is not dirty
    // keeps its home.
    if (!all && !c->dirty_ && c->body_) continue;
    Rigidbody* rb = NearestBody(c);
    Body* cur = c->body_;
    bool ok = false;
    // A dirty collider is moved even if its home is right, since detaching and joining again is
    // what marks the body for a rebuild.
    if (cur && !c->dirty_) {
      if (c->isTrigger())
        ok = cur->kind == Body::Kind::Trigger && cur->rb == rb;
      else if (rb)
        ok = cur->kind == Body::Kind::Rigid && cur == rb->body_;
      else
        ok = cur->kind == Body::Kind::Static;
    }
    if (ok) continue;
    DetachCollider(c);
    c->dirty_ = false;
    if (!c->isTrigger() && rb) {
      Body* b = rb->body_;
      b->colliders.push_back(c);
      b->shapeDirty = true;
      c->body_ = b;
    } else {
      Body* b = NewBody();
      b->kind = c->isTrigger() ? Body::Kind::Trigger : Body::Kind::Static;
      b->owner = c->gameObject();
      b->rb = c->isTrigger() ? rb : nullptr;
      b->colliders.push_back(c);
      b->shapeDirty = true;
      c->body_ = b;
    }
  }
  // Colliders keep their order of registration inside a compound so that
  // child indices are stable.
  for (auto& b : bodies_) {
    if (b->kind != Body::Kind::Rigid || !b->shapeDirty) continue;
    std::stable_sort(b->colliders.begin(), b->colliders.end(), [this](Collider* x, Collider* y) {
      auto ix = std::find(colliders_.begin(), colliders_.end(), x);
      auto iy = std::find(colliders_.begin(), colliders_.end(), y);
      return ix < iy;
    });
  }
}

// Brings every action in line with its body: it runs only while the Rigidbody is registered and
// its body is in the world. It can be called at any time, since inWorld prevents a second add or
// removal.
void PhysicsWorld::RefreshActions() {
  for (auto& a : actions_) {
    bool want = a.rb && a.rb->registered_ && a.rb->body_ && a.rb->body_->inWorld;
    if (want && !a.inWorld) {
      world_->addAction(a.action);
      a.inWorld = true;
    } else if (!want && a.inWorld) {
      world_->removeAction(a.action);
      a.inWorld = false;
    }
  }
}

void PhysicsWorld::AddAction(Rigidbody* rb, btActionInterface* action) {
  for (auto& a : actions_)
    if (a.action == action) return;
  actions_.push_back({rb, action, false});
  // The sync may build the body and refresh the actions itself; the call after it covers a body
  // that needed no rebuild.
  Sync();
  RefreshActions();
}

void PhysicsWorld::RemoveAction(btActionInterface* action) {
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    if (it->action != action) continue;
    if (it->inWorld) world_->removeAction(action);
    actions_.erase(it);
    return;
  }
}

// ---- per step ----

void PhysicsWorld::SyncPose(Body* b) {
  // Carries changes made to the scene object since the last sync over to the Bullet object. Where
  // moving the body is not enough, it only sets a flag: shapeDirty for a new shape,
  // structureDirty_ when a collider may belong to another body.
  Transform* ot = b->owner->transform();
  if (b->owner->layer() != b->layer && b->inWorld) {
    // Pairs are filtered by layer in the broadphase: re-insert to refilter.
    RemoveFromWorld(b);
    AddToWorld(b);
    RefreshActions();
  }
  const uint64_t v = ot->version();
  if (b->kind == Body::Kind::Rigid) {
    for (auto* c : b->colliders)
      if (c->transform()->version() - v != c->relVersion_) {
        // A child moved against its body (or changed parent): rebuild.
        c->dirty_ = NearestBody(c) != b->rb;
        if (c->dirty_) structureDirty_ = true;
        b->shapeDirty = true;
      }
  } else if (v != b->seenVersion && b->kind == Body::Kind::Static && NearestBody(b->colliders[0])) {
    b->colliders[0]->dirty_ = true;
    structureDirty_ = true;
  }
  if (b->shapeDirty) return;  // the rebuild places it
  if (v == b->seenVersion) return;
  // Bullet shapes were built for one scale, so a change such as 2 to 2.5 needs a rebuild, while
  // differences up to 1e-5 pass as rounding.
  b->seenVersion = v;
  Vec3 s = ot->lossyScale();
  if (glm::any(glm::greaterThan(glm::abs(s - b->builtScale), Vec3(1e-5f)))) {
    b->shapeDirty = true;
    return;
  }
  Vec3 com = b->kind == Body::Kind::Rigid ? b->rb->centerOfMass() : Vec3(0);
  btTransform frame = bt::T(ot->TransformPoint(com), ot->rotation());
  if (btRigidBody* body = b->rigid()) {
    // Setting the transform teleports: no velocity is made up from the jump.
    body->setCenterOfMassTransform(frame);
    body->setInterpolationWorldTransform(frame);
    if (b->rb->type() == Rigidbody::Type::Dynamic) body->activate(true);
    // The jump replaces a kinematic move that was still waiting.
    b->hasTargetPos = b->hasTargetRot = false;
  } else {
    b->object->setWorldTransform(frame);
    b->object->setInterpolationWorldTransform(frame);
  }
  // The step refreshes the boxes of active objects only, so the box of a moved static object has
  // to be updated here.
  if (b->inWorld) world_->updateSingleAabb(b->object.get());
  aabbsStale_ = true;
}

// Makes the Bullet world agree with the scene; steps and ray casts start with it. The order
// matters: settings first, then homes and poses until they settle, then shapes, so that a body is
// built once with its final set of colliders, and kinematic targets last, on bodies that exist by
// then.
void PhysicsWorld::Sync() {
  if (settingsDirty_) {
    settingsDirty_ = false;
    world_->setGravity(bt::V(physics_settings::Gravity()));
    // Re-adding makes Bullet filter the pairs by the new matrix, and it hands the new gravity to
    // sleeping bodies too, which setGravity on the world passes over.
    for (auto& b : bodies_) {
      if (!b->inWorld) continue;
      RemoveFromWorld(b.get());
      AddToWorld(b.get());
    }
    RefreshActions();
  }
  // SyncPose can discover that a collider changed its parent, which calls for another Restructure
  // and another look at the poses. The loop normally ends early; three passes are the limit.
  for (int pass = 0; pass < 3; ++pass) {
    if (structureDirty_) Restructure();
    for (size_t i = 0; i < bodies_.size(); ++i) {
      Body* b = bodies_[i].get();
      // The body of a disabled Rigidbody is kept but left alone until the component is registered
      // again.
      if (b->kind == Body::Kind::Rigid && (!b->rb || !b->rb->registered_)) continue;
      SyncPose(b);
    }
    if (!structureDirty_) break;
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Body* b = bodies_[i].get();
    if (!b->shapeDirty) continue;
    if (b->kind == Body::Kind::Rigid && (!b->rb || !b->rb->registered_)) continue;
    BuildShape(b);
    aabbsStale_ = true;
  }
  // Kinematic moves asked for since the last step.
  for (auto& bp : bodies_) {
    Body* b = bp.get();
    // A target may name only a position or only a rotation; the missing half comes from the
    // object's present pose.
    if (!b->hasTargetPos && !b->hasTargetRot) continue;
    btRigidBody* body = b->rigid();
    if (!body) continue;
    btTransform t = body->getWorldTransform();
    Transform* ot = b->owner->transform();
    Vec3 pos = b->hasTargetPos ? b->targetPos : ot->position();
    Quat rot = b->hasTargetRot ? b->targetRot : ot->rotation();
    t = bt::T(pos + rot * b->rb->centerOfMass(), rot);
    body->setWorldTransform(t);  // the interpolation transform keeps the old pose: velocity
  }
}

// Copies the result of a step to the scene objects. Dynamic bodies pass on the simulated pose,
// others the target they were asked to move to, which is then used up.
void PhysicsWorld::WriteBack() {
  for (auto& bp : bodies_) {
    Body* b = bp.get();
    btRigidBody* body = b->rigid();
    if (!body || !b->inWorld) continue;
    Transform* ot = b->owner->transform();
    if (b->rb->type() == Rigidbody::Type::Dynamic) {
      // A sleeping body has not moved, so its object is left untouched and its version does not
      // change.
      if (!body->isActive()) continue;
      const btTransform& t = body->getWorldTransform();
      Quat r = bt::Q(t.getRotation());
      ot->setRotation(r);
      ot->setPosition(bt::V(t.getOrigin()) - r * b->rb->centerOfMass());
      // Takes over the version this write produced; otherwise the next SyncPose would take it for
      // a move by game code and teleport the body.
      b->seenVersion = ot->version();
    } else if (b->hasTargetPos || b->hasTargetRot) {
      if (b->hasTargetRot) ot->setRotation(b->targetRot);
      if (b->hasTargetPos) ot->setPosition(b->targetPos);
      b->hasTargetPos = b->hasTargetRot = false;
      b->seenVersion = ot->version();
    }
  }
}

RaycastHit PhysicsWorld::MakeHit(const Body* b, int childIndex, float distance, const Vec3& point,
                                 btVector3 normal) const {
  RaycastHit out;
  Collider* c = ColliderAt(b, childIndex);
  out.collider = c;
  out.gameObject = c ? c->gameObject() : nullptr;
  out.transform = c ? c->transform() : nullptr;
  out.rigidbody = b->kind == Body::Kind::Rigid ? b->rb : (c ? c->attachedRigidbody() : nullptr);
  out.distance = distance;
  out.point = point;
  // Normalising a zero vector would divide by zero, so it is passed on as it is.
  if (normal.length2() > 0) normal.normalize();
  out.normal = bt::V(normal);
  return out;
}

// The index counts only for a compound; BuildShape adds the children in the order of b->colliders,
// so both share one numbering. Anything else falls back to the first collider.
Collider* PhysicsWorld::ColliderAt(const Body* b, int childIndex) const {
  if (b->colliders.empty()) return nullptr;
  if (b->compound && childIndex >= 0 && childIndex < int(b->colliders.size())) return b->colliders[childIndex];
  return b->colliders[0];
}

// Triggers take no part in contact generation: their overlaps are tested
// afresh every step (stale persistent contacts would keep a body "inside"
// after it was moved away).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Only the trigger object carries this flag, so one of the two having it is enough.
  if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

namespace {

// Gathers the child pairs that really touch, out of the points contactPairTest reports.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* a = nullptr;
  std::vector<std::pair<int, int>> children;  // child index on a, on b
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper*, int, int index1) override {
    // Bullet also reports points that are merely close; a positive distance means there is still a
    // gap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may report the two objects in either order, so the indices are swapped when the first
    // one is not a.
    if (w0->getCollisionObject() == a)
      children.emplace_back(index0, index1);
    else
      children.emplace_back(index1, index0);
    return 0;
  }
};

}  // namespace

// Finds trigger overlaps after a step and queues those that are new. The broadphase pairs, already
// filtered by PairAllowed, are the candidates, and contactPairTest settles which colliders really
// touch. Comparing with the overlaps of the step before makes a collider that stays inside a
// trigger count once.
void PhysicsWorld::CollectTriggers() {
  std::set<TriggerPair> now;
  std::vector<TriggerPair> found;  // in the broadphase's order, which is repeatable
  // Several contact points can name the same two colliders; the set lets only the first through.
  auto add = [&](TriggerPair p) {
    if (now.insert(p).second) found.push_back(p);
  };
  btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    Body* a = BodyFromObject(oa);
    Body* b = BodyFromObject(ob);
    if (!a || !b) continue;
    const bool ta = a->kind == Body::Kind::Trigger, tb = b->kind == Body::Kind::Trigger;
    if (!ta && !tb) continue;
    OverlapCallback cb;
    cb.a = oa;
    world_->contactPairTest(oa, ob, cb);
    for (auto [ia, ib] : cb.children) {
      Collider* ca = ColliderAt(a, ia);
      Collider* cb2 = ColliderAt(b, ib);
      if (!ca || !cb2) continue;
      // Two triggers have no natural order, so the lower id goes first. Otherwise the same pair
      // could turn up reversed in the next step and count as new.
      if (ta && tb)
        add(ca->id() < cb2->id() ? TriggerPair{ca, cb2} : TriggerPair{cb2, ca});
      else if (ta)
        add({ca, cb2});
      else
        add({cb2, ca});
    }
  }
  // Queued as Ref and delivered later, from AfterFixed, because handlers may change the scene and
  // the bodies being walked here.
  for (auto& p : found)
    if (!overlapping_.count(p)) pending_.push_back({Ref<Collider>(p.trigger), Ref<Collider>(p.other)});
  overlapping_ = std::move(now);
}

void PhysicsWorld::PurgePairsOf(Collider* c) {
  for (auto it = overlapping_.begin(); it != overlapping_.end();) {
    if (it->trigger == c || it->other == c)
      it = overlapping_.erase(it);
    else
      ++it;
  }
}

// Runs one step of length dt: scene to Bullet, simulate, Bullet to scene, then triggers. New
// overlaps are only queued, and AfterFixed must follow for them to reach the components.
void PhysicsWorld::FixedStep(float dt) {
  Sync();
  for (auto& bp : bodies_) {
    Body* b = bp.get();
    btRigidBody* body = b->rigid();
    if (!body || !b->inWorld || !b->rb->interpolate()) continue;
    // Taken after Sync, so a teleport is already part of the starting pose and Interpolate does
    // not smear it.
    b->prevPose = body->getWorldTransform();
    b->hasPrev = true;
  }
  const auto t0 = std::chrono::steady_clock::now();
  // With 0 substeps Bullet makes a single step of exactly dt and does no subdividing of its own.
  world_->stepSimulation(dt, 0);
  simulationSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ++steps_;
  // The bodies moved after their boxes were computed, so the next ray cast has to refresh them.
  aabbsStale_ = true;
  WriteBack();
  CollectTriggers();
}

// Calls OnTriggerEnter on the components of self's object and, if it is a different one, of the
// object holding its Rigidbody.
void PhysicsWorld::Deliver(Collider* self, Collider* other) {
  std::vector<GameObject*> receivers{self->gameObject()};
  if (Rigidbody* rb = self->attachedRigidbody())
    if (rb->gameObject() != self->gameObject()) receivers.push_back(rb->gameObject());
  for (GameObject* go : receivers) {
    Ref<GameObject> keep(go);
    // A handler may add or destroy components, so the loop walks a copy of weak-checked references
    // and tests each before calling it.
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& rc : comps) {
      Component* c = rc.get();
      if (!keep || !c || !c->isActiveAndEnabled() || c->destroyPending()) continue;
      // An earlier handler may have disabled or removed the other collider; then nobody else is
      // told about it.
      if (!other->registered_) return;
      c->OnTriggerEnter(*other);
    }
  }
}

// Shows interpolated bodies between their last two poses: x from 2 to 6 at alpha 0.25 gives 3.
// Only the scene object is moved; the Bullet body keeps its simulated pose.
void PhysicsWorld::Interpolate() {
  if (!Engine::current()) return;
  const double alpha = Time::fixedInterpolation();
  // Same step and same alpha would give the same poses again.
  if (steps_ == interpolatedAtStep_ && alpha == interpolatedAlpha_) return;
  interpolatedAtStep_ = steps_;
  interpolatedAlpha_ = alpha;
  for (auto& bp : bodies_) {
    Body* b = bp.get();
    btRigidBody* body = b->rigid();
    if (!body || !b->inWorld || !b->hasPrev || !b->rb->interpolate()) continue;
    if (b->rb->type() != Rigidbody::Type::Dynamic || !body->isActive()) continue;
    Transform* ot = b->owner->transform();
    if (ot->version() != b->seenVersion) continue;  // moved by game code: leave it
    const btTransform& cur = body->getWorldTransform();
    btVector3 p = b->prevPose.getOrigin().lerp(cur.getOrigin(), btScalar(alpha));
    btQuaternion q = b->prevPose.getRotation().slerp(cur.getRotation(), btScalar(alpha));
    Quat r = bt::Q(q);
    ot->setRotation(r);
    ot->setPosition(bt::V(p) - r * b->rb->centerOfMass());
    // Marks the blended pose as known, so that Sync does not push it back into the simulation.
    b->seenVersion = ot->version();
  }
}

void PhysicsWorld::AfterFixed() {
  Interpolate();
  if (pending_.empty()) return;
  // The list is moved out first, so handlers that lead to new events fill a fresh one and do not
  // disturb this loop.
  auto list = std::move(pending_);
  pending_.clear();
  for (auto& e : list) {
    Collider* t = e.trigger.get();
    Collider* o = e.other.get();
    if (!t || !o || !t->registered_ || !o->registered_) continue;
    Deliver(t, o);
    // Looked up again, because the first delivery may have destroyed or disabled either collider.
    t = e.trigger.get();
    o = e.other.get();
    if (!t || !o || !t->registered_ || !o->registered_) continue;
    Deliver(o, t);
  }
}

// ---- queries ----

namespace {

// Collects ray hits, either all of them or just the closest. Unlike pair filtering, which uses the
// layer of the body's owner, the mask is tested against the layer of each collider.
struct QueryCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask = kAllLayers;
  bool triggers = true;
  bool collectAll = false;
  const PhysicsWorld* world = nullptr;
  struct Hit {
    const Body* body;
    int child;
    float fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* b = BodyFromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!b) return false;
    if (b->kind == Body::Kind::Trigger && !triggers) return false;
    // One matching collider lets the whole body through; addSingleResult then sorts out the
    // children that do not match.
    for (auto* c : b->colliders)
      if (mask & LayerMask::Bit(c->gameObject()->layer())) return true;
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Body* b = BodyFromObject(r.m_collisionObject);
    if (!b || b->colliders.empty()) return m_closestHitFraction;
    // For a compound Bullet puts the index of the child that was hit into m_triangleIndex.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const Collider* c = (b->compound && child >= 0 && child < int(b->colliders.size())) ? b->colliders[child]
                                                                                       : b->colliders[0];
    if (!(mask & LayerMask::Bit(c->gameObject()->layer()))) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (collectAll) {
      hits.push_back({b, b->compound ? child : 0, float(r.m_hitFraction), n});
      m_collisionObject = r.m_collisionObject;
      // Returning the unchanged fraction does not shorten the ray, so hits farther away are still
      // reported.
      return m_closestHitFraction;
    }
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Keeps a single entry, replaced whenever a closer hit arrives.
    hits.assign(1, {b, b->compound ? child : 0, float(r.m_hitFraction), n});
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dirIn, float maxDistance, uint32_t mask,
                           bool hitTriggers, std::vector<RaycastHit>* all, RaycastHit* closest) {
  float len = glm::length(dirIn);
  // Written as negated comparisons so that NaN fails them too.
  if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  Vec3 dir = dirIn / len;
  // An infinite distance would make the end point unusable; the ray is cut at 1e6.
  float dist = std::min(maxDistance, 1e6f);
  Sync();
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  btVector3 from = bt::V(origin), to = bt::V(origin + dir * dist);
  QueryCallback cb;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  cb.collectAll = all != nullptr;
  cb.world = this;
  world_->rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  // Nearest first, so the removal of duplicates below keeps the closest hit of each collider.
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
  // One hit per collider (a plane is two triangles to the ray).
  for (size_t i = 0; i < cb.hits.size(); ++i)
    for (size_t j = i + 1; j < cb.hits.size();)
      if (cb.hits[j].body == cb.hits[i].body && cb.hits[j].child == cb.hits[i].child)
        cb.hits.erase(cb.hits.begin() + long(j));
      else
        ++j;
  auto toHit = [&](const QueryCallback::Hit& h) {
    // fraction runs from 0 to 1 along the ray: 0.25 of a 100 unit ray is a distance of 25,
    // whatever the length of the direction passed in.
    return MakeHit(h.body, h.child, h.fraction * dist, origin + dir * (h.fraction * dist), h.normal);
  };
  if (all)
    for (auto& h : cb.hits) all->push_back(toHit(h));
  if (closest) *closest = toHit(cb.hits.front());
  return true;
}

namespace {

// Closest hit on solid bodies only. It goes by the layer stored in the body, as the pair filter
// does, so a ray meets what a body of that layer would collide with.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
  const PhysicsWorld* world = nullptr;
  const btCollisionObject* ignore = nullptr;
  uint32_t layerMask = kAllLayers;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore) return false;
    const Body* b = BodyFromObject(o);
    if (!b || b->kind == Body::Kind::Trigger) return false;
    return (layerMask & LayerMask::Bit(b->layer)) != 0;
  }
};

}  // namespace

// Does not sync, so it sees the world as it stands at the moment of the call. On a miss it returns
// null and leaves point, normal and fraction untouched; an invalid layer has mask 0 and hits
// nothing.
const btCollisionObject* PhysicsWorld::CastSolidRay(const btVector3& from, const btVector3& to, int layer,
                                                    const btCollisionObject* ignore, btVector3& point,
                                                    btVector3& normal, float& fraction) {
  SolidRayCallback cb(from, to);
  cb.world = this;
  cb.ignore = ignore;
  cb.layerMask = physics_settings::CollisionMask(layer);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit()) return nullptr;
  point = cb.m_hitPointWorld;
  normal = cb.m_hitNormalWorld;
  fraction = float(cb.m_closestHitFraction);
  return cb.m_collisionObject;
}

// Decides which bodies may meet. Two bodies that do not move are never paired, so a fixed trigger
// does not notice a static collider.
bool PhysicsWorld::PairAllowed(const Body* a, const Body* b) const {
  if (a == b) return false;
  if (!a->isMoving() && !b->isMoving()) return false;
  // Parts of one body never meet (a trigger riding on the body it belongs to).
  if (a->rb && a->rb == b->rb) return false;
  // One mask is enough, since IgnoreLayerCollision keeps the matrix symmetric.
  uint32_t ma = physics_settings::CollisionMask(a->layer);
  return (ma & LayerMask::Bit(b->layer)) != 0;
}

}  // namespace eng
