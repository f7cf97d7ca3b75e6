/*
 * Builds the simple objects scenes are made of. Each maker creates an object under the given
 * parent, sets its local transform, then adds a renderer, a box collider or both. Poses are
 * relative to the parent, and materials are shared by pointer, so changing one changes every
 * object that uses it.
 */
#include "app/scene_parts.h"

#include "platform/engine/gameobject.h"
#include "platform/physics/collider.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace app::parts {

using eng::GameObject;

std::shared_ptr<render::Material> Mat(eng::Color c, bool unlit, eng::Color emission) {
  auto m = render::Material::Create(c);
  m->unlit = unlit;
  m->emission = emission;
  // An alpha below 1, such as 0.5, also turns on transparency; callers need not ask for it.
  if (c.a < 1.f) m->transparent = true;
  return m;
}

GameObject* Shape(const std::string& name, GameObject* parent, const char* mesh, eng::Vec3 pos, eng::Vec3 scale,
                  const std::shared_ptr<render::Material>& mat, eng::Vec3 euler) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  g->transform()->setLocalEulerAngles(euler);
  g->transform()->setLocalScale(scale);
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->mesh = render::Mesh::Builtin(mesh);
  r->material = mat;
  return g;
}

// Rotation and scale are left at their defaults, so the mesh must come at its final size.
GameObject* Drawn(const std::string& name, GameObject* parent, std::shared_ptr<render::Mesh> mesh,
                  const std::shared_ptr<render::Material>& mat, eng::Vec3 pos) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material = mat;
  return g;
}

GameObject* Solid(const std::string& name, GameObject* parent, eng::Vec3 pos, eng::Vec3 size,
                  const std::shared_ptr<render::Material>& mat, eng::Vec3 euler) {
  GameObject* g = Shape(name, parent, "Box", pos, size, mat, euler);
  g->AddComponent<eng::BoxCollider>();
  return g;
}

// The size goes into the scale, so children added to this object are stretched with it.
GameObject* Collider(const std::string& name, GameObject* parent, eng::Vec3 pos, eng::Vec3 size, eng::Vec3 euler) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  g->transform()->setLocalEulerAngles(euler);
  g->transform()->setLocalScale(size);
  g->AddComponent<eng::BoxCollider>();
  return g;
}

// Here the size goes into the collider and the scale is left alone, so children keep their own
// size.
GameObject* Zone(const std::string& name, GameObject* parent, eng::Vec3 pos, eng::Vec3 size) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  auto* b = g->AddComponent<eng::BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(true);
  return g;
}

// Only yaw is kept: pitch and roll are set to 0, and the scale is untouched.
void Place(GameObject* g, const game::Pose& p) {
  g->transform()->setLocalPosition(p.pos);
  g->transform()->setLocalEulerAngles({0, p.yaw, 0});
}

}  // namespace app::parts
