// The lot and the level props on it (see lot_scene.h).
#include "app/lot_scene.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/scene_parts.h"
#include "game/ContainerDoor.h"
#include "game/ContainerTriggerinside.h"
#include "game/FaceCamera.h"
#include "game/LotLayout.h"
#include "game/TargetBayLook.h"
#include "game/TargetMarker.h"
#include "game/TruckContainerTrigger.h"
#include "menu/VehicleCatalog.h"
#include "platform/carcontroller/camera.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/gameobject.h"
#include "platform/media/codec.h"
#include "platform/physics/collider.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/shapes.h"

namespace app::lot {

using eng::Color;
using eng::GameObject;
using eng::Vec3;
using render::Mesh;
using render::shapes::Hex;
using render::shapes::Rgba;
namespace shapes = render::shapes;
using namespace app::parts;

namespace {

namespace L = game::lot;

// ---- materials ----------------------------------------------------------------

// Vertex-coloured surfaces: concrete, brick, kerbs, pavements.
std::shared_ptr<render::Material> Surface() {
  static auto m = [] {
    auto x = render::Material::Create(Color::White());
    x->name = "Surface";
    x->roughness = 0.9f;
    return x;
  }();
  return m;
}

// Road paint: lit, so shadows fall on it, and drawn as a decal.
std::shared_ptr<render::Material> Paint(Color c, const char* name) {
  auto m = render::Material::Create(c);
  m->name = name;
  m->decal = true;
  m->roughness = 0.7f;
  return m;
}
std::shared_ptr<render::Material> WhitePaint() {
  static auto m = Paint(Color::Rgb8(0xED, 0xED, 0xE4), "Paint");
  return m;
}

const Color kAsphalt = Color::Rgb8(0x3A, 0x3D, 0x42);

// The asphalt: plain dark grey until its texture has been decoded (on a
// worker), then the texture. The picture is kept for the rest of the run.
std::shared_ptr<render::Material> Asphalt() {
  static auto m = [] {
    auto x = render::Material::Create(kAsphalt);
    x->name = "Asphalt";
    x->roughness = 0.92f;
    return x;
  }();
  return m;
}

class AsphaltTexture : public eng::Component {
 public:
  void Start() override {
    if (Asphalt()->mainTexture) return;
    std::vector<uint8_t> bytes;
    // The file is small (about 170 KB); reading it is quick, decoding goes to a worker.
    if (!media::ReadFileBytes(eng::Application::streamingAssetsPath() + "/textures/asphalt.png", bytes)) return;
    decode_ = media::AsyncDecode::Start(std::move(bytes));
  }
  void Update() override {
    if (!decode_ || !decode_->isDone()) return;
    if (decode_->ok()) {
      auto tex = std::make_shared<media::Texture2D>();
      tex->name = "Asphalt";
      tex->SetPixels(decode_->image().width, decode_->image().height, decode_->image().rgba);
      tex->wrapMode = media::WrapMode::Repeat;
      Asphalt()->mainTexture = tex;
      Asphalt()->color = Color::White();
    }
    decode_.reset();
    setEnabled(false);
  }

 private:
  std::shared_ptr<media::AsyncDecode> decode_;
};

// ---- the lot ----------------------------------------------------------------------

uint32_t Hash(int x, int z) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The lot's asphalt: a grid whose vertex colours darken the driving lanes
// (tyre wear) and vary the grey a little over tens of metres, so the
// texture's repeats never line up into a pattern.
std::shared_ptr<Mesh> GroundMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "LotGround";
  const float h = L::kHalf, cell = 4.f, repeat = 5.f;
  const int n = int(2 * h / cell);
  auto shade = [&](int i, int j) {
    float x = -h + float(i) * cell, z = -h + float(j) * cell;
    float k = 0.95f + 0.09f * float(Hash(i / 2, j / 2) & 0xff) / 255.f;
    // Wear along the two lanes through the middle, fading at their edges.
    float lane = std::min(std::fabs(x), std::fabs(z));
    if (lane < 6.f) k *= 0.84f + 0.16f * (lane / 6.f) * (lane / 6.f);
    uint8_t v = uint8_t(std::clamp(k, 0.f, 1.f) * 255.f);
    return Rgba{v, v, v, 255};
  };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      render::Vertex v;
      v.position = {-h + float(i) * cell, 0, -h + float(j) * cell};
      v.normal = {0, 1, 0};
      v.uv = {v.position.x / repeat, v.position.z / repeat};
      v.color = shade(i, j);
      m->vertices.push_back(v);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1) + 1, d = a + uint32_t(n + 1);
      // Up-facing: counter-clockwise seen from above in the left-handed space.
      m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    }
  m->MarkChanged();
  return m;
}

