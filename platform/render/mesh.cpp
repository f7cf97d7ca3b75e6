// Primitive meshes and compound shapes.
#include "platform/render/mesh.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/render/gpu_garbage.h"

namespace render {

namespace detail {
// Builds box, cylinder, plane and quad geometry on the CPU, merges placed parts into one mesh, and
// hands GPU names over when a mesh dies. The shape builders fill vertices and indices directly and
// end with MarkChanged, which bumps the revision and recomputes the bounds; Append does both
// itself for the part it adds. Compound turns each part's placement into a matrix for Append. The
// garbage lists live in one process-wide object that mesh destructors fill without a lock.
GpuGarbage& Garbage() {
  static GpuGarbage g;
  return g;
}
}  // namespace detail

// Queues the names rather than deleting them here. Names from an older context are dropped,
// because the same numbers may by now belong to other objects in the current one. A name of 0 was
// never made.
Mesh::~Mesh() {
  auto& g = detail::Garbage();
  if (!g.contextAlive || gpuContext != g.context) return;
  if (gpuVbo) g.buffers.push_back(gpuVbo);
  if (gpuIbo) g.buffers.push_back(gpuIbo);
  if (gpuVao) g.vertexArrays.push_back(gpuVao);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 mn = vertices[0].position, mx = mn;
  for (auto& v : vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  bounds_ = {mn, mx};
}

void Mesh::Append(const Mesh& o, const eng::Mat4& m) {
  const bool wasEmpty = vertices.empty();
  // Indices of the added part are shifted by this: appended to a box of 24 vertices, the part's
  // index 0 becomes 24.
  uint32_t base = uint32_t(vertices.size());
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2, 1,
  // 1) a normal along (1, 1, 0) turns towards (0.5, 1, 0), not (2, 1, 0).
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const Vertex& v : o.vertices) {
    Vertex w = v;
    w.position = Vec3(m * eng::Vec4(v.position, 1));
    Vec3 n = nm * v.normal;
    float len = glm::length(n);
    w.normal = len > 0 ? n / len : Vec3(0, 1, 0);
    vertices.push_back(w);
  }
  // A mirroring placement flips the winding.
  bool flip = glm::determinant(glm::mat3(m)) < 0;
  // Stops before an incomplete last triangle, so one or two leftover indices are ignored.
  for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
    uint32_t a = o.indices[i] + base, b = o.indices[i + 1] + base, c = o.indices[i + 2] + base;
    if (flip) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // The bounds grow by the new vertices only: merging many parts into one
  // mesh stays linear in their size.
  ++revision_;
  if (vertices.size() == base) return;
  Vec3 mn = vertices[base].position, mx = mn;
  for (size_t i = base; i < vertices.size(); ++i) {
    mn = glm::min(mn, vertices[i].position);
    mx = glm::max(mx, vertices[i].position);
  }
  // The bounds of an empty mesh are a point at the origin, not a real extent. Merging them would
  // stretch a first part spanning 2 to 3 into 0 to 3.
  if (!wasEmpty) {
    mn = glm::min(mn, bounds_.min);
    mx = glm::max(mx, bounds_.max);
  }
  bounds_ = {mn, mx};
}

namespace {
// Counter-clockwise seen from the front (outside), in the engine's
// left-handed space (+X right, +Y up, +Z forward).
void AddFace(Mesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
  uint32_t b = uint32_t(m.vertices.size());
  // u and v are half edges, so the face is twice as long as each. The winding is fixed by the
  // corner order, not by n: callers must choose u and v so that v cross u points along n.
  m.vertices.push_back({c - u - v, n, {0, 0}});
  m.vertices.push_back({c + u - v, n, {1, 0}});
  m.vertices.push_back({c + u + v, n, {1, 1}});
  m.vertices.push_back({c - u + v, n, {0, 1}});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box() {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  const float h = 0.5f;
  AddFace(*m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  AddFace(*m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  AddFace(*m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  AddFace(*m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  AddFace(*m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  AddFace(*m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  segments = std::max(3, segments);
  const float r = 0.5f, h = 0.5f;
  const float kTau = 6.2831853f;
  // Side.
  for (int i = 0; i <= segments; ++i) {
    float a = kTau * float(i) / float(segments);
    Vec3 n{std::cos(a), 0, std::sin(a)};
    float u = float(i) / float(segments);
    m->vertices.push_back({{n.x * r, -h, n.z * r}, n, {u, 0}});
    m->vertices.push_back({{n.x * r, h, n.z * r}, n, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    // Each column holds a bottom and a top vertex. For i = 1, b is 2: 2 and 3 are this column's
    // bottom and top, 4 and 5 the next one's.
    uint32_t b = uint32_t(2 * i);
    m->indices.insert(m->indices.end(), {b, b + 3, b + 1, b, b + 2, b + 3});
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? h : -h;
    Vec3 n{0, cap ? 1.f : -1.f, 0};
    // Caps have vertices of their own because their normals differ from the side's. With 24
    // segments the side takes 50 vertices, so the bottom centre is 50 and its rim 51 to 75.
    uint32_t centre = uint32_t(m->vertices.size());
    m->vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      float a = kTau * float(i) / float(segments);
      m->vertices.push_back({{std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int i = 0; i < segments; ++i) {
      uint32_t a = centre + 1 + uint32_t(i), b = a + 1;
      // The two caps face opposite ways, so the bottom one lists its rim in reverse order.
      if (cap) m->indices.insert(m->indices.end(), {centre, a, b});
      else m->indices.insert(m->indices.end(), {centre, b, a});
    }
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  AddFace(*m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  for (auto& v : m->vertices) v.uv *= 10.f;  // one texture repeat per unit
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  AddFace(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  m->MarkChanged();
  return m;
}

// Makes each shape on first use and then returns the same mesh, so a change made through one
// holder shows for all of them.
std::shared_ptr<Mesh> Mesh::Builtin(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  auto& m = cache[name];
  if (m) return m;
  if (name == "Box") m = Box();
  else if (name == "Cylinder") m = Cylinder();
  else if (name == "Plane") m = Plane();
  else if (name == "Quad") m = Quad();
  else cache.erase(name);
  // The entry of an unknown name has just been erased and m no longer refers to anything, hence
  // the second lookup.
  return cache.count(name) ? cache[name] : nullptr;
}

std::shared_ptr<Mesh> Compound(const std::string& name, const std::vector<MeshPart>& parts) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  for (const MeshPart& p : parts) {
    if (!p.mesh) continue;
    // Applied right to left: scale, then rotate, then move, so a part's position is not affected
    // by its own scale or rotation.
    eng::Mat4 t = glm::translate(eng::Mat4(1), p.position) * glm::mat4_cast(eng::math::Euler(p.eulerDegrees)) *
                  glm::scale(eng::Mat4(1), p.scale);
    m->Append(*p.mesh, t);
  }
  m->MarkChanged();
  return m;
}

}  // namespace render
