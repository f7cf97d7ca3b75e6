// Triangle meshes and the primitive shapes (box, cylinder, plane, quad),
// and compound shapes merged from them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace render {

using eng::Vec2;
using eng::Vec3;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  // Multiplies the material's colour (sRGB, 0..255); white leaves it as is.
  std::array<uint8_t, 4> color{255, 255, 255, 255};
};

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  // Unit shapes centred on the origin: a 1x1x1 box, a cylinder of diameter 1
  // and height 1 along Y, a plane of 10x10 in XZ facing up, a 1x1 quad in XY
  // facing -Z (towards a camera looking down +Z).
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  static std::shared_ptr<Mesh> Plane();
  static std::shared_ptr<Mesh> Quad();
  // The same shapes, shared.
  static std::shared_ptr<Mesh> Builtin(const std::string& name);  // "Box", "Cylinder", "Plane", "Quad"

  // CPU memory held by the vertices and indices.
  size_t memoryBytes() const { return vertices.size() * sizeof(Vertex) + indices.size() * sizeof(uint32_t); }

  // Appends another mesh placed by a matrix (compound shapes).
  void Append(const Mesh& other, const eng::Mat4& placement);
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  uint64_t revision() const { return revision_; }
  void MarkChanged() {
    ++revision_;
    RecalculateBounds();
  }

  // Renderer cache.
  mutable unsigned gpuVao = 0, gpuVbo = 0, gpuIbo = 0;
  mutable uint64_t gpuRevision = 0;
  mutable uint64_t gpuContext = 0;  // which GL context the names belong to
  ~Mesh();

 private:
  Bounds bounds_;
  uint64_t revision_ = 1;
};

// A compound shape: parts with their placements, merged into one mesh.
struct MeshPart {
  std::shared_ptr<Mesh> mesh;
  Vec3 position{0};
  Vec3 scale{1};
  Vec3 eulerDegrees{0};
};
std::shared_ptr<Mesh> Compound(const std::string& name, const std::vector<MeshPart>& parts);

}  // namespace render