// A painted strip on the ground from a to b (decal, a few millimetres up).
void Strip(Mesh& m, Vec3 a, Vec3 b, float width, Rgba col = shapes::kWhite) {
  Vec3 d = b - a;
  Vec3 across = glm::normalize(Vec3(-d.z, 0, d.x)) * (width / 2);
  const Vec3 up(0, 0.004f, 0);
  shapes::Panel(m, a - across + up, b - across + up, b + across + up, a + across + up, col, {0, 1, 0});
}

// A painted arrow at `at`, pointing along `dir` (unit, on the ground).
void Arrow(Mesh& m, Vec3 at, Vec3 dir, float length) {
  Vec3 side(-dir.z, 0, dir.x);
  const Vec3 up(0, 0.004f, 0);
  Vec3 tail = at - dir * (length / 2), neck = at + dir * (length * 0.15f), tip = at + dir * (length / 2);
  Strip(m, tail, neck, length * 0.14f);
  shapes::Tri(m, neck + side * (length * 0.22f) + up, neck - side * (length * 0.22f) + up, tip + up, shapes::kWhite,
              at - Vec3(0, 1, 0));
}

// A concrete wall with a lighter cap and a darker foot, joints every 3 m,
// placed by `at` into `m`.
void WallInto(Mesh& m, Vec3 size, const eng::Mat4& at = eng::Mat4(1)) {
  const float cap = std::min(0.08f, size.y * 0.15f), foot = std::min(0.12f, size.y * 0.2f);
  shapes::BevelBox(m, {0, size.y / 2, 0}, {size.x, size.y - cap, size.z}, 0.02f, Hex(0xB9B6AE), at);
  shapes::BevelBox(m, {0, size.y - cap / 2, 0}, {size.x + 0.04f, cap, size.z + 0.04f}, 0.015f, Hex(0xD2CFC7), at);
  shapes::BevelBox(m, {0, foot / 2, 0}, {size.x + 0.02f, foot, size.z + 0.02f}, 0.01f, Hex(0x8F8C85), at);
  // Joints across the long side.
  const bool alongZ = size.z > size.x;
  const float len = alongZ ? size.z : size.x, thick = alongZ ? size.x : size.z;
  for (float u = -len / 2 + 3.f; u < len / 2 - 0.5f; u += 3.f)
    for (float s : {-1.f, 1.f}) {
      Vec3 c = alongZ ? Vec3(s * (thick / 2 + 0.004f), size.y / 2, u) : Vec3(u, size.y / 2, s * (thick / 2 + 0.004f));
      Vec3 n = alongZ ? Vec3(s, 0, 0) : Vec3(0, 0, s);
      Vec3 along = alongZ ? Vec3(0, 0, 0.015f) : Vec3(0.015f, 0, 0);
      Vec3 hy(0, (size.y - cap - foot) / 2, 0);
      Vec3 p[4] = {c - along - hy, c + along - hy, c + along + hy, c - along + hy};
      for (auto& q : p) q = Vec3(at * eng::Vec4(q, 1));
      shapes::Panel(m, p[0], p[1], p[2], p[3], Hex(0x8F8C85), Vec3(at * eng::Vec4(n, 0)));
    }
}

std::shared_ptr<Mesh> WallMesh(Vec3 size, const eng::Mat4& at = eng::Mat4(1)) {
  auto m = std::make_shared<Mesh>();
  WallInto(*m, size, at);
  m->name = "Wall";
  return m;
}

}  // namespace

