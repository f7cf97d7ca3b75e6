// Physics settings (layers, collision matrix, gravity) and the scene queries.
#include "platform/physics/physics.h"

#include <array>

#include "platform/physics/physics_world.h"

namespace eng {

namespace {

// Keeps the process-wide physics settings and passes scene queries on to the current world. The
// settings live in one object reached through S(); the world reads layer masks and gravity from
// it, and changing those calls Changed so that the world reapplies them at its next sync. Queries
// settle the trigger option here and leave the search to the world; with no world they report
// nothing. No call here creates a world.
struct Settings {
  std::array<std::string, kLayerCount> names;
  std::array<uint32_t, kLayerCount> masks;
  Vec3 gravity{0, -9.81f, 0};
  bool hitTriggers = true;
  Settings() { Reset(); }
  void Reset() {
    names.fill("");
    names[kDefaultLayer] = "Default";
    names[1] = "TransparentFX";
    names[kIgnoreRaycastLayer] = "Ignore Raycast";
    names[4] = "Water";
    names[kUILayer] = "UI";
    masks.fill(kAllLayers);
    gravity = {0, -9.81f, 0};
    hitTriggers = true;
  }
};

// Built on first use, so it works whatever the order of static initialisation.
Settings& S() {
  static Settings s;
  return s;
}

// With no world yet there is nobody to tell: a new one reads gravity in its constructor and asks
// for the masks as it needs them.
void Changed() {
  if (auto* w = PhysicsWorld::Get()) w->SettingsChanged();
}

bool ValidLayer(int l) { return l >= 0 && l < kLayerCount; }

}  // namespace

namespace physics_settings {
// A layer outside 0..31 gets mask 0 and so collides with nothing.
uint32_t CollisionMask(int layer) { return ValidLayer(layer) ? S().masks[layer] : 0u; }
Vec3 Gravity() { return S().gravity; }
}  // namespace physics_settings

int LayerMask::NameToLayer(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (S().names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) { return ValidLayer(layer) ? S().names[layer] : std::string(); }

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (!ValidLayer(layer)) return;
  // The name moves: giving layer 8 the name "Water" first clears it on layer 4. Clearing comes
  // before the assignment, so setting a layer's present name again still works.
  if (!name.empty())
    for (auto& n : S().names)
      if (n == name) n.clear();
  S().names[layer] = name;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
  uint32_t m = 0;
  // NameToLayer gives -1 for an unknown name and Bit turns that into 0. "Water" and "UI" give 16 |
  // 32 = 48.
  for (auto& n : names) m |= Bit(NameToLayer(n));
  return m;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  // Both masks change together, because PairAllowed reads the mask of only one body of a pair.
  // Ignoring 0 and 4 clears bit 4 of masks[0] and bit 0 of masks[4].
  auto& m = S().masks;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  Changed();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (S().masks[a] & (1u << b)) == 0;
}

uint32_t Physics::GetCollisionMask(int layer) { return physics_settings::CollisionMask(layer); }

Vec3 Physics::gravity() { return S().gravity; }
void Physics::setGravity(const Vec3& g) {
  S().gravity = g;
  Changed();
}
bool Physics::queriesHitTriggers() { return S().hitTriggers; }
// Needs no Changed: the flag is read anew at each query.
void Physics::setQueriesHitTriggers(bool h) { S().hitTriggers = h; }

void Physics::ResetState() {
  // Queries hit triggers again as well; Changed makes a live world take up the defaults.
  S().Reset();
  Changed();
}

void Physics::SyncTransforms() {
  if (auto* w = PhysicsWorld::Get()) w->Sync();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
  auto* w = PhysicsWorld::Get();
  if (!w) return false;
  // An explicit Collide or Ignore overrides the global flag; only UseGlobal looks at it.
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && S().hitTriggers);
  return w->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
  RaycastHit h;
  return Raycast(origin, direction, maxDistance, layerMask, h);
}

namespace {
bool HitTriggers(QueryTriggerInteraction t) {
  return t == QueryTriggerInteraction::Collide || (t == QueryTriggerInteraction::UseGlobal && S().hitTriggers);
}
}  // namespace

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         RaycastHit& hit, uint32_t layerMask, QueryTriggerInteraction triggers) {
  auto* w = PhysicsWorld::Get();
  return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr, &hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (auto* w = PhysicsWorld::Get())
    w->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers), &out, nullptr);
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (auto* w = PhysicsWorld::Get()) w->OverlapSphere(center, radius, layerMask, HitTriggers(triggers), out);
  return out;
}

bool Physics::CheckSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Builds the full overlap list just to test it, so it costs as much as OverlapSphere.
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

std::vector<ContactPoint> Physics::Contacts(Rigidbody* body) {
  std::vector<ContactPoint> out;
  auto* w = PhysicsWorld::Get();
  if (w && body) w->ContactsOf(body, out);
  return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  auto* w = PhysicsWorld::Get();
  if (!w) return out;
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && S().hitTriggers);
  w->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &out, nullptr);
  return out;
}

}  // namespace eng
