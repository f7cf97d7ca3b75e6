// Scene queries and settings of the physics world: ray casts against a layer
// mask, the 32 layers with their names, the layer collision matrix, gravity.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kUILayer = 5;

// Every layer but "Ignore Raycast".
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t kAllLayers = ~0u;

class LayerMask {
 public:
  // -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  // Names a layer (index 0..31); names are unique, empty frees one.
  static void SetLayerName(int layer, const std::string& name);
  // Mask of the named layers; unknown names are ignored.
  static uint32_t GetMask(std::initializer_list<std::string> names);
  static uint32_t Bit(int layer) { return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u; }
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
};

// A point where a rigid body touches another collider.
struct ContactPoint {
  Collider* otherCollider = nullptr;
  GameObject* otherObject = nullptr;
  Rigidbody* otherRigidbody = nullptr;  // null for a static collider
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // unit, from the other collider towards the body
  float separation = 0;  // negative while they overlap
};

class Physics {
 public:
  // Closest hit along the ray within maxDistance on the layers of layerMask.
  // A zero direction hits nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = 1e6f, uint32_t layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                      uint32_t layerMask = kDefaultRaycastLayers);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // A sphere swept along a ray: the first collider it would touch (or every
  // one, nearest first). `hit.distance` is how far the centre travels before
  // the touch. Colliders the sphere already overlaps at the start are not
  // reported; ask OverlapSphere for those.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders overlapping a sphere, and whether there is any.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Where a rigid body touched other solid colliders in the last physics
  // step (triggers are never touched).
  static std::vector<ContactPoint> Contacts(Rigidbody* body);

  // Layer collision matrix (symmetric; every pair collides by default).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Layers that collide with `layer`.
  static uint32_t GetCollisionMask(int layer);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);
  // Whether queries hit trigger colliders by default.
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool h);

  // Pushes transform changes made by game code into the world now (the world
  // also does it before every step and query).
  static void SyncTransforms();

  // Restores gravity, layer names and the collision matrix (tests).
  static void ResetState();
};

}  // namespace eng