namespace {

// A kerb stone, or for a wide one a paved strip edged with kerb stones.
std::shared_ptr<Mesh> KerbMesh(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Kerb";
  const bool alongZ = size.z >= size.x;
  const float len = alongZ ? size.z : size.x, wide = alongZ ? size.x : size.z;
  auto box = [&](float u0, float u1, float w0, float w1, float h, Rgba c, float bevel) {
    Vec3 centre = alongZ ? Vec3((w0 + w1) / 2, h / 2, (u0 + u1) / 2) : Vec3((u0 + u1) / 2, h / 2, (w0 + w1) / 2);
    Vec3 s = alongZ ? Vec3(w1 - w0, h, u1 - u0) : Vec3(u1 - u0, h, w1 - w0);
    shapes::BevelBox(*m, centre, s, bevel, c);
  };
  if (wide <= 0.6f) {
    for (float u = -len / 2; u < len / 2 - 1e-3f; u += 1.f)
      box(u + 0.004f, std::min(len / 2, u + 1.f) - 0.004f, -wide / 2, wide / 2, size.y, Hex(0xC9CBC6), 0.03f);
    return m;
  }
  // Paving slabs in two shades, a kerb along each long edge.
  const float edge = 0.2f;
  box(-len / 2, len / 2, -wide / 2 + edge, wide / 2 - edge, size.y - 0.01f, Hex(0xB4B6B1), 0.f);
  int k = 0;
  for (float u = -len / 2; u < len / 2 - 1e-3f; u += 1.f, ++k)
    for (float w = -wide / 2 + edge; w < wide / 2 - edge - 1e-3f; w += 1.f) {
      float u1 = std::min(len / 2, u + 1.f), w1 = std::min(wide / 2 - edge, w + 1.f);
      Rgba c = (k + int(std::floor(w))) % 2 ? Hex(0xB9BBB6) : Hex(0xAEB0AB);
      Vec3 a = alongZ ? Vec3(w + 0.01f, size.y, u + 0.01f) : Vec3(u + 0.01f, size.y, w + 0.01f);
      Vec3 b = alongZ ? Vec3(w1 - 0.01f, size.y, u1 - 0.01f) : Vec3(u1 - 0.01f, size.y, w1 - 0.01f);
      shapes::Panel(*m, {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}, c, {0, 1, 0});
    }
  for (float s : {-1.f, 1.f}) box(-len / 2, len / 2, s > 0 ? wide / 2 - edge : -wide / 2, s > 0 ? wide / 2 : -wide / 2 + edge,
                                  size.y, Hex(0xC9CBC6), 0.03f);
  return m;
}

// Brick walls of a garage: courses of brick with darker mortar lines.
std::shared_ptr<Mesh> BlockMesh(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Block";
  shapes::BevelBox(*m, {0, size.y / 2, 0}, size, 0.02f, Hex(0xA3573F));
  const Vec3 h = size * 0.5f;
  for (float y = 0.3f; y < size.y - 0.1f; y += 0.3f)
    for (int face = 0; face < 4; ++face) {
      Vec3 n = face == 0 ? Vec3(1, 0, 0) : face == 1 ? Vec3(-1, 0, 0) : face == 2 ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
      Vec3 c = n * (std::fabs(n.x) > 0 ? h.x + 0.003f : h.z + 0.003f) + Vec3(0, y, 0);
      Vec3 along = std::fabs(n.x) > 0 ? Vec3(0, 0, h.z - 0.02f) : Vec3(h.x - 0.02f, 0, 0);
      Vec3 t(0, 0.012f, 0);
      shapes::Panel(*m, c - along - t, c + along - t, c + along + t, c - along + t, Hex(0x7E4434), n);
    }
  return m;
}

// The looks of a prop model placed at a box's size (its reference size
// comes with the model).
void ModelAtSize(GameObject* parent, const char* model, Vec3 reference, Vec3 size, Vec3 placeholder) {
  GameObject* look = GameObject::Create("Look", parent);
  look->transform()->setLocalScale(size / reference);
  render::PlaceModel(look, model, {}, placeholder / (size / reference));
}

}  // namespace

void LightTheLevel() {
  render::RenderSettings::skyColor = Color(0.34f, 0.56f, 0.88f);
  render::RenderSettings::horizonColor = Color(0.80f, 0.86f, 0.93f);
  render::RenderSettings::ambientLight = Color(0.62f, 0.69f, 0.80f);
  render::RenderSettings::groundColor = Color(0.52f, 0.49f, 0.43f);
  render::RenderSettings::fogStart = 70.f;
  render::RenderSettings::fogEnd = 360.f;
  render::RenderSettings::fogMax = 0.6f;
  // A warm sun, 50 degrees up.
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->setEulerAngles({50, -35, 0});
  auto* light = sun->AddComponent<render::Light>();
  light->color = Color(1.0f, 0.94f, 0.84f);
  light->intensity = 1.35f;
  light->shadowStrength = 0.75f;
}

