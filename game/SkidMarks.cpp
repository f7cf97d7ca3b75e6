/*
 * Keeps the tyre marks in a single mesh whose size is fixed in Awake. Get finds or creates the
 * component, and AddStrip then overwrites one quad's four vertices in turn. The index list never
 * changes, so adding a mark only moves and recolours vertices and flags the mesh as changed.
 */
#include "game/SkidMarks.h"

#include <algorithm>

#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace {
constexpr float kLift = 0.012f;  // above the asphalt; the decal offset does the rest
}

SkidMarks* SkidMarks::Get() {
  // Kept once found; made again when the level that had it is gone.
  static eng::Ref<SkidMarks> kept;
  // The reference is static, so it outlives a level and has to be tested before use.
  if (kept) return kept.get();
  eng::GameObject* g = eng::GameObject::Find("SkidMarks");
  SkidMarks* s = g ? g->GetComponent<SkidMarks>() : nullptr;
  if (!s) s = eng::GameObject::Create("SkidMarks")->AddComponent<SkidMarks>();
  kept.reset(s);
  return s;
}

void SkidMarks::Awake() {
  mesh_ = std::make_shared<render::Mesh>();
  mesh_->name = "SkidMarks";
  mesh_->vertices.resize(size_t(kCapacity) * 4);
  mesh_->indices.reserve(size_t(kCapacity) * 6);
  for (uint32_t i = 0; i < uint32_t(kCapacity); ++i) {
    uint32_t b = i * 4;
    // Two triangles for each quad: strip 1 uses vertices 4 to 7, as 4, 5, 6 and 4, 6, 7.
    mesh_->indices.insert(mesh_->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  for (auto& v : mesh_->vertices) {
    v.normal = {0, 1, 0};
    // Zero alpha keeps strips that haven't been laid yet out of sight.
    v.color = {255, 255, 255, 0};
  }
  mesh_->MarkChanged();
  material_ = render::Material::Create(eng::Color(0.09f, 0.09f, 0.1f, 0.6f));
  material_->name = "SkidMarks";
  material_->transparent = true;
  material_->decal = true;
  material_->roughness = 0.95f;
  auto* r = gameObject()->AddComponent<render::MeshRenderer>();
  r->mesh = mesh_;
  r->material = material_;
  r->castShadows = false;
}

void SkidMarks::AddStrip(eng::Vec3 a, eng::Vec3 b, eng::Vec3 across, float width, float sa, float sb) {
  if (!mesh_) return;
  // Front faces up: corners counter-clockwise seen from above in the
  // engine's left-handed space.
  eng::Vec3 h = across * (width * 0.5f);
  // Swapping the sides keeps the winding the same whichever way `across` points. Going along +z
  // with h along +x, the cross product points up, so h is flipped.
  if (glm::dot(glm::cross(b - a, h), eng::Vec3(0, 1, 0)) > 0) h = -h;
  // Clamped first, so a strength outside 0..1 can't overflow the byte; 0.5 becomes 127.
  auto alpha = [](float s) { return uint8_t(std::clamp(s, 0.f, 1.f) * 255.f); };
  render::Vertex* v = &mesh_->vertices[size_t(next_) * 4];
  const eng::Vec3 up(0, kLift, 0);
  v[0].position = a - h + up;
  v[1].position = b - h + up;
  v[2].position = b + h + up;
  v[3].position = a + h + up;
  v[0].color[3] = v[3].color[3] = alpha(sa);
  v[1].color[3] = v[2].color[3] = alpha(sb);
  for (int i = 0; i < 4; ++i) v[i].uv = {float(i == 1 || i == 2), float(i >= 2)};
  // After strip 767 the next one is 0, the oldest, while count_ stays at 768.
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
  mesh_->MarkChanged();
}
