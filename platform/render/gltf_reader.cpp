// Reading glTF 2.0 documents into models with tinygltf. tinygltf parses the
// JSON and the chunks; everything it hands over (accessors, views, indices,
// node links) is checked here before a byte of it is read, so a broken or
// hostile file gives an error text, never a crash or a half-built model.
//
// glTF is right-handed with +X to the model's left; the engine is
// left-handed with +X to the right. Converting only relabels the axis (the
// model stays the same shape and faces the same way), so x is negated on
// positions, normals and translations, rotations become (w, x, -y, -z), and
// the triangles keep their index order.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>

#include "platform/media/codec.h"
#include "platform/render/model.h"

namespace render {
namespace {

// glTF colour factors are linear; the engine's colours are sRGB.
float LinearToSrgb(double v) {
  // Clamping first keeps the power function inside its range and caps factors above 1, so an
  // overbright value becomes plain 1.
  float c = float(std::clamp(v, 0.0, 1.0));
  // The sRGB transfer curve: a straight line near black and a power curve above it. Linear 0.5
  // takes the second branch: 0.5^(1/2.4) is about 0.749, times 1.055 minus 0.055 gives about
  // 0.735.
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f;
}

// The image callback that ReadModel installs, so tinygltf hands over the encoded bytes and the
// engine's own codec decodes them. It reports success even when decoding fails, because tinygltf
// would otherwise fail the whole load over one picture. The reason goes to the warnings instead.
bool DecodeGltfImage(tinygltf::Image* image, const int index, std::string* err, std::string* warn, int, int,
                     const unsigned char* bytes, int size, void*) {
  media::DecodedImage img;
  std::string why;
  if (size <= 0 || !media::DecodeImage(bytes, size_t(size), img, &why)) {
    // Kept as an empty image: the model loads and the texture is dropped.
    if (warn) *warn += "image " + std::to_string(index) + " does not decode (" + why + "); ";
    // The zero size is the mark Textures() looks for when it skips an image that did not decode.
    image->width = image->height = 0;
    image->image.clear();
    return true;
  }
  image->width = img.width;
  image->height = img.height;
  // Four 8-bit channels, matching the width * height * 4 byte count that Textures() insists on
  // before it copies the pixels.
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image = std::move(img.rgba);
  (void)err;
  return true;
}

// Thrown by the checks below to abandon a conversion from any depth. ReadModel catches it and
// turns the text into its error result, so it does not leave this translation unit.
struct Failure {
  std::string why;
};

// Where an accessor's elements lie, checked against its view and buffer.
struct AccessorView {
  // Points into the tinygltf buffer without owning it, so a view is usable only while the parsed
  // model lives and its buffers stay unchanged.
  const uint8_t* base = nullptr;
  // Bytes from the start of one element to the start of the next; larger than the element itself
  // when attributes are interleaved.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;
};

// Bytes in one component. Zero stands for a type this reader does not handle, and View() turns it
// into a failure.
int ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Components in one element. Matrix types fall to zero as well, so View() refuses them along with
// unknown types.
int ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0;
  }
}