void BuildLot() {
  GameObject* lot = GameObject::Create("Lot");
  GameObject* ground = Drawn("Ground", lot, GroundMesh(), Asphalt());
  ground->AddComponent<eng::PlaneCollider>();
  ground->AddComponent<AsphaltTexture>();
  GameObject* verge = Shape("Verge", lot, "Plane", {0, -0.03f, 0}, {60, 1, 60}, Mat(Color::Rgb8(0x57, 0x8A, 0x42)));
  verge->GetComponent<render::MeshRenderer>()->castShadows = false;
  // Perimeter walls: one mesh for the looks, a collider per side.
  const float h = L::kWallHeight, t = L::kWallThickness, len = L::kHalf * 2 + t;
  auto walls = std::make_shared<Mesh>();
  walls->name = "LotWalls";
  struct Side {
    const char* name;
    Vec3 at, size;
  };
  const Side sides[] = {{"WallNorth", {0, 0, L::kHalf}, {len, h, t}},
                        {"WallSouth", {0, 0, -L::kHalf}, {len, h, t}},
                        {"WallEast", {L::kHalf, 0, 0}, {t, h, len}},
                        {"WallWest", {-L::kHalf, 0, 0}, {t, h, len}}};
  for (const Side& s : sides) {
    WallInto(*walls, s.size, glm::translate(eng::Mat4(1), s.at));
    Collider(s.name, lot, s.at + Vec3(0, h / 2, 0), s.size);
  }
  walls->MarkChanged();
  Drawn("Walls", lot, walls, Surface());
  // Lane markings: dashed centre lines and arrows for each way, in one mesh.
  auto lanes = std::make_shared<Mesh>();
  lanes->name = "LaneMarkings";
  const float e = L::kDashExtent, dl = L::kDashLength / 2;
  for (float z = -e; z <= e + 0.01f; z += L::kDashPitch) Strip(*lanes, {0, 0, z - dl}, {0, 0, z + dl}, 0.15f);
  for (float x = -e; x <= e + 0.01f; x += L::kDashPitch) Strip(*lanes, {x - dl, 0, 0}, {x + dl, 0, 0}, 0.15f);
  for (float u : {-42.f, -18.f, 18.f, 42.f}) {
    // Keep to the right: northbound on the east side of the line, and so on.
    Arrow(*lanes, {2.2f, 0, u}, {0, 0, 1}, 3.2f);
    Arrow(*lanes, {-2.2f, 0, u}, {0, 0, -1}, 3.2f);
    Arrow(*lanes, {u, 0, -2.2f}, {1, 0, 0}, 3.2f);
    Arrow(*lanes, {u, 0, 2.2f}, {-1, 0, 0}, 3.2f);
  }
  lanes->MarkChanged();
  auto* lr = Drawn("LaneMarkings", lot, lanes, WhitePaint())->GetComponent<render::MeshRenderer>();
  lr->castShadows = false;
  // The town round the lot.
  GameObject* town = GameObject::Create("Town", lot);
  // Outside the walls its shadows would fall where nobody drives: it casts
  // none, which keeps it out of the shadow map.
  render::ModelBuildOptions opts;
  opts.castShadows = false;
  render::PlaceModel(town, "lot_scenery", opts, {0.01f, 0.01f, 0.01f});
}

GameObject* BuildBay(GameObject* parent, const game::PropBay& b) {
  GameObject* g = GameObject::Create(b.name.empty() ? "Bay" : b.name, parent);
  Place(g, b.pose);
  // Bays of one size share their lines.
  static std::map<std::pair<float, float>, std::shared_ptr<Mesh>> kept;
  auto& mesh = kept[{b.size.x, b.size.y}];
  if (!mesh) {
    mesh = std::make_shared<Mesh>();
    mesh->name = "BayLines";
    const float w = b.size.x / 2, l = b.size.y / 2, t = 0.12f;
    Strip(*mesh, {-w, 0, -l}, {-w, 0, l}, t);
    Strip(*mesh, {w, 0, -l}, {w, 0, l}, t);
    Strip(*mesh, {-w - t / 2, 0, l}, {w + t / 2, 0, l}, t);
    mesh->MarkChanged();
  }
  Drawn("Lines", g, mesh, WhitePaint())->GetComponent<render::MeshRenderer>()->castShadows = false;
  return g;
}

