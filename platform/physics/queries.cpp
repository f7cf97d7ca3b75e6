// Sphere casts, sphere overlaps and the contact points of a rigid body.
// Cameras keep clear of walls with the first two; the contacts tell a
// vehicle what it has run into.
#include <algorithm>
#include <cmath>

#include "platform/physics/bt_convert.h"
#include "platform/physics/physics_world.h"

namespace eng {

using physics_detail::Body;

namespace {

// Answers sphere sweeps, sphere overlaps and contact listings from Bullet's collision data,
// finding the Body behind each collision object through its user pointer. Both sphere queries sync
// the world and refresh stale bounding boxes, then run a callback that filters whole bodies early
// and gathers raw hits. Those hits are checked again per collider against the mask and reduced to
// one entry per collider. The contact listing runs no query of its own: it reads the manifolds the
// dispatcher already holds and does not sync first.
const Body* BodyOfObject(const btCollisionObject* o) { return o ? static_cast<const Body*>(o->getUserPointer()) : nullptr; }

// Does the body have a collider on the mask (and is it a kind we look for)?
bool Wanted(const Body* b, uint32_t mask, bool triggers) {
  if (!b || b->colliders.empty()) return false;
  if (b->kind == Body::Kind::Trigger && !triggers) return false;
  // One collider on the mask is enough to admit the whole body, so a compound can pass with some
  // of its colliders off the mask. The callers therefore test the mask again for the collider
  // actually hit.
  for (auto* c : b->colliders)
    if (mask & LayerMask::Bit(c->gameObject()->layer())) return true;
  return false;
}

// Gathers every hit of a sweep instead of only the nearest. Overriding needsCollision replaces
// Bullet's own group and mask test, so layers and the trigger flag alone decide which bodies are
// tried.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  uint32_t mask = kAllLayers;
  bool triggers = true;
  struct Hit {
    const Body* body;
    int child;
    float fraction;
    btVector3 point, normal;
  };
  std::vector<Hit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(BodyOfObject(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const Body* b = BodyOfObject(r.m_hitCollisionObject);
    if (!b || b->colliders.empty()) return m_closestHitFraction;
    // For a compound, Bullet passes the child's number in the triangle index field. For a lone
    // mesh the same field numbers a triangle, so a body without a compound shape uses its collider
    // 0.
    int child = (b->compound && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : 0;
    if (child < 0 || child >= int(b->colliders.size())) child = 0;
    if (!(mask & LayerMask::Bit(b->colliders[size_t(child)]->gameObject()->layer()))) return m_closestHitFraction;
    // Bullet may deliver the normal in the object's local axes; rotating it by the object's basis
    // makes the stored normal a world one in both cases.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({b, child, float(r.m_hitFraction), r.m_hitPointLocal, n});
    return m_closestHitFraction;  // keep going: every collider is wanted
  }
};

// Collects body and child index pairs touching the probe sphere. The same pair can appear several
// times, once per contact point, and the caller removes the repeats.
struct SphereOverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  uint32_t mask = kAllLayers;
  bool triggers = true;
  std::vector<std::pair<const Body*, int>> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(BodyOfObject(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    // The probe can be on either side of a reported pair, so the other object and its child index
    // must be taken from the same, opposite side.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    found.emplace_back(BodyOfObject(other), probeFirst ? index1 : index0);
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& dirIn, float maxDistance, uint32_t mask,
                              bool hitTriggers, std::vector<RaycastHit>* all, RaycastHit* closest) {
  const float len = glm::length(dirIn);
  // The comparisons are negated so that NaN fails them as well as zero and negative values.
  if (!(len > 1e-12f) || !(maxDistance > 0) || !(radius > 0) || std::isnan(maxDistance)) return false;
  const Vec3 dir = dirIn / len;
  // Keeps the sweep's end point finite: an infinite maxDistance becomes 100000 units.
  const float dist = std::min(maxDistance, 1e5f);
  Sync();
  // Bullet picks candidates by bounding box, so an outdated box could hide a moved body. The check
  // follows Sync so that the boxes are computed from the synced poses.
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), bt::V(origin));
  btTransform to(btQuaternion::getIdentity(), bt::V(origin + dir * dist));
  SweepCallback cb;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  world_->convexSweepTest(&sphere, from, to, cb);
  if (cb.hits.empty()) return false;
  // Sorting before removing duplicates means the entry kept for each collider is its nearest hit,
  // and the first entry overall is the closest.
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
  // One hit per collider (a plane or a mesh reports each triangle).
  std::vector<SweepCallback::Hit> unique;
  for (auto& h : cb.hits)
    if (std::none_of(unique.begin(), unique.end(), [&](auto& u) { return u.body == h.body && u.child == h.child; }))
      unique.push_back(h);
  auto toHit = [&](const SweepCallback::Hit& h) {
    // The fraction is relative to the clamped length: with dist 20, a hit at fraction 0.25 gives a
    // distance of 5, measured along the path of the sphere's centre.
    return MakeHit(h.body, h.child, h.fraction * dist, bt::V(h.point), h.normal);
  };
  // Hits are appended nearest first; whatever the caller's vector already held stays.
  if (all)
    for (auto& h : unique) all->push_back(toHit(h));
  if (closest) *closest = toHit(unique.front());
  return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool hitTriggers,
                                 std::vector<Collider*>& out) {
  if (!(radius > 0)) return;
  Sync();
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  btSphereShape sphere(radius);
  // The probe is a temporary object that is never added to the world; contactTest only compares it
  // with the objects that are there.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::V(center)));
  SphereOverlapCallback cb;
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  world_->contactTest(&probe, cb);
  for (auto [body, child] : cb.found) {
    if (!body) continue;
    Collider* c = ColliderAt(body, child);
    if (!c || !(mask & LayerMask::Bit(c->gameObject()->layer()))) continue;
    // The search covers the caller's earlier entries too, so a collider already in the list is not
    // added twice.
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
}

void PhysicsWorld::ContactsOf(Rigidbody* rb, std::vector<ContactPoint>& out) {
  Body* self = rb ? rb->body_ : nullptr;
  if (!self || !self->object || !self->inWorld) return;
  const btCollisionObject* me = self->object.get();
  btDispatcher* d = world_->getDispatcher();
  // The dispatcher's list covers the whole world, so the cost grows with all touching pairs, not
  // just this body's. Results are appended to out.
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == me;
    // A manifold can hold this body on either side; first records which, and the index, normal and
    // point below are chosen by it.
    if (!first && m->getBody1() != me) continue;
    const Body* other = BodyOfObject(first ? m->getBody1() : m->getBody0());
    if (!other || other->kind == Body::Kind::Trigger) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > 0.01f) continue;  // kept by Bullet a little past touching
      ContactPoint c;
      c.otherCollider = ColliderAt(other, first ? p.m_index1 : p.m_index0);
      c.otherObject = c.otherCollider ? c.otherCollider->gameObject() : nullptr;
      c.otherRigidbody = other->kind == Body::Kind::Rigid ? other->rb : nullptr;
      // Bullet's normal points from the second body towards the first.
      const btVector3 n = first ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      // With the sign settled, the normal points from the other body towards this one.
      c.normal = bt::V(n);
      // The point is taken on this body's own surface, not on the other's.
      c.point = bt::V(first ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
      // Negative when the shapes penetrate, and at most 0.01 because of the test above.
      c.separation = float(p.getDistance());
      out.push_back(c);
    }
  }
}

}  // namespace eng