// Resolves accessor, buffer view and buffer in turn, checking each index before it is followed,
// then proves that the last element ends inside the view. Read() and ReadIndex() do no bounds
// checks of their own and rely on this, so callers must keep the element below count and the
// component below components. The what text only names the data in error messages.
AccessorView View(const tinygltf::Model& m, int index, const char* what) {
  if (index < 0 || size_t(index) >= m.accessors.size()) throw Failure{std::string(what) + ": no accessor " + std::to_string(index)};
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (a.sparse.isSparse) throw Failure{std::string(what) + ": sparse accessors are not supported"};
  // glTF lets an accessor omit its view to mean all zeros; that form is refused here like a bad
  // index.
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
    throw Failure{std::string(what) + ": accessor " + std::to_string(index) + " has no buffer view"};
  const tinygltf::BufferView& bv = m.bufferViews[size_t(a.bufferView)];
  if (bv.buffer < 0 || size_t(bv.buffer) >= m.buffers.size())
    throw Failure{std::string(what) + ": buffer view " + std::to_string(a.bufferView) + " has no buffer"};
  const tinygltf::Buffer& buf = m.buffers[size_t(bv.buffer)];
  AccessorView v;
  v.componentType = a.componentType;
  v.components = ComponentCount(a.type);
  v.normalized = a.normalized;
  v.count = a.count;
  // Either factor may be zero for an unsupported type, so the one test on the product covers both.
  // It must come before the stride is used as a divisor below.
  const size_t elem = size_t(ComponentSize(a.componentType)) * size_t(v.components);
  if (elem == 0) throw Failure{std::string(what) + ": accessor " + std::to_string(index) + " has an unknown type"};
  // A byteStride of zero means the elements are tightly packed, so float triples then step by 12
  // bytes.
  v.stride = bv.byteStride ? bv.byteStride : elem;
  if (v.stride < elem) throw Failure{std::string(what) + ": stride smaller than an element"};
  // The view must lie in the buffer, and the elements in the view.
  if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
    throw Failure{std::string(what) + ": buffer view " + std::to_string(a.bufferView) + " runs past its buffer"};
  if (v.count > 0) {
    // The last element needs only its own bytes, not a full stride. Three float triples at stride
    // 32 span 2 * 32 = 64 and need 64 + 12 = 76 bytes past the accessor's offset, not 96.
    size_t need = a.byteOffset;
    size_t span = (v.count - 1) * v.stride;
    // Dividing the span back by the stride reveals a multiplication that wrapped; the second test
    // does the same job for the sum that follows.
    if (span / v.stride != v.count - 1 || span > SIZE_MAX - need - elem) throw Failure{std::string(what) + ": accessor too large"};
    need += span + elem;
    if (need > bv.byteLength) throw Failure{std::string(what) + ": accessor " + std::to_string(index) + " runs past its view"};
  }
  v.base = buf.data.data() + bv.byteOffset + a.byteOffset;
  return v;
}

// Component i of element e as a float (normalised integers scaled to 0..1 / -1..1).
float Read(const AccessorView& v, size_t e, int i) {
  const uint8_t* p = v.base + e * v.stride;
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied rather than cast, since nothing here guarantees that the address is aligned for a
      // float. The wider integer cases do the same.
      std::memcpy(&f, p + 4 * i, 4);
      // NaN and infinity become zero so they cannot spread into positions, normals or the rounding
      // of colours.
      return std::isfinite(f) ? f : 0.f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return v.normalized ? float(p[i]) / 255.f : float(p[i]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      float f = float(int8_t(p[i]));
      // Signed bytes reach -128, and -128 / 127 is slightly below -1, hence the lower limit. The
      // signed short case has the same asymmetry.
      return v.normalized ? std::max(f / 127.f, -1.f) : f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t s;
      std::memcpy(&s, p + 2 * i, 2);
      return v.normalized ? float(s) / 65535.f : float(s);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t s;
      std::memcpy(&s, p + 2 * i, 2);
      return v.normalized ? std::max(float(s) / 32767.f, -1.f) : float(s);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t u;
      std::memcpy(&u, p + 4 * i, 4);
      return float(u);
    }
    default: return 0.f;
  }
}

// Indices are read as integers because a float, as Read() returns, cannot hold every 32-bit value
// exactly. Signed and float component types are rejected.
uint32_t ReadIndex(const AccessorView& v, size_t e) {
  const uint8_t* p = v.base + e * v.stride;
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t s;
      std::memcpy(&s, p, 2);
      return s;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t u;
      std::memcpy(&u, p, 4);
      return u;
    }
    default: throw Failure{"indices must be unsigned integers"};
  }
}

// Turns one parsed document into one Model. It writes straight into the output as it goes, so a
// Failure leaves that model partly filled and the caller has to discard it.
class Converter {
 public:
  Converter(const tinygltf::Model& m, Model& out, std::string& warning) : m_(m), out_(out), warning_(warning) {}