GameObject* BuildBox(GameObject* parent, const game::PropBox& b) {
  GameObject* g = GameObject::Create(b.name.empty() ? b.kind : b.name, parent);
  Place(g, b.pose);
  // The collider keeps the box's plain shape; the looks go beside it.
  Collider("Body", g, {0, b.size.y / 2, 0}, b.size);
  if (b.kind == "kerb") {
    Drawn("Look", g, KerbMesh(b.size), Surface());
  } else if (b.kind == "block") {
    Drawn("Look", g, BlockMesh(b.size), Surface());
  } else if (b.kind == "dock") {
    ModelAtSize(g, "loading_dock", {16.f, 1.2f, 5.f}, b.size, b.size);
  } else if (b.kind == "roof") {
    ModelAtSize(g, "garage_roof", {3.04f, 0.2f, 6.28f}, b.size, b.size);
  } else {
    Drawn("Look", g, WallMesh(b.size), Surface());
  }
  return g;
}

GameObject* BuildCone(GameObject* parent, const game::PropCone& c) {
  GameObject* g = GameObject::Create(c.name.empty() ? "Cone" : c.name, parent);
  Place(g, c.pose);
  render::PlaceModel(g, "cone", {}, {0.4f, 0.7f, 0.4f});
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->setSize({0.4f, 0.7f, 0.4f});
  box->setCenter({0, 0.35f, 0});
  return g;
}

GameObject* BuildParkedCar(GameObject* parent, const game::PropCar& c) {
  GameObject* g = GameObject::Create(c.name.empty() ? "ParkedCar" : c.name, parent);
  Place(g, c.pose);
  menu::VehicleEntry e;
  e.name = c.name;
  e.color = c.color;
  e.accent = Color(0.12f, 0.12f, 0.12f);
  if (!menu::ShapeFromName(c.shape, e.shape)) e.shape = menu::VehicleShape::Sedan;
  e.size = menu::BodyStyleOf(menu::ShapeName(e.shape)).size;
  menu::VehicleCatalog::BuildModel(g, e);
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->setSize({e.size.x, e.size.y - 0.15f, e.size.z});
  box->setCenter({0, 0.15f + (e.size.y - 0.15f) / 2, 0});
  return g;
}

namespace {

// The "P" sign: a white letter on a blue board, both faces.
void Sign(GameObject* parent, float scale) {
  static auto blue = Mat(Color(0.1f, 0.32f, 0.85f), true);
  static auto white = Mat(Color::White(), true);
  GameObject* sign = GameObject::Create("Sign", parent);
  sign->transform()->setLocalScale({scale, scale, scale});
  Shape("Board", sign, "Box", {0, 0, 0}, {0.9f, 0.9f, 0.06f}, blue);
  for (float z : {-0.045f, 0.045f}) {  // the letter on both faces; the board turns to the camera
    GameObject* letter = GameObject::Create(z < 0 ? "Letter" : "LetterBack", sign);
    letter->transform()->setLocalPosition({0, 0, z});
    if (z > 0) letter->transform()->setLocalEulerAngles({0, 180, 0});
    Shape("Stem", letter, "Box", {-0.15f, 0, 0}, {0.13f, 0.62f, 0.03f}, white);
    Shape("Top", letter, "Box", {0.01f, 0.245f, 0}, {0.3f, 0.13f, 0.03f}, white);
    Shape("Middle", letter, "Box", {0.01f, 0.0f, 0}, {0.3f, 0.13f, 0.03f}, white);
    Shape("Bowl", letter, "Box", {0.15f, 0.1225f, 0}, {0.13f, 0.375f, 0.03f}, white);
  }
}

}  // namespace

