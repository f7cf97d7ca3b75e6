// Writing a generated model as binary glTF. The engine is left-handed with
// +X to the right; glTF is right-handed with +X to the model's left, so x is
// negated on the way out (positions, normals, translations; rotations become
// (w, x, -y, -z)) and triangles keep their order. Colours go out linear, as
// glTF wants them.
#include "assets/models/model_doc.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace modelgen {
namespace {

// Collects a model as lists that refer to each other by index, then turns them into one binary
// glTF file. Materials are found by name and meshes by pointer, so repeated adds reuse an entry.
// ToGlb walks the lists in order (textures, materials, meshes, nodes), so that each index it
// writes already has its target. Vertex, index and image bytes all go through Packer into a single
// buffer. WriteGlb puts the result on disk.
double SrgbToLinear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  // A mid grey of 0.5 takes the power branch and comes out near 0.214; the short linear branch
  // serves only the darkest values.
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Appends raw bytes to the model's buffer 0 and describes them with views and accessors, handing
// back the indices that glTF uses as references. It keeps a reference to the model, which must
// outlive it.
class Packer {
 public:
  explicit Packer(tinygltf::Model& m) : m_(m) {
    if (m_.buffers.empty()) m_.buffers.emplace_back();
  }

  // Pads before appending so that each view starts on a multiple of 4, as float and index data
  // need: with 10 bytes in the buffer, two zeros are added and the view starts at 12. The padding
  // belongs to no view, so byteLength stays exact.
  int View(const void* data, size_t bytes, int target) {
    auto& buf = m_.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const uint8_t*>(data);
    buf.insert(buf.end(), p, p + bytes);
    m_.bufferViews.push_back(v);
    return int(m_.bufferViews.size() - 1);
  }

  // The bounds stay empty unless given; WriteMesh passes them for positions, where glTF requires
  // them.
  int Accessor(int view, int componentType, int type, size_t count, bool normalized = false,
               std::vector<double> mn = {}, std::vector<double> mx = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    a.minValues = std::move(mn);
    a.maxValues = std::move(mx);
    m_.accessors.push_back(a);
    return int(m_.accessors.size() - 1);
  }

