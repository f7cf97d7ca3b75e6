// A model as the generator makes it: materials, textures, meshes and named
// nodes in the engine's space, written out as binary glTF 2.0 (.glb) with
// tinygltf. The game reads the files back with render::ReadModel.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh.h"

namespace modelgen {

struct MaterialSpec {
  std::string name;
  eng::Color color = eng::Color::White();  // sRGB; alpha below 1 with `blend`
  float metallic = 0.f;
  float roughness = 0.85f;
  eng::Color emission = eng::Color::Black();  // sRGB
  bool blend = false;
  bool doubleSided = false;
  bool unlit = false;
  int texture = -1;  // into ModelDoc::textures
};

struct TextureSpec {
  std::string name;
  std::vector<uint8_t> png;
  bool repeat = true;
};

struct NodeSpec {
  std::string name;
  eng::Vec3 translation{0};
  eng::Quat rotation{1, 0, 0, 0};
  eng::Vec3 scale{1};
  std::vector<std::pair<int, int>> primitives;  // (mesh, material)
  std::vector<int> children;
};

class ModelDoc {
 public:
  std::string name;
  std::vector<MaterialSpec> materials;
  std::vector<TextureSpec> textures;
  std::vector<std::shared_ptr<render::Mesh>> meshes;
  std::vector<NodeSpec> nodes;
  std::vector<int> roots;
  std::map<std::string, std::vector<float>> extras;

  int AddMaterial(const MaterialSpec& m);
  int MaterialIndex(const std::string& name) const;  // -1 when missing
  int AddTexture(TextureSpec t);
  // A node under `parent` (-1: a root).
  int AddNode(const std::string& nodeName, int parent = -1, eng::Vec3 translation = eng::Vec3(0));
  // Puts a mesh with a named material on a node; empty meshes are skipped.
  void AddMesh(int node, std::shared_ptr<render::Mesh> mesh, const std::string& material);

  // Binary glTF; empty on failure.
  std::vector<uint8_t> ToGlb() const;
  bool WriteGlb(const std::string& path) const;
};

}  // namespace modelgen
