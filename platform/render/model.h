// Models: a node hierarchy with meshes, materials and textures, read from
// glTF 2.0 files (.glb or .gltf), and built into scene objects. Reading is
// plain CPU work, safe on a worker thread; building objects is main-thread
// work (see model_library.h for loading on a worker and waiting for it).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {
class GameObject;
}

namespace render {

struct ModelPrimitive {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  // Placement under the parent, in the engine's space (+X right, +Y up,
  // +Z forward, left-handed).
  eng::Vec3 translation{0};
  eng::Quat rotation{1, 0, 0, 0};
  eng::Vec3 scale{1};
  std::vector<ModelPrimitive> primitives;
};

class Model {
 public:
  std::string name;  // the file's stem ("hatchback" for models/hatchback.glb)
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the default scene without a parent
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<media::Texture2D>> textures;
  // Numbers the file keeps beside the nodes (the scene's "extras"), such as
  // the size a vehicle model was made for.
  std::map<std::string, std::vector<float>> extras;

  // -1 when there is no node of that name.
  int FindNode(const std::string& nodeName) const;
  std::shared_ptr<Material> FindMaterial(const std::string& materialName) const;
  // A node's placement relative to the model's origin.
  eng::Mat4 NodeMatrix(int node) const;
  // Bounds of every mesh under its node's placement, in model space.
  Bounds bounds() const;
  // CPU memory held by the meshes and textures.
  size_t memoryBytes() const;
  size_t triangleCount() const;
};

// Reads a glTF 2.0 document (binary .glb, or .gltf text with embedded or
// neighbouring buffers). Null with a reason when the bytes are not a usable
// model: a file that parses but names buffers, accessors or nodes it does
// not have is refused as a whole, never half-built. Textures that do not
// decode are dropped with a warning in `warning`, and the model is kept.
std::shared_ptr<Model> ReadModel(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error,
                                 std::string* warning = nullptr, const std::string& baseDir = "");
std::shared_ptr<Model> ReadModelFile(const std::string& path, std::string* error, std::string* warning = nullptr);

// How a model is built into scene objects.
struct ModelBuildOptions {
  // Materials replaced by name for this copy (a car's paint colour, the
  // lights a car switches on).
  std::map<std::string, std::shared_ptr<Material>> materials;
  // Named nodes built into objects the caller already has (wheel pivots the
  // physics places): the node's meshes and children go under that object,
  // which keeps its own placement.
  std::map<std::string, eng::Ref<eng::GameObject>> attach;
  // Materials this copy gets its own copies of, by name (lights that one
  // car switches on without lighting every other).
  std::vector<std::string> ownCopies;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = -1;  // -1: the parent's layer
};

// What a build used, by material name: replacements, own copies and the
// model's own materials.
using BuiltMaterials = std::map<std::string, std::shared_ptr<Material>>;

// Builds the model's nodes under `root` (an existing object, which keeps its
// placement): one object per node, named as the node, with a mesh renderer
// for its first primitive and a child per further primitive (named after
// the material). Returns how many renderers were made.
int BuildModel(const Model& model, eng::GameObject* root, const ModelBuildOptions& opts = {},
               BuiltMaterials* used = nullptr);

// The stand-in for a model that could not be read: one grey box of the
// given size standing on y = 0, under `root`, named "Placeholder".
eng::GameObject* BuildPlaceholder(eng::GameObject* root, eng::Vec3 size);

// A copy of a material that can be changed without touching the original.
std::shared_ptr<Material> CloneMaterial(const std::shared_ptr<Material>& m);

}  // namespace render
