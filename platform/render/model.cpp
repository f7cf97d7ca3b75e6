// Models in memory and building them into scene objects.
#include "platform/render/model.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "platform/engine/gameobject.h"
#include "platform/render/components.h"

namespace render {

// Answers questions about a loaded model (lookup by name, placement, bounds, size) and turns its
// node tree into scene objects. BuildModel starts a Builder at each root; Node recurses through
// the children, creating an object or using an attached one, and AddRenderer gives each primitive
// a renderer whose material comes from MaterialFor. The Builder records the chosen materials by
// name and counts renderers, and BuildModel hands both back. Meshes are shared with the model, not
// copied, so changing one affects every object built from it. BuildPlaceholder makes a plain box
// instead of a model.
int Model::FindNode(const std::string& n) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == n) return int(i);
  return -1;
}

std::shared_ptr<Material> Model::FindMaterial(const std::string& n) const {
  for (auto& m : materials)
    if (m->name == n) return m;
  return nullptr;
}

// Walks from the node up to its root, putting each parent's matrix on the left. A child at x = 1
// under a parent at x = 3 with scale 2 ends at 3 + 2 * 1 = 5. An index outside the list gives the
// identity.
eng::Mat4 Model::NodeMatrix(int node) const {
  eng::Mat4 m(1);
  // Parents were checked to form no loop when the model was read.
  for (int i = node; i >= 0 && size_t(i) < nodes.size(); i = nodes[size_t(i)].parent) {
    const ModelNode& n = nodes[size_t(i)];
    m = glm::translate(eng::Mat4(1), n.translation) * glm::mat4_cast(n.rotation) * glm::scale(eng::Mat4(1), n.scale) * m;
  }
  return m;
}

Bounds Model::bounds() const {
  Bounds b;
  bool any = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].primitives.empty()) continue;
    eng::Mat4 m = NodeMatrix(int(i));
    for (const ModelPrimitive& p : nodes[i].primitives) {
      const Bounds& mb = p.mesh->bounds();
      // The bits of c pick min or max per axis: c = 5 takes max x, min y, max z. All eight corners
      // are needed because a rotation can make any of them the outermost. The result encloses the
      // rotated boxes, so it may be larger than the vertices themselves need.
      for (int c = 0; c < 8; ++c) {
        eng::Vec3 corner{(c & 1) ? mb.max.x : mb.min.x, (c & 2) ? mb.max.y : mb.min.y, (c & 4) ? mb.max.z : mb.min.z};
        eng::Vec3 w = eng::Vec3(m * eng::Vec4(corner, 1));
        // The first corner seeds the box; starting from the default zero bounds would always pull
        // in the origin. A model without primitives keeps the zero bounds.
        if (!any) {
          b.min = b.max = w;
          any = true;
        }
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
      }
    }
  }
  return b;
}

size_t Model::memoryBytes() const {
  // Several nodes may use one mesh; the set makes it count once. The triangle count below
  // therefore is that of the distinct meshes, not of what is drawn.
  std::set<const Mesh*> seen;
  size_t n = 0;
  for (auto& node : nodes)
    for (auto& p : node.primitives)
      if (seen.insert(p.mesh.get()).second) n += p.mesh->memoryBytes();
  for (auto& t : textures) n += t->pixels().size();
  return n;
}

size_t Model::triangleCount() const {
  std::set<const Mesh*> seen;
  size_t n = 0;
  for (auto& node : nodes)
    for (auto& p : node.primitives)
      if (seen.insert(p.mesh.get()).second) n += p.mesh->indices.size() / 3;
  return n;
}

// The copy still points at the same texture object. A null material gives a default one, never
// null.
std::shared_ptr<Material> CloneMaterial(const std::shared_ptr<Material>& m) {
  return m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
}

namespace {

struct Builder {
  const Model& model;
  const ModelBuildOptions& opts;
  int layer;
  BuiltMaterials used;
  int renderers = 0;

  std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Material>& m) {
    if (!m) return m;
    // The first choice for a name is kept for the whole build, so primitives with that material
    // name share one object, and an own copy is made once rather than per primitive. A replacement
    // wins over an own copy; a null replacement counts as none.
    auto& slot = used[m->name];
    if (slot) return slot;
    auto it = opts.materials.find(m->name);
    if (it != opts.materials.end() && it->second)
      slot = it->second;
    else if (std::find(opts.ownCopies.begin(), opts.ownCopies.end(), m->name) != opts.ownCopies.end())
      slot = CloneMaterial(m);
    else
      slot = m;
    return slot;
  }

  void AddRenderer(eng::GameObject* go, const ModelPrimitive& p) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = p.mesh;
    r->material = MaterialFor(p.material);
    r->castShadows = opts.castShadows;
    r->receiveShadows = opts.receiveShadows;
    ++renderers;
  }

  void Node(int index, eng::GameObject* parent) {
    const ModelNode& n = model.nodes[size_t(index)];
    eng::GameObject* go = nullptr;
    auto at = opts.attach.find(n.name);
    // An attached object keeps its placement and layer, and the node's own transform is not
    // applied. An entry whose object is gone falls through to creating a new one.
    if (at != opts.attach.end() && at->second) {
      go = at->second.get();
    } else {
      go = eng::GameObject::Create(n.name, parent);
      go->setLayer(layer);
      go->transform()->setLocalPosition(n.translation);
      go->transform()->setLocalRotation(n.rotation);
      go->transform()->setLocalScale(n.scale);
    }
    for (size_t i = 0; i < n.primitives.size(); ++i) {
      // A renderer on the node itself for the first primitive, unless the
      // node goes into an object that may have one of its own.
      if (i == 0 && go->GetComponent<MeshRenderer>() == nullptr) {
        AddRenderer(go, n.primitives[i]);
      } else {
        const auto& mat = n.primitives[i].material;
        eng::GameObject* part = eng::GameObject::Create(mat ? mat->name : n.name, go);
        part->setLayer(layer);
        AddRenderer(part, n.primitives[i]);
      }
    }
    for (int c : n.children) Node(c, go);
  }
};

}  // namespace

int BuildModel(const Model& model, eng::GameObject* root, const ModelBuildOptions& opts, BuiltMaterials* used) {
  if (!root) return 0;
  // Any negative layer means the root's layer. The materials start empty, and a null root returns
  // earlier, leaving the caller's map untouched.
  Builder b{model, opts, opts.layer >= 0 ? opts.layer : root->layer(), {}};
  for (int r : model.roots) b.Node(r, root);
  if (used) *used = std::move(b.used);
  return b.renderers;
}

eng::GameObject* BuildPlaceholder(eng::GameObject* root, eng::Vec3 size) {
  static std::shared_ptr<Material> grey = [] {
    auto m = Material::Create(eng::Color(0.6f, 0.6f, 0.62f));
    m->name = "Placeholder";
    return m;
  }();
  eng::GameObject* go = eng::GameObject::Create("Placeholder", root);
  go->setLayer(root->layer());
  // The box is 1 high and centred on its origin, so it is raised by half its height: a size.y of
  // 1.5 puts the centre at 0.75 and the base at 0.
  go->transform()->setLocalPosition({0, size.y / 2, 0});
  go->transform()->setLocalScale(size);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Builtin("Box");
  r->material = grey;
  return go;
}

}  // namespace render