 private:
  tinygltf::Model& m_;
};

// Accessor indices of one written mesh. color stays -1 when the mesh has no vertex colour worth
// storing, and ToGlb then leaves COLOR_0 out.
struct MeshAccessors {
  int position = -1, normal = -1, uv = -1, color = -1, indices = -1;
};

// Splits the interleaved vertices into one tightly packed array per attribute, converting each
// value on the way, then stores every array in its own view. The mesh must have vertices, or the
// bounds keep their seed values; AddMesh sees to that by skipping empty meshes.
MeshAccessors WriteMesh(Packer& pk, const render::Mesh& mesh) {
  MeshAccessors a;
  const size_t n = mesh.vertices.size();
  std::vector<float> pos(n * 3), nrm(n * 3), uv(n * 2);
  std::vector<uint16_t> col(n * 4);
  std::vector<double> mn{1e30, 1e30, 1e30}, mx{-1e30, -1e30, -1e30};
  bool coloured = false;
  for (size_t i = 0; i < n; ++i) {
    const render::Vertex& v = mesh.vertices[i];
    float p[3] = {-v.position.x, v.position.y, v.position.z};
    for (int k = 0; k < 3; ++k) {
      pos[i * 3 + size_t(k)] = p[k];
      // Bounds are taken from the negated x, so they match the stored positions and not the
      // engine's.
      mn[size_t(k)] = std::min(mn[size_t(k)], double(p[k]));
      mx[size_t(k)] = std::max(mx[size_t(k)], double(p[k]));
    }
    nrm[i * 3] = -v.normal.x;
    nrm[i * 3 + 1] = v.normal.y;
    nrm[i * 3 + 2] = v.normal.z;
    uv[i * 2] = v.uv.x;
    // The v axis is turned over, so 0.25 is stored as 0.75.
    uv[i * 2 + 1] = 1.f - v.uv.y;
    for (int k = 0; k < 4; ++k) {
      float c = float(v.color[size_t(k)]) / 255.f;
      // Alpha is coverage and not a colour, so it skips the sRGB curve.
      double lin = k < 3 ? SrgbToLinear(c) : double(c);
      // Sixteen bits keep dark shades apart once they are linear: an sRGB byte of 1 becomes 20 of
      // 65535, but would round to 0 in eight bits.
      col[i * 4 + size_t(k)] = uint16_t(std::lround(lin * 65535.0));
      // A single channel below 255 is enough to keep the colours; an all-white opaque mesh needs
      // none.
      if (v.color[size_t(k)] != 255) coloured = true;
    }
  }
  a.position = pk.Accessor(pk.View(pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT,
                           TINYGLTF_TYPE_VEC3, n, false, mn, mx);
  a.normal = pk.Accessor(pk.View(nrm.data(), nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT,
                         TINYGLTF_TYPE_VEC3, n);
  a.uv = pk.Accessor(pk.View(uv.data(), uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT,
                     TINYGLTF_TYPE_VEC2, n);
  if (coloured)
    a.color = pk.Accessor(pk.View(col.data(), col.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, n, true);
  // With at most 65535 vertices the highest index is 65534, which fits 16 bits and stays clear of
  // 65535, the primitive restart value that glTF does not allow as an index.
  if (n <= 65535) {
    std::vector<uint16_t> idx(mesh.indices.begin(), mesh.indices.end());
    a.indices = pk.Accessor(pk.View(idx.data(), idx.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, idx.size());
  } else {
    a.indices = pk.Accessor(pk.View(mesh.indices.data(), mesh.indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, mesh.indices.size());
  }
  return a;
}

}  // namespace

// A material with a known name is overwritten in place, so its index, and every node primitive
// that uses it, stays valid.
int ModelDoc::AddMaterial(const MaterialSpec& m) {
  int i = MaterialIndex(m.name);
  if (i >= 0) {
    materials[size_t(i)] = m;
    return i;
  }
  materials.push_back(m);
  return int(materials.size() - 1);
}

int ModelDoc::MaterialIndex(const std::string& n) const {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == n) return int(i);
  return -1;
}

// The index returned is what MaterialSpec::texture expects. Equal names are not merged.
int ModelDoc::AddTexture(TextureSpec t) {
  textures.push_back(std::move(t));
  return int(textures.size() - 1);
}

// The parent must already be in the list. Links are kept as indices because push_back may move the
// nodes, which would leave pointers to them dangling.
int ModelDoc::AddNode(const std::string& nodeName, int parent, eng::Vec3 translation) {
  NodeSpec n;
  n.name = nodeName;
  n.translation = translation;
  nodes.push_back(n);
  int i = int(nodes.size() - 1);
  if (parent >= 0) nodes[size_t(parent)].children.push_back(i);
  else roots.push_back(i);
  return i;
}

// A material name not yet known gets a default material, so call AddMaterial first for a
// particular look; adding it later under the same name also works, as it replaces the default. The
// node index must be valid.
void ModelDoc::AddMesh(int node, std::shared_ptr<render::Mesh> mesh, const std::string& material) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return;
  int mat = MaterialIndex(material);
  if (mat < 0) {
    MaterialSpec m;
    m.name = material;
    mat = AddMaterial(m);
  }
  // Compares pointers and not contents: only the same Mesh object is stored once, while an equal
  // copy becomes a second entry.
  int mi = -1;
  for (size_t i = 0; i < meshes.size(); ++i)
    if (meshes[i] == mesh) mi = int(i);
  if (mi < 0) {
    meshes.push_back(std::move(mesh));
    mi = int(meshes.size() - 1);
  }
  nodes[size_t(node)].primitives.emplace_back(mi, mat);
}

std::vector<uint8_t> ModelDoc::ToGlb() const {
  tinygltf::Model g;
  g.asset.version = "2.0";
  g.asset.generator = "Parkade modelgen";
  Packer pk(g);
  bool unlitUsed = false;

  for (const TextureSpec& t : textures) {
    tinygltf::Image img;
    img.name = t.name;
    img.mimeType = "image/png";
    // Target 0 means no buffer target, because the view holds PNG bytes and not vertex or index
    // data.
    img.bufferView = pk.View(t.png.data(), t.png.size(), 0);
    g.bufferViews.back().target = 0;
    g.images.push_back(img);
    tinygltf::Sampler s;
    s.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    s.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    s.wrapS = s.wrapT = t.repeat ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    g.samplers.push_back(s);
    tinygltf::Texture tex;
    tex.name = t.name;
    tex.source = int(g.images.size() - 1);
    tex.sampler = int(g.samplers.size() - 1);
    g.textures.push_back(tex);
  }

  for (const MaterialSpec& m : materials) {
    tinygltf::Material gm;
    gm.name = m.name;
    // Colour alpha counts only with blend; otherwise 1 is written whatever the colour says.
    gm.pbrMetallicRoughness.baseColorFactor = {SrgbToLinear(m.color.r), SrgbToLinear(m.color.g), SrgbToLinear(m.color.b),
                                               double(m.blend ? m.color.a : 1.f)};
    gm.pbrMetallicRoughness.metallicFactor = m.metallic;
    gm.pbrMetallicRoughness.roughnessFactor = m.roughness;
    if (m.texture >= 0) gm.pbrMetallicRoughness.baseColorTexture.index = m.texture;
    gm.emissiveFactor = {SrgbToLinear(m.emission.r), SrgbToLinear(m.emission.g), SrgbToLinear(m.emission.b)};
    gm.alphaMode = m.blend ? "BLEND" : "OPAQUE";
    gm.doubleSided = m.doubleSided;
    if (m.unlit) {
      gm.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
      unlitUsed = true;
    }
    g.materials.push_back(gm);
  }
  if (unlitUsed) g.extensionsUsed.push_back("KHR_materials_unlit");

  std::vector<MeshAccessors> acc;
  acc.reserve(meshes.size());
  // acc runs parallel to meshes, so a primitive's mesh index also finds its accessors. The data is
  // written once per mesh, however many nodes or materials use it.
  for (auto& m : meshes) acc.push_back(WriteMesh(pk, *m));

  // Nodes with the same primitives share one glTF mesh (the four wheels).
  std::map<std::vector<std::pair<int, int>>, int> shared;
  for (const NodeSpec& n : nodes) {
    tinygltf::Node gn;
    gn.name = n.name;
    if (n.translation != eng::Vec3(0)) gn.translation = {-double(n.translation.x), double(n.translation.y), double(n.translation.z)};
    // glTF stores quaternions as x, y, z, w, while the constructor here takes w first. Default
    // transforms are left out, since glTF assumes the same values.
    if (n.rotation != eng::Quat(1, 0, 0, 0))
      gn.rotation = {double(n.rotation.x), -double(n.rotation.y), -double(n.rotation.z), double(n.rotation.w)};
    if (n.scale != eng::Vec3(1)) gn.scale = {double(n.scale.x), double(n.scale.y), double(n.scale.z)};
    gn.children = n.children;
    if (!n.primitives.empty()) {
      // The key is the full ordered list of mesh and material pairs. The same geometry with
      // another material gets its own glTF mesh but still points at the same accessors. A shared
      // mesh takes the name of the first node that used it.
      auto it = shared.find(n.primitives);
      if (it == shared.end()) {
        tinygltf::Mesh gm;
        gm.name = n.name;
        for (auto [mi, mat] : n.primitives) {
          tinygltf::Primitive p;
          const MeshAccessors& a = acc[size_t(mi)];
          p.attributes["POSITION"] = a.position;
          p.attributes["NORMAL"] = a.normal;
          p.attributes["TEXCOORD_0"] = a.uv;
          if (a.color >= 0) p.attributes["COLOR_0"] = a.color;
          p.indices = a.indices;
          p.material = mat;
          p.mode = TINYGLTF_MODE_TRIANGLES;
          gm.primitives.push_back(p);
        }
        g.meshes.push_back(gm);
        it = shared.emplace(n.primitives, int(g.meshes.size() - 1)).first;
      }
      gn.mesh = it->second;
    }
    g.nodes.push_back(gn);
  }

  tinygltf::Scene scene;
  scene.name = name;
  scene.nodes = roots;
  if (!extras.empty()) {
    tinygltf::Value::Object o;
    for (auto& [k, v] : extras) {
      tinygltf::Value::Array arr;
      for (float f : v) arr.emplace_back(double(f));
      o[k] = tinygltf::Value(std::move(arr));
    }
    scene.extras = tinygltf::Value(std::move(o));
  }
  g.scenes.push_back(scene);
  g.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  // The two flags turn pretty printing off and binary output on.
  if (!writer.WriteGltfSceneToStream(&g, out, false, true)) return {};
  std::string s = out.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The bytes are built before the file is opened, so a failed conversion leaves an existing file
// untouched.
bool ModelDoc::WriteGlb(const std::string& path) const {
  std::vector<uint8_t> bytes = ToGlb();
  if (bytes.empty()) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace modelgen