GameObject* BuildParkingPoint(GameObject* parent, const game::TargetData& t, int targetLayer, int mapLayer) {
  static auto mapTarget = Mat(Color(0.2f, 1.0f, 0.3f), true);
  static auto mapFrame = Mat(Color(1.0f, 0.85f, 0.1f), true, Color(1.0f, 0.8f, 0.1f));
  static auto pole = Mat(Color::Rgb8(0x8A, 0x90, 0x98));
  GameObject* g = GameObject::Create(t.name, parent);
  Place(g, t.pose);
  const float w = t.size.x, l = t.size.y, bar = 0.16f;
  auto* look = g->AddComponent<TargetBayLook>();
  look->width = w;
  // The bay's floor tint and its painted outline, one mesh each.
  auto floor = std::make_shared<Mesh>();
  floor->name = "TargetFloor";
  Strip(*floor, {0, 0, -l / 2}, {0, 0, l / 2}, w);
  floor->MarkChanged();
  GameObject* fl = Drawn("Bay", g, floor, TargetBayLook::WaitingFloor(), {0, 0.004f, 0});
  fl->GetComponent<render::MeshRenderer>()->castShadows = false;
  look->floor.reset(fl->GetComponent<render::MeshRenderer>());
  auto outline = std::make_shared<Mesh>();
  outline->name = "TargetOutline";
  Strip(*outline, {-w / 2, 0, -l / 2 - bar / 2}, {-w / 2, 0, l / 2 + bar / 2}, bar);
  Strip(*outline, {w / 2, 0, -l / 2 - bar / 2}, {w / 2, 0, l / 2 + bar / 2}, bar);
  Strip(*outline, {-w / 2, 0, l / 2}, {w / 2, 0, l / 2}, bar);
  Strip(*outline, {-w / 2, 0, -l / 2}, {w / 2, 0, -l / 2}, bar);
  outline->MarkChanged();
  GameObject* ol = Drawn("Outline", g, outline, TargetBayLook::Waiting(), {0, 0.008f, 0});
  ol->GetComponent<render::MeshRenderer>()->castShadows = false;
  look->outline.emplace_back(ol->GetComponent<render::MeshRenderer>());
  // The sign: in the lot on a pole beside the bay's far end, out of the
  // chase camera's way; in a container, small and above the bay.
  GameObject* marker = GameObject::Create("Marker", g);
  if (t.inTruck.empty()) {
    const Vec3 foot(-w / 2 - 0.35f, 0, l / 2 + 0.35f);
    GameObject* post = Shape("Pole", g, "Cylinder", foot + Vec3(0, 1.15f, 0), {0.09f, 2.3f, 0.09f}, pole);
    (void)post;
    marker->transform()->setLocalPosition(foot + Vec3(0, 2.75f, 0));
    marker->AddComponent<FaceCamera>();
    Sign(marker, 0.8f);
  } else {
    marker->transform()->setLocalPosition({0, 1.55f, 0});
    auto* bob = marker->AddComponent<TargetMarker>();
    bob->spinDegreesPerSecond = 0;
    bob->bobHeight = 0.1f;
    marker->AddComponent<FaceCamera>();
    marker->AddComponent<car::FadeForCamera>();  // see-through while the camera passes it
    GameObject* holder = GameObject::Create("Holder", marker);
    holder->transform()->setLocalPosition({0, 0.32f, 0});
    Sign(holder, 0.7f);
  }
  // On the map: the bay in green inside a yellow frame, larger than the bay
  // so it stands out from parked cars of any colour, and high above
  // everything, so no roof or truck hides it from the map camera.
  GameObject* map = Shape("MapMarker", g, "Box", {0, 6.f, 0}, {w, 0.05f, l}, mapTarget);
  map->setLayer(mapLayer);
  const float fr = 1.1f;
  for (auto [fx, fz, sx, sz] : {std::array<float, 4>{-(w + fr) / 2, 0, fr, l + 2 * fr},
                                std::array<float, 4>{(w + fr) / 2, 0, fr, l + 2 * fr},
                                std::array<float, 4>{0, -(l + fr) / 2, w, fr},
                                std::array<float, 4>{0, (l + fr) / 2, w, fr}}) {
    GameObject* edge = Shape("Frame", map, "Box", {fx / w, 0, fz / l}, {sx / w, 1, sz / l}, mapFrame);
    edge->setLayer(mapLayer);
  }
  GameObject* zone = Zone("Zone", g, {0, 0, 0}, {t.zone.x, 0.1f, t.zone.y});
  zone->setLayer(targetLayer);
  g->SetActive(false);
  return g;
}