  // The order matters: materials look up textures by index, primitives look up materials, and
  // nodes copy the finished primitive lists. Meshes are converted once here, whether or not a node
  // uses them.
  void Run() {
    Textures();
    Materials();
    meshes_.resize(m_.meshes.size());
    for (size_t i = 0; i < m_.meshes.size(); ++i) meshes_[i] = Primitives(m_.meshes[i], int(i));
    Nodes();
    Extras();
  }

 private:
  void Textures() {
    // One slot per glTF texture, sized up front so that skipped entries stay null and the file's
    // texture indices remain valid.
    imageTextures_.resize(m_.textures.size());
    for (size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& t = m_.textures[i];
      if (t.source < 0 || size_t(t.source) >= m_.images.size()) continue;
      const tinygltf::Image& img = m_.images[size_t(t.source)];
      // Drops images that failed to decode and any whose byte count is not exactly four per pixel;
      // a 2 x 2 image must hold 16 bytes.
      if (img.width <= 0 || img.height <= 0 || img.image.size() != size_t(img.width) * size_t(img.height) * 4) continue;
      auto tex = std::make_shared<media::Texture2D>();
      tex->SetPixels(img.width, img.height, img.image);
      tex->name = img.name.empty() ? t.name : img.name;
      if (t.sampler >= 0 && size_t(t.sampler) < m_.samplers.size()) {
        const tinygltf::Sampler& s = m_.samplers[size_t(t.sampler)];
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) tex->filterMode = media::FilterMode::Point;
        // Only the S direction is consulted, and it sets the wrap for the whole texture. Anything
        // other than clamp-to-edge, mirrored repeat included, becomes plain repeat.
        tex->wrapMode = s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? media::WrapMode::Clamp : media::WrapMode::Repeat;
      } else {
        tex->wrapMode = media::WrapMode::Repeat;  // glTF's default sampler repeats
      }
      imageTextures_[i] = tex;
      out_.textures.push_back(tex);
    }
  }

  // Appends exactly one output material per glTF material, in file order, so Primitives() can use
  // the file's material index directly.
  void Materials() {
    for (size_t i = 0; i < m_.materials.size(); ++i) {
      const tinygltf::Material& g = m_.materials[i];
      auto mat = std::make_shared<Material>();
      mat->name = g.name.empty() ? "Material" + std::to_string(i) : g.name;
      const auto& pbr = g.pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4)
        mat->color = eng::Color(LinearToSrgb(pbr.baseColorFactor[0]), LinearToSrgb(pbr.baseColorFactor[1]),
                                LinearToSrgb(pbr.baseColorFactor[2]), float(std::clamp(pbr.baseColorFactor[3], 0.0, 1.0)));
      mat->metallic = float(std::clamp(pbr.metallicFactor, 0.0, 1.0));
      mat->roughness = float(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
      int ti = pbr.baseColorTexture.index;
      // A texture index that is out of range or has an empty slot costs the material its texture
      // and adds a warning; an index of -1 means none was asked for and stays silent.
      if (ti >= 0 && size_t(ti) < imageTextures_.size() && imageTextures_[size_t(ti)])
        mat->mainTexture = imageTextures_[size_t(ti)];
      else if (ti >= 0)
        warning_ += "material '" + mat->name + "' has no usable texture; ";
      if (g.emissiveFactor.size() == 3)
        mat->emission = eng::Color(LinearToSrgb(g.emissiveFactor[0]), LinearToSrgb(g.emissiveFactor[1]),
                                   LinearToSrgb(g.emissiveFactor[2]), 1);
      // Cut-out materials share the one flag with blended ones.
      mat->transparent = g.alphaMode == "BLEND" || g.alphaMode == "MASK";
      mat->doubleSided = g.doubleSided;
      mat->unlit = g.extensions.count("KHR_materials_unlit") > 0;
      out_.materials.push_back(mat);
    }
  }

  // Created on first need and then shared by the primitives that lack a usable material. A model
  // whose primitives all name valid materials does not gain an extra entry.
  std::shared_ptr<Material> DefaultMaterial() {
    if (!default_) {
      default_ = std::make_shared<Material>();
      default_->name = "Default";
      out_.materials.push_back(default_);
    }
    return default_;
  }

  // Each triangle primitive becomes its own mesh paired with a material. Other primitive kinds are
  // skipped with a warning, while inconsistent data in a triangle primitive throws and ends the
  // whole load.
  std::vector<ModelPrimitive> Primitives(const tinygltf::Mesh& gm, int meshIndex) {
    std::vector<ModelPrimitive> prims;
    for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
      const tinygltf::Primitive& p = gm.primitives[pi];
      // A mode of -1 is tinygltf's unset value and counts as triangles, which is glTF's default.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        warning_ += "mesh " + std::to_string(meshIndex) + " has a primitive that is not triangles; ";
        continue;
      }
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) throw Failure{"mesh " + std::to_string(meshIndex) + " has no positions"};
      AccessorView vp = View(m_, pos->second, "positions");
      // Holding positions to floats also means that the stride and count checked by View()
      // describe exactly the three reads per vertex below.
      if (vp.components != 3 || vp.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        throw Failure{"positions must be float triples"};
      auto mesh = std::make_shared<Mesh>();
      mesh->name = gm.name.empty() ? "Mesh" + std::to_string(meshIndex) : gm.name;
      // Keeps the parts of a split mesh apart: a mesh "Body" with two primitives gives "Body.0"
      // and "Body.1".
      if (gm.primitives.size() > 1) mesh->name += "." + std::to_string(pi);
      mesh->vertices.resize(vp.count);
      for (size_t e = 0; e < vp.count; ++e)
        mesh->vertices[e].position = eng::Vec3(-Read(vp, e, 0), Read(vp, e, 1), Read(vp, e, 2));
      bool haveNormals = false;
      if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
        AccessorView vn = View(m_, it->second, "normals");
        // Attributes are written by vertex number into an array sized from the positions, so a
        // differing count would write past its end or leave vertices unset.
        if (vn.count != vp.count || vn.components != 3) throw Failure{"normals do not match the positions"};
        for (size_t e = 0; e < vn.count; ++e) {
          eng::Vec3 n(-Read(vn, e, 0), Read(vn, e, 1), Read(vn, e, 2));
          float len = glm::length(n);
          // Renormalised because integer normals lose precision; a near-zero one gets straight up
          // instead of a division by almost nothing.
          mesh->vertices[e].normal = len > 1e-6f ? n / len : eng::Vec3(0, 1, 0);
        }
        haveNormals = true;
      }
      if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
        AccessorView vt = View(m_, it->second, "texture coordinates");
        if (vt.count != vp.count || vt.components != 2) throw Failure{"texture coordinates do not match the positions"};
        // glTF puts v = 0 at the top of the image, so v is flipped: 0.25 becomes 0.75.
        for (size_t e = 0; e < vt.count; ++e) mesh->vertices[e].uv = eng::Vec2(Read(vt, e, 0), 1.f - Read(vt, e, 1));
      }
      if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
        AccessorView vc = View(m_, it->second, "vertex colours");
        if (vc.count != vp.count || vc.components < 3) throw Failure{"vertex colours do not match the positions"};
        // Raw integers have no defined 0 to 1 range; a byte of 200 would simply clamp to full
        // brightness.
        if (vc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !vc.normalized)
          throw Failure{"vertex colours must be floats or normalised integers"};
        for (size_t e = 0; e < vc.count; ++e) {
          auto& c = mesh->vertices[e].color;
          // Vertex colours are linear in glTF, like the factors, so they take the same curve:
          // linear 0.5 is stored as 188. Alpha is not a colour and is only scaled.
          for (int k = 0; k < 3; ++k) c[size_t(k)] = uint8_t(std::lround(LinearToSrgb(Read(vc, e, k)) * 255.f));
          c[3] = vc.components == 4 ? uint8_t(std::lround(std::clamp(Read(vc, e, 3), 0.f, 1.f) * 255.f)) : 255;
        }
      }
      if (p.indices >= 0) {
        AccessorView vi = View(m_, p.indices, "indices");
        if (vi.components != 1) throw Failure{"indices must be scalars"};
        if (vi.count % 3) throw Failure{"index count is not a multiple of three"};
        mesh->indices.resize(vi.count);
        for (size_t e = 0; e < vi.count; ++e) {
          uint32_t idx = ReadIndex(vi, e);
          // Checked for each index because FlatNormals() uses these values as subscripts without
          // testing them again.
          if (idx >= vp.count) throw Failure{"an index points past the vertices"};
          mesh->indices[e] = idx;
        }
      } else {
        if (vp.count % 3) throw Failure{"vertex count is not a multiple of three"};
        mesh->indices.resize(vp.count);
        // Without an index accessor the vertices are taken in order, so six vertices give indices
        // 0 to 5 and two triangles.
        for (size_t e = 0; e < vp.count; ++e) mesh->indices[e] = uint32_t(e);
      }
      // Has to follow the other attributes and the indices, because it copies whole vertices and
      // replaces both arrays.
      if (!haveNormals) FlatNormals(*mesh);
      mesh->MarkChanged();
      ModelPrimitive prim;
      prim.mesh = mesh;
      if (p.material >= 0 && size_t(p.material) < out_.materials.size()) {
        prim.material = out_.materials[size_t(p.material)];
      } else {
        // An index of -1 is a legitimate way to ask for the default material, so only a real but
        // unknown index earns a warning.
        if (p.material >= 0) warning_ += "mesh " + std::to_string(meshIndex) + " names a missing material; ";
        prim.material = DefaultMaterial();
      }
      prims.push_back(std::move(prim));
    }
    return prims;
  }

  // Without normals in the file each triangle gets its own, as glTF asks.
  static void FlatNormals(Mesh& mesh) {
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Vertex a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]], c = mesh.vertices[mesh.indices[i + 2]];
      // Front faces wind counter-clockwise seen from outside in the
      // left-handed space, so the outward normal is (c - a) x (b - a).
      eng::Vec3 n = glm::cross(c.position - a.position, b.position - a.position);
      float len = glm::length(n);
      // A triangle with no area has no direction of its own, so it gets straight up.
      n = len > 1e-12f ? n / len : eng::Vec3(0, 1, 0);
      for (Vertex* v : {&a, &b, &c}) {
        v->normal = n;
        idx.push_back(uint32_t(verts.size()));
        verts.push_back(*v);
      }
    }
    mesh.vertices = std::move(verts);
    mesh.indices = std::move(idx);
  }

  // Fills in the nodes, links parents with children, proves that the links form trees and then
  // picks the roots. Output nodes keep the file's numbering, so child and root numbers need no
  // translation.
  void Nodes() {
    const size_t n = m_.nodes.size();
    // All nodes must exist before the loop, since a child may come later in the list than the
    // parent that writes its parent field.
    out_.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const tinygltf::Node& g = m_.nodes[i];
      ModelNode& node = out_.nodes[i];
      node.name = g.name.empty() ? "Node" + std::to_string(i) : g.name;
      if (g.matrix.size() == 16) {
        eng::Mat4 mat;
        for (int k = 0; k < 16; ++k) glm::value_ptr(mat)[k] = float(g.matrix[size_t(k)]);
        const eng::Mat4 flip = glm::scale(eng::Mat4(1), eng::Vec3(-1, 1, 1));
        // Mirroring x on both sides expresses the same transform in the engine's axes. The mirror
        // is its own inverse, so a translation of (2, 0, 0) comes out as (-2, 0, 0).
        mat = flip * mat * flip;
        node.translation = eng::Vec3(mat[3]);
        // The three basis columns: their lengths are the scale, and what remains after dividing by
        // them is the rotation.
        eng::Vec3 sx(mat[0]), sy(mat[1]), sz(mat[2]);
        node.scale = eng::Vec3(glm::length(sx), glm::length(sy), glm::length(sz));
        // A flattened axis would mean dividing by zero, so the rotation then keeps its initial
        // value.
        if (node.scale.x > 0 && node.scale.y > 0 && node.scale.z > 0)
          node.rotation = glm::quat_cast(glm::mat3(sx / node.scale.x, sy / node.scale.y, sz / node.scale.z));
      } else {
        if (g.translation.size() == 3)
          node.translation = eng::Vec3(-float(g.translation[0]), float(g.translation[1]), float(g.translation[2]));
        if (g.rotation.size() == 4) {
          // glTF stores x, y, z, w while this constructor takes w first. A quarter turn about Y,
          // (0, 0.707, 0, 0.707), becomes w = 0.707 and y = -0.707, because mirroring x reverses
          // turns about Y and Z.
          eng::Quat q(float(g.rotation[3]), float(g.rotation[0]), -float(g.rotation[1]), -float(g.rotation[2]));
          float len = glm::length(q);
          node.rotation = len > 1e-6f ? q / len : eng::Quat(1, 0, 0, 0);
        }
        // Scale has no direction along the axis, so x keeps its sign here.
        if (g.scale.size() == 3) node.scale = eng::Vec3(float(g.scale[0]), float(g.scale[1]), float(g.scale[2]));
      }
      if (g.mesh >= 0) {
        if (size_t(g.mesh) >= meshes_.size()) throw Failure{"node '" + node.name + "' names a missing mesh"};
        // Copies the list, but the mesh and material pointers in it are shared, so nodes naming
        // the same mesh show the same Mesh object.
        node.primitives = meshes_[size_t(g.mesh)];
      }
      for (int c : g.children) {
        if (c < 0 || size_t(c) >= n || size_t(c) == i) throw Failure{"node '" + node.name + "' has a bad child"};
        // Also catches the same child listed twice. The loop search below depends on each node
        // having at most one parent.
        if (out_.nodes[size_t(c)].parent >= 0) throw Failure{"a node has two parents"};
        out_.nodes[size_t(c)].parent = int(i);
        node.children.push_back(c);
      }
    }
    // With one parent each, a loop can only be a ring of nodes above which
    // there is no root; walking up from every node finds it.
    for (size_t i = 0; i < n; ++i) {
      int p = out_.nodes[i].parent;
      for (size_t steps = 0; p >= 0; ++steps) {
        // A chain without a loop has at most n - 1 parents above any node, so walking further than
        // n steps proves a ring.
        if (steps > n) throw Failure{"the node hierarchy has a loop"};
        p = out_.nodes[size_t(p)].parent;
      }
    }
    // With no default scene named, the first one is used. If that does not exist either, every
    // node without a parent becomes a root.
    int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (size_t(scene) < m_.scenes.size()) {
      for (int r : m_.scenes[size_t(scene)].nodes) {
        if (r < 0 || size_t(r) >= n) throw Failure{"the scene names a missing node"};
        // A scene entry that has a parent is left out because it is reached through that parent;
        // repeated entries are dropped so a subtree is not listed twice.
        if (out_.nodes[size_t(r)].parent < 0 && std::find(out_.roots.begin(), out_.roots.end(), r) == out_.roots.end())
          out_.roots.push_back(r);
      }
    } else {
      for (size_t i = 0; i < n; ++i)
        if (out_.nodes[i].parent < 0) out_.roots.push_back(int(i));
    }
  }

  // Collects the numeric extras of the same scene that Nodes() picks. A single number becomes a
  // list of one, and non-numbers inside an array are left out, so [1, "a", 2] yields {1, 2}. Keys
  // without any number are not stored.
  void Extras() {
    int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (size_t(scene) >= m_.scenes.size()) return;
    const tinygltf::Value& x = m_.scenes[size_t(scene)].extras;
    if (!x.IsObject()) return;
    for (const std::string& key : x.Keys()) {
      const tinygltf::Value& v = x.Get(key);
      std::vector<float> nums;
      if (v.IsNumber()) {
        nums.push_back(float(v.GetNumberAsDouble()));
      } else if (v.IsArray()) {
        for (size_t i = 0; i < v.ArrayLen(); ++i)
          if (v.Get(int(i)).IsNumber()) nums.push_back(float(v.Get(int(i)).GetNumberAsDouble()));
      }
      if (!nums.empty()) out_.extras[key] = std::move(nums);
    }
  }

  const tinygltf::Model& m_;
  Model& out_;
  std::string& warning_;
  // Indexed by glTF texture number, with null where the texture was dropped. out_.textures holds
  // only the usable ones, so its numbering can differ.
  std::vector<std::shared_ptr<media::Texture2D>> imageTextures_;
  // Indexed by glTF mesh number; a mesh whose primitives were all skipped leaves an empty list.
  std::vector<std::vector<ModelPrimitive>> meshes_;
  std::shared_ptr<Material> default_;
};