void BuildContainerTruck(GameObject* root) {
  namespace c = game::container;
  const float floorY = c::kFloorY, doorZ = c::kDoorZ, frontZ = c::kFrontZ;
  const float innerHalf = c::kInnerHalfWidth, wallT = c::kWallThickness, innerH = c::kInnerHeight;
  const float len = frontZ - doorZ, midZ = (frontZ + doorZ) / 2;
  // The looks: the generated container truck.
  GameObject* model = GameObject::Create("Model", root);
  render::ModelBuildOptions opts;
  // The doors' leaves go into the hinges below.
  GameObject* hinge = GameObject::Create("DoorHinge", root);
  hinge->transform()->setLocalPosition({0, floorY, doorZ});
  auto* anim = hinge->AddComponent<eng::Animator>();
  const float doorW = innerHalf + wallT, doorH = innerH - 0.06f;
  for (float side : {-1.f, 1.f}) {
    GameObject* leaf = GameObject::Create(side < 0 ? "Left" : "Right", hinge);
    leaf->transform()->setLocalPosition({side * doorW, 0.03f, 0});
    auto* door = leaf->AddComponent<ContainerDoor>();
    door->animator.reset(anim);
    door->axis = {0, 1, 0};
    // Container doors swing right round to lie along the sides.
    door->openAngle = side < 0 ? 250.f : -250.f;
    door->degreesPerSecond = 170.f;
    Collider("Door", leaf, {-side * doorW / 2, doorH / 2, -0.04f}, {doorW - 0.01f, doorH, 0.06f});
    opts.attach[side < 0 ? "DoorLeft" : "DoorRight"] = leaf;
  }
  render::PlaceModel(model, "container_truck", opts, {2.5f, 3.2f, 10.f});
  // Colliders: cab, chassis, container floor, walls and front, the ramp.
  GameObject* cab = GameObject::Create("Cab", root);
  Collider("Body", cab, {0, (c::kCabBottom + c::kCabTop) / 2, c::kCabZ},
           {c::kCabWidth, c::kCabTop - c::kCabBottom, c::kCabLength});
  GameObject* box = GameObject::Create("Container", root);
  Collider("Floor", box, {0, floorY - 0.1f, midZ}, {2 * innerHalf + 2 * wallT, 0.2f, len});
  Collider("WallLeft", box, {-innerHalf - wallT / 2, floorY + innerH / 2, midZ}, {wallT, innerH, len});
  Collider("WallRight", box, {innerHalf + wallT / 2, floorY + innerH / 2, midZ}, {wallT, innerH, len});
  Collider("Front", box, {0, floorY + innerH / 2, frontZ + wallT / 2}, {2 * innerHalf + 2 * wallT, innerH, wallT});
  // The roof is only seen (through it, from above): with no collider the
  // cameras neither settle on top of it nor get pulled down under it.
  GameObject* roof = GameObject::Create("Roof", box);
  roof->transform()->setLocalPosition({0, floorY + innerH + 0.06f, midZ});
  const float rampLen = c::kRampLength;
  const float angle = std::atan2(floorY, rampLen) * eng::math::kRad2Deg;
  const float slope = std::sqrt(rampLen * rampLen + floorY * floorY);
  const float a = angle * eng::math::kDeg2Rad;
  Collider("Ramp", root, {0, floorY / 2 - 0.05f * std::cos(a), doorZ - rampLen / 2 + 0.05f * std::sin(a)},
           {2 * innerHalf, 0.1f, slope}, {-angle, 0, 0});
  // The zone before the ramp opens the door; the one at the front closes it.
  GameObject* mouth = Zone("DoorZone", root, {0, 1.0f, doorZ - rampLen - 1.2f}, {3.0f, 2.0f, 2.2f});
  mouth->AddComponent<TruckContainerTrigger>()->TruckDoorAnimator.reset(anim);
  GameObject* inside = Zone("InsideZone", root, {0, floorY + 0.7f, frontZ - 1.0f}, {2.8f, 1.4f, 1.6f});
  inside->AddComponent<ContainerTriggerinside>()->TruckDoorAnimator.reset(anim);
}

}  // namespace app::lot