// A .glb header that tinygltf can trust: magic, version 2, lengths inside the bytes.
bool GlbHeaderOk(const std::vector<uint8_t>& b, std::string& why) {
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // 12 bytes of file header plus the 8-byte header of the first chunk; the reads at offsets 4 to
  // 16 below need all of them.
  if (b.size() < 20) {
    why = "too short for a binary glTF file";
    return false;
  }
  if (u32(4) != 2) {
    why = "binary glTF version " + std::to_string(u32(4)) + " (only 2 is read)";
    return false;
  }
  // Only a declared length beyond the data is an error; extra bytes after it are tolerated.
  if (u32(8) > b.size()) {
    why = "binary glTF file is truncated";
    return false;
  }
  uint32_t jsonLen = u32(12);
  // The size test above keeps this subtraction from wrapping. A 100-byte file can hold at most 80
  // bytes of JSON.
  if (jsonLen > b.size() - 20 || u32(16) != 0x4E4F534Au) {
    why = "binary glTF file has a broken JSON chunk";
    return false;
  }
  return true;
}

}  // namespace

// Chooses the binary or text loader by the leading bytes rather than by a file name, then
// converts. A null result comes with the reason in error; warning is written only on success.
// Either pointer may be null.
std::shared_ptr<Model> ReadModel(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error,
                                 std::string* warning, const std::string& baseDir) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Model> {
    if (error) *error = why;
    return nullptr;
  };
  if (bytes.empty()) return fail("empty file");
  // Keeps the length within what the cast to unsigned below can carry without truncation.
  if (bytes.size() > 0x7fffffffu) return fail("file too large");
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(DecodeGltfImage, nullptr);
  tinygltf::Model gm;
  std::string err, warn;
  bool ok = false;
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  if (binary) {
    std::string why;
    if (!GlbHeaderOk(bytes, why)) return fail(why);
    ok = loader.LoadBinaryFromMemory(&gm, &err, &warn, bytes.data(), unsigned(bytes.size()), baseDir);
  } else {
    ok = loader.LoadASCIIFromString(&gm, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                    unsigned(bytes.size()), baseDir);
  }
  if (!ok) return fail(err.empty() ? "not a glTF document" : err);
  auto model = std::make_shared<Model>();
  model->name = name;
  std::string converted;
  try {
    // The model is still local here, so a Failure drops the partly filled object and the caller
    // gets only the error text.
    Converter(gm, *model, converted).Run();
  } catch (const Failure& f) {
    return fail(f.why);
  }
  if (model->roots.empty()) return fail("no nodes to show");
  // Loader notes, undecodable images among them, come first, followed by those from the
  // conversion.
  if (warning) *warning = warn + converted;
  return model;
}

std::shared_ptr<Model> ReadModelFile(const std::string& path, std::string* error, std::string* warning) {
  std::vector<uint8_t> bytes;
  if (!media::ReadFileBytes(path, bytes)) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  std::filesystem::path p(path);
  // The file name without its extension becomes the model name, so "props/crate.glb" gives
  // "crate", and its folder "props" is the base for files the document refers to by relative path.
  return ReadModel(bytes, p.stem().string(), error, warning, p.parent_path().string());
}

}  // namespace render
