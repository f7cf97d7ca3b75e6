// The vehicle models: six cars and the container truck of the catalogue,
// and the container truck of the lot that cars drive into. Each car is a
// lofted lower body and a lofted greenhouse on top, bevelled, with glass,
// lights, bumpers, plates, mirrors, door lines and wheel arches; the wheels
// are separate nodes where the physics puts them.
#include "assets/models/vehicles.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "game/LotLayout.h"
#include "menu/VehicleGeometry.h"
#include "platform/render/shapes.h"
#include "assets/models/palette.h"

namespace modelgen {

using namespace render::shapes;
using eng::Vec3;
using render::Mesh;

void AddVehicleMaterials(ModelDoc& doc) {
  using eng::Color;
  doc.AddMaterial({.name = kPaint, .metallic = 0.15f, .roughness = 0.35f});
  doc.AddMaterial({.name = kTrim, .roughness = 0.7f});
  doc.AddMaterial({.name = kGlass, .color = Color::Rgb8(0x2C, 0x3A, 0x4A, 217), .roughness = 0.06f, .blend = true});
  doc.AddMaterial({.name = kWheel, .roughness = 0.6f});
  doc.AddMaterial({.name = kHeadLight, .color = Color::Rgb8(0xFF, 0xF6, 0xDC), .roughness = 0.1f,
                   .emission = Color::Rgb8(0xC8, 0xC0, 0x9A)});
  doc.AddMaterial({.name = kTailLight, .color = Color::Rgb8(0xB8, 0x12, 0x1C), .roughness = 0.15f,
                   .emission = Color::Rgb8(0x50, 0x04, 0x06)});
  doc.AddMaterial({.name = kReverseLight, .color = Color::Rgb8(0xD8, 0xDC, 0xE0), .roughness = 0.15f});
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGlassLift = 0.006f;

std::shared_ptr<Mesh> NewMesh(const std::string& name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  return m;
}

// Outward normal of a loft face, away from the middle of the shell.
Vec3 FaceOut(const std::array<Vec3, 4>& q, Vec3 inside) {
  Vec3 n = glm::cross(q[2] - q[0], q[1] - q[0]) + glm::cross(q[3] - q[0], q[2] - q[0]);
  float len = glm::length(n);
  if (len < 1e-9f) return Vec3(0, 1, 0);
  n /= len;
  Vec3 c = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
  return glm::dot(n, c - inside) < 0 ? -n : n;
}

// A pane cut from a loft face: u and v ranges of the face, lifted off it.
void Pane(Mesh& m, const std::array<Vec3, 4>& q, Vec3 inside, float u0, float u1, float v0, float v1, Rgba col,
          float lift = kGlassLift) {
  Vec3 n = FaceOut(q, inside);
  Vec3 a = OnQuad(q, u0, v0) + n * lift, b = OnQuad(q, u1, v0) + n * lift;
  Vec3 c = OnQuad(q, u1, v1) + n * lift, d = OnQuad(q, u0, v1) + n * lift;
  Panel(m, a, b, c, d, col, n);
}

// The tyre and rim of a right-hand wheel, its axle along X, centred on the
// origin, the rim facing +X. The left wheels use it mirrored.
std::shared_ptr<Mesh> WheelMesh(float r, float w, bool truck) {
  auto m = NewMesh("Wheel");
  // Y along the axle first, turned onto X at the end.
  Mesh local;
  const float h = w / 2, rim = r * (truck ? 0.6f : 0.64f);
  const int seg = truck ? 22 : 20;
  std::vector<eng::Vec2> tyre = {{rim * 0.98f, -h + 0.01f}, {r - 0.05f, -h},     {r - 0.012f, -h + 0.03f},
                                 {r, -h + 0.07f},           {r, h - 0.07f},      {r - 0.012f, h - 0.03f},
                                 {r - 0.05f, h},            {rim * 0.98f, h - 0.01f}};
  Lathe(local, tyre, {r * 0.8f, 0}, seg, kTyre, true);
  // Rim: the lip, the dark barrel behind the spokes, five spokes and a hub.
  Lathe(local, {{rim * 0.98f, h - 0.01f}, {rim, h - 0.005f}, {rim * 0.92f, h - 0.02f}, {rim * 0.9f, h - 0.07f}},
        {rim * 0.5f, h - 0.05f}, seg, kRim, false);
  Lathe(local, {{rim * 0.9f, h - 0.07f}, {0.f, h - 0.07f}}, {rim * 0.5f, 0}, seg, kRimDark, false);
  const int spokes = truck ? 8 : 5;
  for (int i = 0; i < spokes; ++i) {
    float a = 2 * kPi * float(i) / float(spokes);
    eng::Mat4 p = glm::rotate(eng::Mat4(1), a, Vec3(0, 1, 0));
    float len = rim * 0.82f;
    BevelBox(local, {len * 0.55f, h - 0.035f, 0}, {len * (truck ? 0.9f : 0.95f), 0.035f, truck ? 0.05f : 0.075f}, 0.01f,
             kRim, p);
  }
  Lathe(local, {{rim * 0.26f, h - 0.06f}, {rim * 0.24f, h - 0.015f}, {rim * 0.1f, h - 0.005f}, {0.f, h - 0.005f}},
        {0, h - 0.05f}, 12, kChrome, false);
  if (truck) {  // wheel nuts ring
    Lathe(local, {{rim * 0.42f, h - 0.045f}, {rim * 0.42f, h - 0.02f}, {rim * 0.3f, h - 0.02f}}, {rim * 0.35f, h - 0.05f},
          16, kRimDark, false);
  }
  m->Append(local, glm::rotate(eng::Mat4(1), -kPi / 2, Vec3(0, 0, 1)));
  return m;
}

std::shared_ptr<Mesh> Mirrored(const Mesh& src, const std::string& name) {
  auto m = NewMesh(name);
  m->Append(src, glm::scale(eng::Mat4(1), Vec3(-1, 1, 1)));
  return m;
}

struct WheelSpot {
  const char* name;
  Vec3 at;
  bool left;
};

// Wheel nodes where the physics puts them.
void AddWheels(ModelDoc& doc, int root, const std::vector<WheelSpot>& spots, float r, float w, bool truck) {
  auto right = WheelMesh(r, w, truck);
  auto left = Mirrored(*right, "WheelLeft");
  right->name = "WheelRight";
  for (const WheelSpot& s : spots) {
    int n = doc.AddNode(s.name, root, s.at);
    doc.AddMesh(n, s.left ? left : right, kWheel);
  }
}

// A plate with a few dark characters on its face (facing +z or -z).
void Plate(Mesh& trim, Vec3 c, float facing) {
  BevelBox(trim, c, {0.52f, 0.12f, 0.025f}, 0.008f, kPlate);
  float z = c.z + facing * 0.0135f;
  for (int i = 0; i < 7; ++i) {
    float x = c.x - 0.2f + float(i) * 0.062f + (i >= 3 ? 0.028f : 0.f);
    Panel(trim, {x - 0.012f, c.y - 0.03f, z}, {x + 0.012f, c.y - 0.03f, z}, {x + 0.012f, c.y + 0.03f, z},
          {x - 0.012f, c.y + 0.03f, z}, kPlateText, {0, 0, facing});
  }
}

// A strip on a side of the body (x = ±side), between two points in (z, y).
void SideStrip(Mesh& m, float side, float z0, float y0, float z1, float y1, float width, Rgba col) {
  Vec3 d(0, y1 - y0, z1 - z0);
  float len = glm::length(d);
  if (len < 1e-5f) return;
  Vec3 across = glm::normalize(Vec3(0, -(z1 - z0), y1 - y0)) * (width * 0.5f);
  Vec3 a(side, y0, z0), b(side, y1, z1);
  Panel(m, a - across, b - across, b + across, a + across, col, {side > 0 ? 1.f : -1.f, 0, 0});
}

// A wheel arch: a band round the top of the wheel on the body side.
void Arch(Mesh& m, float side, float axleZ, float r, float inner, float outer, Rgba col) {
  const int steps = 10;
  Vec3 n{side > 0 ? 1.f : -1.f, 0, 0};
  for (int i = 0; i < steps; ++i) {
    float a0 = kPi * float(i) / float(steps), a1 = kPi * float(i + 1) / float(steps);
    auto at = [&](float rad, float a) { return Vec3(side, r + std::sin(a) * rad, axleZ + std::cos(a) * rad); };
    Panel(m, at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1), col, n);
  }
}

struct CarDesign {
  const char* shape;
  float belt;      // top of the lower body along the cabin
  float noseTop;   // front edge of the bonnet
  float tailTop;   // top of the tail (boot lid or tailgate foot)
  // Greenhouse stations along z: the foot of the windscreen, the top of the
  // windscreen, where the side windows end (cab rear for a van), the top and
  // the foot of the rear window.
  float wsBase, roofFront, cabRear, roofRear, rwBase;
  float cabinInset;  // greenhouse narrower than the body at its foot
  float tumble;      // and narrower again at the roof
  int doors;         // side doors each side: 1 or 2
  bool bed = false;  // open load bed behind the cab (pickup)
  float bedFloor = 0;
  bool cargo = false;  // no windows behind the cab (van)
  bool spoiler = false;
  bool roofRails = false;
  float archWidth = 0.07f;
};

// Stations in metres from the middle of a body of length L (positive forward).
CarDesign DesignFor(const std::string& shape) {
  if (shape == "hatchback") return {"hatchback", 0.92f, 0.80f, 0.92f, 0.80f, 0.02f, -1.50f, -1.50f, -1.86f, 0.06f, 0.15f, 2};
  if (shape == "sports") {
    CarDesign d{"sports", 0.76f, 0.60f, 0.80f, 0.48f, -0.28f, -0.85f, -0.85f, -1.62f, 0.1f, 0.2f, 1};
    d.spoiler = true;
    return d;
  }
  if (shape == "suv") {
    CarDesign d{"suv", 1.12f, 1.0f, 1.12f, 1.18f, 0.52f, -2.02f, -2.02f, -2.22f, 0.05f, 0.12f, 2};
    d.roofRails = true;
    d.archWidth = 0.12f;
    return d;
  }
  if (shape == "pickup") {
    CarDesign d{"pickup", 1.15f, 1.04f, 1.15f, 1.42f, 0.86f, -0.44f, -0.44f, -0.56f, 0.05f, 0.12f, 2};
    d.bed = true;
    d.bedFloor = 0.80f;
    d.archWidth = 0.1f;
    return d;
  }
  if (shape == "van") {
    CarDesign d{"van", 1.05f, 0.95f, 1.05f, 1.82f, 1.22f, 0.80f, -2.46f, -2.50f, 0.0f, 0.05f, 1};
    d.cargo = true;
    return d;
  }
  // The saloon: bonnet, cabin and boot.
  return {"sedan", 0.88f, 0.74f, 0.90f, 1.02f, 0.30f, -0.86f, -0.86f, -1.42f, 0.06f, 0.15f, 2};
}

class CarBuilder {
 public:
  CarBuilder(const CarDesign& d, const menu::BodyStyle& s)
      : d_(d), W(s.size.x), H(s.size.y), L(s.size.z), layout_(menu::LayoutOf(s.shape, s.size)) {
    clear_ = layout_.clearance;
  }

  ModelDoc Build() {
    ModelDoc doc;
    doc.name = d_.shape;
    AddVehicleMaterials(doc);
    doc.extras["size"] = {W, H, L};
    doc.extras["wheel_radius"] = {layout_.wheelRadius};
    LowerBody();
    Greenhouse();
    Front();
    Rear();
    Sides();
    Extras();
    int root = doc.AddNode("Body");
    doc.AddMesh(root, paint_, kPaint);
    doc.AddMesh(root, trim_, kTrim);
    doc.AddMesh(root, glass_, kGlass);
    int lights = doc.AddNode("HeadLights", root);
    doc.AddMesh(lights, head_, kHeadLight);
    int tails = doc.AddNode("TailLights", root);
    doc.AddMesh(tails, tail_, kTailLight);
    int rev = doc.AddNode("ReverseLights", root);
    doc.AddMesh(rev, reverse_, kReverseLight);
    float x = layout_.track / 2, r = layout_.wheelRadius;
    AddWheels(doc, -1,
              {{"WheelFL", {-x, r, layout_.frontAxleZ}, true},
               {"WheelFR", {x, r, layout_.frontAxleZ}, false},
               {"WheelRL", {-x, r, layout_.rearAxleZ}, true},
               {"WheelRR", {x, r, layout_.rearAxleZ}, false}},
              r, layout_.wheelWidth, false);
    return doc;
  }

 private:
  float Z(float station) const { return station * L / DesignLength(); }
  // Stations are authored for the style's usual length; a longer body
  // stretches them.
  float DesignLength() const { return menu::BodyStyleOf(d_.shape).size.z; }

  void LowerBody() {
    const float hw = W / 2, f = L / 2, r = -L / 2;
    const float wsz = Z(d_.wsBase);
    const float tailTop = d_.bed ? d_.bedFloor : d_.tailTop;
    std::vector<Section> s;
    auto add = [&](float z, float y0, float y1, float hb, float ht, float bevel) { s.push_back({z, y0, y1, hb, ht, bevel}); };
    add(r, clear_ + 0.12f, tailTop - 0.07f, hw - 0.1f, hw - 0.14f, 0.05f);
    add(r + 0.1f, clear_ + 0.03f, tailTop - 0.01f, hw - 0.02f, hw - 0.05f, 0.06f);
    add(r + 0.3f, clear_, tailTop, hw, hw - 0.04f, 0.06f);
    if (d_.bed) {
      // The bed floor runs up to the cab, then the body steps up to the belt.
      add(Z(d_.rwBase) - 0.06f, clear_, d_.bedFloor, hw, hw - 0.04f, 0.06f);
      add(Z(d_.rwBase) - 0.04f, clear_, d_.belt, hw, hw - 0.04f, 0.06f);
    } else if (d_.tailTop != d_.belt) {
      add(Z(d_.rwBase), clear_, d_.belt, hw, hw - 0.04f, 0.06f);
    }
    add(wsz, clear_, d_.belt, hw, hw - 0.04f, 0.06f);
    add(f - 0.35f, clear_, d_.noseTop + (d_.belt - d_.noseTop) * 0.35f, hw, hw - 0.04f, 0.06f);
    add(f - 0.1f, clear_ + 0.03f, d_.noseTop, hw - 0.02f, hw - 0.06f, 0.06f);
    add(f, clear_ + 0.12f, d_.noseTop - 0.07f, hw - 0.1f, hw - 0.15f, 0.05f);
    lower_ = s;
    Loft(*paint_, s, [](int, LoftFace face) { return face == LoftFace::Bottom ? kUnderside : kPaintWhite; }, true, true);
  }

  void Greenhouse() {
    const float hb = W / 2 - d_.cabinInset, ht = hb - d_.tumble;
    const float y0 = d_.belt - 0.02f;
    std::vector<Section> s;
    s.push_back({Z(d_.wsBase), y0, d_.belt + 0.025f, hb, hb - 0.01f, 0.01f});
    s.push_back({Z(d_.roofFront), y0, H, hb, ht, 0.07f});
    if (d_.cabRear > d_.roofRear + 0.01f) s.push_back({Z(d_.cabRear), y0, H, hb, ht, 0.07f});
    s.push_back({Z(d_.roofRear), y0, H, hb, ht, 0.07f});
    s.push_back({Z(d_.rwBase), y0, d_.belt + 0.025f, hb, hb - 0.01f, 0.01f});
    green_ = s;
    const int last = int(s.size()) - 2;
    const bool cargo = d_.cargo;
    // Window surrounds are black trim; roof, pillars of a van's cargo box and
    // the caps are paint.
    auto dark = [last, cargo](int seg, LoftFace f) {
      if (seg < 0 || seg > last) return false;
      bool side = f == LoftFace::Left || f == LoftFace::Right;
      bool top = f == LoftFace::Top || f == LoftFace::TopLeft || f == LoftFace::TopRight;
      if (seg == 0) return side || top;
      if (seg == last) return cargo ? f == LoftFace::Top : (side || top);
      if (cargo && seg > 1) return false;
      return side;
    };
    Loft(*paint_, s, [&](int seg, LoftFace f) { return dark(seg, f) ? Rgba{0, 0, 0, 0} : kPaintWhite; });
    Loft(*trim_, s, [&](int seg, LoftFace f) { return dark(seg, f) ? kTrimBlack : Rgba{0, 0, 0, 0}; });
    // Glass on the dark faces, leaving a frame round each pane.
    for (int seg = 0; seg <= last; ++seg) {
      Vec3 inside{0, (y0 + H) * 0.5f, (s[size_t(seg)].z + s[size_t(seg + 1)].z) * 0.5f};
      if (seg == 0 || seg == last) {
        auto q = LoftQuad(s, seg, LoftFace::Top);
        Pane(*glass_, q, inside, 0.02f, 0.98f, 0.07f, 0.93f, kWhite);
      }
      for (LoftFace f : {LoftFace::Left, LoftFace::Right}) {
        if (!dark(seg, f)) continue;
        auto q = LoftQuad(s, seg, f);
        const bool split = d_.doors == 2 && seg == 1 && !cargo;
        if (split) {
          Pane(*glass_, q, inside, 0.07f, 0.9f, 0.04f, 0.47f, kWhite);
          Pane(*glass_, q, inside, 0.07f, 0.9f, 0.53f, 0.96f, kWhite);
        } else {
          Pane(*glass_, q, inside, 0.07f, 0.9f, seg == 0 ? 0.12f : 0.04f, seg == last ? 0.88f : 0.96f, kWhite);
        }
      }
    }
  }

  void Front() {
    const float hw = W / 2, f = L / 2;
    BevelBox(*trim_, {0, clear_ + 0.13f, f - 0.06f}, {W + 0.02f, 0.24f, 0.18f}, 0.05f, kTrimDark);
    // Grille between the lights, and the lights at the corners.
    float gy = (clear_ + 0.26f + d_.noseTop - 0.08f) * 0.5f;
    float gh = std::max(0.06f, d_.noseTop - 0.08f - (clear_ + 0.26f));
    BevelBox(*trim_, {0, gy, f - 0.045f}, {W - 0.9f, gh, 0.1f}, 0.02f, kTrimBlack);
    for (float sx : {-1.f, 1.f}) {
      BevelBox(*head_, {sx * (hw - 0.27f), d_.noseTop - 0.12f, f - 0.05f}, {0.34f, 0.11f, 0.12f}, 0.025f, kWhite);
      // Fog light in the bumper.
      BevelBox(*head_, {sx * (hw - 0.24f), clear_ + 0.12f, f + 0.03f}, {0.12f, 0.05f, 0.02f}, 0.01f, kWhite);
    }
    Plate(*trim_, {0, clear_ + 0.14f, f + 0.04f}, 1.f);
  }

  void Rear() {
    const float hw = W / 2, r = -L / 2;
    BevelBox(*trim_, {0, clear_ + 0.13f, r + 0.06f}, {W + 0.02f, 0.24f, 0.18f}, 0.05f, kTrimDark);
    const float top = d_.bed ? d_.belt : d_.tailTop;
    for (float sx : {-1.f, 1.f}) {
      BevelBox(*tail_, {sx * (hw - 0.2f), top - 0.15f, r + 0.05f}, {0.3f, 0.14f, 0.12f}, 0.025f, kWhite);
      BevelBox(*reverse_, {sx * (hw - 0.42f), top - 0.17f, r + 0.05f}, {0.12f, 0.07f, 0.115f}, 0.015f, kWhite);
    }
    Plate(*trim_, {0, clear_ + 0.14f, r - 0.04f}, -1.f);
  }

  void Sides() {
    const float hw = W / 2;
    const float x = hw + 0.004f;
    const float y0 = clear_ + 0.06f, y1 = d_.belt - 0.04f;
    const float front = Z(d_.wsBase) - 0.05f;
    const float back = d_.cargo ? Z(d_.cabRear) : Z(d_.roofRear) + 0.08f;
    for (float sx : {-1.f, 1.f}) {
      // Door lines and handles.
      std::vector<float> lines = {front, back};
      if (d_.doors == 2) lines.push_back((front + back) * 0.5f);
      for (float z : lines) SideStrip(*trim_, sx * x, z, y0, z, y1, 0.012f, kTrimBlack);
      std::vector<float> handles = {back + 0.15f};
      if (d_.doors == 2) handles = {(front + back) * 0.5f + 0.15f, back + 0.15f};
      for (float z : handles) BevelBox(*trim_, {sx * (hw + 0.01f), y1 - 0.07f, z}, {0.03f, 0.03f, 0.13f}, 0.008f, kChrome);
      if (d_.cargo) {
        // The sliding door of the load space: its outline and the rail.
        float sz0 = Z(d_.cabRear) - 0.05f, sz1 = sz0 - 1.25f;
        float top = H - 0.12f, xt = sx * (hw - d_.cabinInset - d_.tumble * 0.9f + 0.004f);
        for (float z : {sz0, sz1}) {
          SideStrip(*trim_, sx * x, z, y0, z, d_.belt, 0.012f, kTrimBlack);
          // Up the upper body: from its foot to near the roof, leaning in with it.
          Vec3 a(sx * x, d_.belt, z), b(xt, top, z);
          Vec3 across(0, 0, 0.006f);
          Panel(*trim_, a - across, a + across, b + across, b - across, kTrimBlack, {sx, 0, 0});
        }
        SideStrip(*trim_, sx * x, sz0, d_.belt + 0.02f, sz1 - 0.6f, d_.belt + 0.02f, 0.03f, kTrimDark);
      }
      // Wheel arches round both axles.
      for (float az : {layout_.frontAxleZ, layout_.rearAxleZ}) {
        float r = layout_.wheelRadius;
        Arch(*trim_, sx * (hw + 0.005f), az, r, r + 0.025f, r + 0.025f + d_.archWidth, kTrimDark);
      }
      // Mirror on a short arm at the foot of the windscreen.
      float mz = Z(d_.wsBase) - 0.18f;
      BevelBox(*trim_, {sx * (hw + 0.03f), d_.belt + 0.04f, mz}, {0.08f, 0.04f, 0.06f}, 0.01f, kTrimBlack);
      BevelBox(*paint_, {sx * (hw + 0.09f), d_.belt + 0.1f, mz}, {0.1f, 0.11f, 0.17f}, 0.03f, kPaintWhite);
      const float zb = mz - 0.0865f;  // the mirror glass faces backwards
      Panel(*glass_, {sx * (hw + 0.05f), d_.belt + 0.06f, zb}, {sx * (hw + 0.13f), d_.belt + 0.06f, zb},
            {sx * (hw + 0.13f), d_.belt + 0.14f, zb}, {sx * (hw + 0.05f), d_.belt + 0.14f, zb}, kWhite, {0, 0, -1});
      // Sill in trim along the bottom edge.
      SideStrip(*trim_, sx * (hw + 0.003f), layout_.rearAxleZ + layout_.wheelRadius + 0.12f, clear_ + 0.035f,
                layout_.frontAxleZ - layout_.wheelRadius - 0.12f, clear_ + 0.035f, 0.05f, kTrimDark);
    }
  }

  void Extras() {
    const float hw = W / 2, r = -L / 2;
    if (d_.spoiler) {
      BevelBox(*trim_, {0, d_.tailTop + 0.2f, r + 0.2f}, {W - 0.16f, 0.04f, 0.28f}, 0.015f, kTrimBlack);
      for (float sx : {-1.f, 1.f}) BevelBox(*trim_, {sx * (hw - 0.3f), d_.tailTop + 0.1f, r + 0.22f}, {0.05f, 0.2f, 0.1f}, 0.01f, kTrimBlack);
      // Side intakes ahead of the rear wheels.
      for (float sx : {-1.f, 1.f})
        SideStrip(*trim_, sx * (hw + 0.004f), layout_.rearAxleZ + 0.55f, clear_ + 0.28f, layout_.rearAxleZ + 0.95f,
                  clear_ + 0.34f, 0.12f, kTrimBlack);
    }
    if (d_.roofRails) {
      const float ht = hw - d_.cabinInset - d_.tumble;
      float z0 = Z(d_.roofFront) - 0.1f, z1 = Z(d_.roofRear) + 0.1f;
      for (float sx : {-1.f, 1.f}) {
        BevelBox(*trim_, {sx * (ht - 0.1f), H + 0.07f, (z0 + z1) / 2}, {0.05f, 0.04f, z0 - z1}, 0.012f, kTrimBlack);
        for (float z : {z0 - 0.05f, z1 + 0.05f}) BevelBox(*trim_, {sx * (ht - 0.1f), H + 0.025f, z}, {0.06f, 0.06f, 0.1f}, 0.01f, kTrimBlack);
      }
    }
    if (d_.bed) {
      // Bed walls to the belt line, the tailgate, and a dark liner.
      float front = Z(d_.rwBase) - 0.05f, back = r + 0.06f, len = front - back;
      float hgt = d_.belt - d_.bedFloor;
      for (float sx : {-1.f, 1.f})
        BevelBox(*paint_, {sx * (hw - 0.045f), d_.bedFloor + hgt / 2, back + len / 2}, {0.09f, hgt, len}, 0.02f, kPaintWhite);
      BevelBox(*paint_, {0, d_.bedFloor + hgt / 2, r + 0.05f}, {W - 0.02f, hgt, 0.1f}, 0.02f, kPaintWhite);
      Panel(*trim_, {-(hw - 0.09f), d_.bedFloor + 0.004f, back + 0.05f}, {hw - 0.09f, d_.bedFloor + 0.004f, back + 0.05f},
            {hw - 0.09f, d_.bedFloor + 0.004f, front}, {-(hw - 0.09f), d_.bedFloor + 0.004f, front}, kTrimDark, {0, 1, 0});
      for (int i = 1; i < 6; ++i) {  // ribs of the liner
        float x = -hw + 0.09f + float(i) * (W - 0.18f) / 6.f;
        BevelBox(*trim_, {x, d_.bedFloor + 0.015f, back + len / 2}, {0.04f, 0.03f, len - 0.1f}, 0.008f, kTrimBlack);
      }
    }
  }

  const CarDesign d_;
  const float W, H, L;
  menu::WheelLayout layout_;
  float clear_ = 0.2f;
  std::vector<Section> lower_, green_;
  std::shared_ptr<Mesh> paint_ = NewMesh("Paint"), trim_ = NewMesh("Trim"), glass_ = NewMesh("Glass");
  std::shared_ptr<Mesh> head_ = NewMesh("HeadLights"), tail_ = NewMesh("TailLights"), reverse_ = NewMesh("ReverseLights");
};

// The container truck of the catalogue: a cab, a ribbed box body with two
// doors on hinges at its rear corners, twin rear axles.
ModelDoc BuildTruck() {
  const menu::BodyStyle& s = menu::BodyStyleOf("truck");
  const float W = s.size.x, H = s.size.y, L = s.size.z, hw = W / 2, f = L / 2, r = -L / 2;
  const menu::WheelLayout lay = menu::LayoutOf("truck", s.size);
  ModelDoc doc;
  doc.name = "truck";
  AddVehicleMaterials(doc);
  doc.AddMaterial({.name = kCargo, .metallic = 0.2f, .roughness = 0.55f});
  doc.extras["size"] = {W, H, L};
  doc.extras["wheel_radius"] = {lay.wheelRadius};
  auto paint = NewMesh("Paint"), trim = NewMesh("Trim"), glass = NewMesh("Glass"), box = NewMesh("Cargo");
  auto head = NewMesh("HeadLights"), tail = NewMesh("TailLights"), rev = NewMesh("ReverseLights");

  const float cabLen = 2.3f, cabRear = f - cabLen, cabBottom = 0.62f, cabBelt = 1.78f, cabTop = 3.0f;
  // Cab: a short lofted block with a near-upright windscreen.
  std::vector<Section> low = {{cabRear, cabBottom, cabBelt, hw - 0.02f, hw - 0.04f, 0.06f},
                              {f - 0.12f, cabBottom, cabBelt, hw - 0.02f, hw - 0.04f, 0.08f},
                              {f, cabBottom + 0.08f, cabBelt - 0.1f, hw - 0.1f, hw - 0.12f, 0.06f}};
  Loft(*paint, low, [](int, LoftFace face) { return face == LoftFace::Bottom ? kUnderside : kPaintWhite; }, true, true);
  std::vector<Section> up = {{cabRear, cabBelt - 0.02f, cabTop, hw - 0.02f, hw - 0.1f, 0.08f},
                             {f - 0.2f, cabBelt - 0.02f, cabTop, hw - 0.02f, hw - 0.1f, 0.1f},
                             {f - 0.06f, cabBelt - 0.02f, cabBelt + 0.03f, hw - 0.05f, hw - 0.06f, 0.01f}};
  auto darkUp = [](int seg, LoftFace face) {
    return seg == 1 && (face == LoftFace::Top || face == LoftFace::TopLeft || face == LoftFace::TopRight);
  };
  Loft(*paint, up, [&](int seg, LoftFace face) { return darkUp(seg, face) ? Rgba{0, 0, 0, 0} : kPaintWhite; });
  Loft(*trim, up, [&](int seg, LoftFace face) { return darkUp(seg, face) ? kTrimBlack : Rgba{0, 0, 0, 0}; });
  {
    Vec3 inside{0, (cabBelt + cabTop) / 2, f - 0.5f};
    Pane(*glass, LoftQuad(up, 1, LoftFace::Top), inside, 0.03f, 0.97f, 0.08f, 0.92f, kWhite);
    // Door windows on the cab sides.
    for (LoftFace face : {LoftFace::Left, LoftFace::Right}) {
      auto q = LoftQuad(up, 0, face);
      Vec3 n = FaceOut(q, inside);
      BevelBox(*trim, OnQuad(q, 0.45f, 0.62f) + n * 0.002f, {0.04f, 0.9f, 1.05f}, 0.02f, kTrimBlack);
      Pane(*glass, q, inside, 0.12f, 0.78f, 0.42f, 0.84f, kWhite, 0.024f);
    }
  }
  // Roof deflector, bumper, grille, steps, mirrors on arms.
  // The roof deflector brings the cab up to the box's height.
  BevelBox(*paint, {0, (cabTop + H) / 2, cabRear + 0.9f}, {W - 0.3f, H - cabTop + 0.04f, 1.2f}, 0.03f, kPaintWhite);
  BevelBox(*trim, {0, cabBottom - 0.02f, f - 0.09f}, {W, 0.36f, 0.2f}, 0.06f, kTrimDark);
  BevelBox(*trim, {0, (cabBottom + cabBelt) / 2 + 0.12f, f - 0.05f}, {W - 0.9f, 0.8f, 0.12f}, 0.03f, kTrimBlack);
  for (int i = 0; i < 5; ++i)
    BevelBox(*trim, {0, cabBottom + 0.42f + float(i) * 0.15f, f + 0.005f}, {W - 0.95f, 0.04f, 0.03f}, 0.008f, kChrome);
  for (float sx : {-1.f, 1.f}) {
    BevelBox(*head, {sx * (hw - 0.3f), cabBottom + 0.42f, f - 0.02f}, {0.36f, 0.18f, 0.1f}, 0.03f, kWhite);
    BevelBox(*trim, {sx * (hw - 0.2f), cabBottom - 0.12f, cabRear + 1.6f}, {0.5f, 0.06f, 0.4f}, 0.015f, kTrimDark);
    BevelBox(*trim, {sx * (hw + 0.08f), cabBelt + 0.2f, f - 0.3f}, {0.2f, 0.04f, 0.04f}, 0.01f, kTrimBlack);
    BevelBox(*trim, {sx * (hw + 0.18f), cabBelt + 0.42f, f - 0.3f}, {0.08f, 0.5f, 0.2f}, 0.03f, kTrimBlack);
  }
  Plate(*trim, {0, cabBottom + 0.02f, f + 0.025f}, 1.f);

  // Chassis rails, fuel tank and side guards.
  BevelBox(*trim, {0, cabBottom - 0.05f, (f + r) / 2 - 0.1f}, {1.0f, 0.26f, L - 0.4f}, 0.03f, kTrimBlack);
  BevelBox(*trim, {-(hw - 0.45f), cabBottom, cabRear - 0.55f}, {0.55f, 0.4f, 0.9f}, 0.08f, kChrome);
  for (float sx : {-1.f, 1.f})
    BevelBox(*trim, {sx * (hw - 0.06f), cabBottom + 0.02f, (lay.frontAxleZ + lay.rearAxleZ) / 2 - 0.4f},
             {0.06f, 0.16f, (lay.frontAxleZ - lay.rearAxleZ) - 2.6f}, 0.02f, kTrimDark);

  // The box body: a ribbed container on the chassis.
  // The doors close the box's rear, their handles no further back than the
  // body's end.
  const float doorZ = r + 0.12f;
  const float boxBottom = cabBottom + 0.16f, boxFront = cabRear - 0.1f, boxLen = boxFront - doorZ;
  BevelBox(*box, {0, (boxBottom + H) / 2, doorZ + boxLen / 2}, {W, H - boxBottom, boxLen}, 0.05f, kWhite);
  const int ribs = 12;
  for (int i = 0; i <= ribs; ++i) {
    float z = doorZ + 0.15f + float(i) * (boxLen - 0.3f) / float(ribs);
    for (float sx : {-1.f, 1.f})
      BevelBox(*box, {sx * (hw + 0.012f), (boxBottom + H) / 2, z}, {0.03f, H - boxBottom - 0.1f, 0.07f}, 0.01f, Scale(kWhite, 0.86f));
  }
  BevelBox(*box, {0, H - 0.01f, doorZ + boxLen / 2}, {W - 0.1f, 0.03f, boxLen - 0.1f}, 0.01f, Scale(kWhite, 0.92f));
  // Rear frame round the doors, the under-run bar with the lights on it.
  BevelBox(*trim, {0, boxBottom + 0.05f, doorZ - 0.05f}, {W, 0.1f, 0.1f}, 0.02f, kTrimDark);
  BevelBox(*trim, {0, H - 0.05f, doorZ - 0.05f}, {W, 0.1f, 0.1f}, 0.02f, kTrimDark);
  BevelBox(*trim, {0, 0.55f, r + 0.12f}, {W - 0.2f, 0.14f, 0.1f}, 0.03f, kTrimDark);
  for (float sx : {-1.f, 1.f}) {
    BevelBox(*tail, {sx * (hw - 0.22f), 0.56f, r + 0.06f}, {0.3f, 0.12f, 0.06f}, 0.02f, kWhite);
    BevelBox(*rev, {sx * (hw - 0.48f), 0.56f, r + 0.06f}, {0.14f, 0.1f, 0.06f}, 0.015f, kWhite);
  }
  Plate(*trim, {0, 0.56f, r + 0.055f}, -1.f);

  int root = doc.AddNode("Body");
  doc.AddMesh(root, paint, kPaint);
  doc.AddMesh(root, trim, kTrim);
  doc.AddMesh(root, glass, kGlass);
  doc.AddMesh(root, box, kCargo);
  doc.AddMesh(doc.AddNode("HeadLights", root), head, kHeadLight);
  doc.AddMesh(doc.AddNode("TailLights", root), tail, kTailLight);
  doc.AddMesh(doc.AddNode("ReverseLights", root), rev, kReverseLight);

  // The doors: each node sits on its hinge; turning it about Y swings the
  // door open (left one positive, right one negative).
  const float doorH = H - boxBottom - 0.2f, doorW = hw - 0.02f;
  for (float sx : {-1.f, 1.f}) {
    auto door = NewMesh(sx < 0 ? "DoorLeft" : "DoorRight");
    float inward = -sx;  // from the hinge towards the middle
    BevelBox(*door, {inward * doorW / 2, doorH / 2, -0.03f}, {doorW, doorH, 0.05f}, 0.015f, kWhite);
    for (float u : {0.3f, 0.72f}) {  // lock rods
      BevelBox(*door, {inward * doorW * u, doorH / 2, -0.065f}, {0.035f, doorH - 0.1f, 0.035f}, 0.01f, kChrome);
      BevelBox(*door, {inward * doorW * u, doorH * 0.45f, -0.09f}, {0.05f, 0.22f, 0.04f}, 0.01f, kChrome);
    }
    for (float v : {0.15f, 0.85f})  // hinges
      BevelBox(*door, {0, doorH * v, -0.06f}, {0.08f, 0.12f, 0.06f}, 0.01f, kTrimDark);
    int n = doc.AddNode(sx < 0 ? "DoorLeft" : "DoorRight", -1, {sx * (hw - 0.01f), boxBottom + 0.1f, doorZ});
    doc.AddMesh(n, door, kCargo);
  }

  float x = lay.track / 2, rr = lay.wheelRadius;
  float extra = lay.extraAxlesZ.empty() ? lay.rearAxleZ - 1.1f : lay.extraAxlesZ[0];
  AddWheels(doc, -1,
            {{"WheelFL", {-x, rr, lay.frontAxleZ}, true},
             {"WheelFR", {x, rr, lay.frontAxleZ}, false},
             {"WheelRL", {-x, rr, lay.rearAxleZ}, true},
             {"WheelRR", {x, rr, lay.rearAxleZ}, false},
             {"WheelRL2", {-x, rr, extra}, true},
             {"WheelRR2", {x, rr, extra}, false}},
            rr, lay.wheelWidth, true);
  return doc;
}

}  // namespace

ModelDoc MakeVehicle(const std::string& shape) {
  if (shape == "truck") return BuildTruck();
  CarDesign d = DesignFor(shape);
  return CarBuilder(d, menu::BodyStyleOf(d.shape)).Build();
}

std::vector<std::string> VehicleShapes() {
  std::vector<std::string> out;
  for (const menu::BodyStyle& s : menu::kBodyStyles) out.push_back(s.shape);
  return out;
}

// The lot's container truck: a cab, a long open-ended container with a
// see-through roof, a ramp up to its floor, and two doors on hinges at the
// rear corners. Its measures are the colliders' (game/LotLayout.h).
ModelDoc MakeContainerTruck() {
  namespace c = game::container;
  ModelDoc doc;
  doc.name = "container_truck";
  AddVehicleMaterials(doc);
  doc.AddMaterial({.name = kCargo, .color = eng::Color::Rgb8(0x1B, 0x6C, 0xA8), .metallic = 0.2f, .roughness = 0.55f});
  doc.AddMaterial({.name = "Roof", .color = eng::Color(0.55f, 0.7f, 0.85f, 0.28f), .roughness = 0.1f, .blend = true,
                   .doubleSided = true});
  doc.AddMaterial({.name = "Steel", .metallic = 0.5f, .roughness = 0.45f});
  doc.extras["size"] = {c::kCabWidth, c::kCabTop, c::kCabZ + c::kCabLength / 2 - (c::kDoorZ - c::kRampLength)};

  auto paint = NewMesh("Cab"), trim = NewMesh("Trim"), glass = NewMesh("Glass"), box = NewMesh("Container");
  auto steelM = NewMesh("Steel"), roofM = NewMesh("Roof"), head = NewMesh("HeadLights"), tail = NewMesh("TailLights");
  const float cabF = c::kCabZ + c::kCabLength / 2, cabR = c::kCabZ - c::kCabLength / 2, hw = c::kCabWidth / 2;
  const float belt = 1.8f;
  std::vector<Section> low = {{cabR, c::kCabBottom, belt, hw, hw - 0.03f, 0.06f},
                              {cabF - 0.12f, c::kCabBottom, belt, hw, hw - 0.03f, 0.08f},
                              {cabF, c::kCabBottom + 0.08f, belt - 0.1f, hw - 0.08f, hw - 0.1f, 0.06f}};
  Loft(*paint, low, [](int, LoftFace f) { return f == LoftFace::Bottom ? kUnderside : kPaintWhite; }, true, true);
  std::vector<Section> up = {{cabR, belt - 0.02f, c::kCabTop, hw, hw - 0.1f, 0.08f},
                             {cabF - 0.22f, belt - 0.02f, c::kCabTop, hw, hw - 0.1f, 0.1f},
                             {cabF - 0.06f, belt - 0.02f, belt + 0.03f, hw - 0.04f, hw - 0.05f, 0.01f}};
  Loft(*paint, up, [](int seg, LoftFace f) { return seg == 1 && f == LoftFace::Top ? Rgba{0, 0, 0, 0} : kPaintWhite; });
  Loft(*trim, up, [](int seg, LoftFace f) { return seg == 1 && f == LoftFace::Top ? kTrimBlack : Rgba{0, 0, 0, 0}; });
  Vec3 inside{0, (belt + c::kCabTop) / 2, cabF - 0.6f};
  Pane(*glass, LoftQuad(up, 1, LoftFace::Top), inside, 0.03f, 0.97f, 0.08f, 0.92f, kWhite);
  for (LoftFace face : {LoftFace::Left, LoftFace::Right}) Pane(*glass, LoftQuad(up, 0, face), inside, 0.12f, 0.8f, 0.45f, 0.85f, kWhite, 0.01f);
  BevelBox(*trim, {0, c::kCabBottom + 0.05f, cabF}, {c::kCabWidth + 0.02f, 0.3f, 0.18f}, 0.05f, kTrimDark);
  BevelBox(*trim, {0, 1.2f, cabF - 0.04f}, {1.4f, 0.8f, 0.1f}, 0.03f, kTrimBlack);
  for (float sx : {-1.f, 1.f}) {
    BevelBox(*head, {sx * (hw - 0.3f), c::kCabBottom + 0.45f, cabF - 0.02f}, {0.36f, 0.18f, 0.1f}, 0.03f, kWhite);
    BevelBox(*trim, {sx * (hw + 0.22f), belt + 0.4f, cabF - 0.3f}, {0.08f, 0.5f, 0.2f}, 0.03f, kTrimBlack);
    BevelBox(*trim, {sx * (hw + 0.1f), belt + 0.2f, cabF - 0.3f}, {0.26f, 0.04f, 0.04f}, 0.01f, kTrimBlack);
  }
  Plate(*trim, {0, c::kCabBottom + 0.05f, cabF + 0.11f}, 1.f);

  // Chassis under everything.
  BevelBox(*trim, {0, 0.3f, 0.8f}, {2.0f, 0.2f, 10.4f}, 0.03f, kTrimBlack);
  // The container: floor, side walls, front wall, ribs outside, a frame round the opening.
  const float y0 = c::kFloorY, y1 = c::kFloorY + c::kInnerHeight, ih = c::kInnerHalfWidth, t = c::kWallThickness;
  const float len = c::kFrontZ - c::kDoorZ, mid = (c::kFrontZ + c::kDoorZ) / 2;
  BevelBox(*steelM, {0, y0 - 0.1f, mid}, {2 * ih + 2 * t, 0.2f, len}, 0.02f, Hex(0x9AA0A8));
  for (float sx : {-1.f, 1.f}) {
    BevelBox(*box, {sx * (ih + t / 2), (y0 + y1) / 2, mid}, {t, c::kInnerHeight, len}, 0.03f, kWhite);
    for (int i = 0; i <= 16; ++i) {
      float z = c::kDoorZ + 0.2f + float(i) * (len - 0.4f) / 16.f;
      BevelBox(*box, {sx * (ih + t + 0.012f), (y0 + y1) / 2, z}, {0.03f, c::kInnerHeight - 0.12f, 0.08f}, 0.01f,
               Scale(kWhite, 0.85f));
    }
  }
  BevelBox(*box, {0, (y0 + y1) / 2, c::kFrontZ + t / 2}, {2 * ih + 2 * t, c::kInnerHeight, t}, 0.03f, kWhite);
  BevelBox(*trim, {0, y1 - 0.04f, c::kDoorZ - 0.01f}, {2 * ih + 2 * t + 0.02f, 0.1f, 0.06f}, 0.02f, kTrimDark);
  // Roof beams over the see-through roof.
  for (int i = 0; i <= 5; ++i) {
    float z = c::kDoorZ + 0.05f + float(i) * (len - 0.1f) / 5.f;
    BevelBox(*steelM, {0, y1 + 0.05f, z}, {2 * ih + 2 * t, 0.1f, 0.1f}, 0.02f, Hex(0x9AA0A8));
  }
  BevelBox(*roofM, {0, y1 + 0.06f, mid}, {2 * ih + 2 * t - 0.04f, 0.04f, len - 0.04f}, 0.0f, kWhite);
  // The ramp from the ground up to the floor, with grip bars.
  const float rampLen = c::kRampLength;
  const float angle = std::atan2(c::kFloorY, rampLen);
  const float slope = std::sqrt(rampLen * rampLen + c::kFloorY * c::kFloorY);
  eng::Mat4 ramp = glm::translate(eng::Mat4(1), Vec3(0, c::kFloorY / 2 - 0.05f * std::cos(angle),
                                                     c::kDoorZ - rampLen / 2 + 0.05f * std::sin(angle))) *
                   glm::rotate(eng::Mat4(1), -angle, Vec3(1, 0, 0));  // up towards the door
  BevelBox(*steelM, {0, 0, 0}, {2 * ih, 0.1f, slope}, 0.02f, Hex(0xAEB4BC), ramp);
  for (int i = 0; i < 8; ++i)
    BevelBox(*steelM, {0, 0.06f, -slope / 2 + 0.2f + float(i) * (slope - 0.4f) / 7.f}, {2 * ih - 0.1f, 0.025f, 0.04f}, 0.005f,
             Hex(0x6E747C), ramp);
  for (float sx : {-1.f, 1.f}) BevelBox(*tail, {sx * (ih + 0.05f), 0.5f, c::kDoorZ - 0.02f}, {0.22f, 0.12f, 0.05f}, 0.02f, kWhite);

  int root = doc.AddNode("Body");
  doc.AddMesh(root, paint, kPaint);
  doc.AddMesh(root, trim, kTrim);
  doc.AddMesh(root, glass, kGlass);
  doc.AddMesh(root, box, kCargo);
  doc.AddMesh(root, steelM, "Steel");
  doc.AddMesh(doc.AddNode("Roof", root), roofM, "Roof");
  doc.AddMesh(doc.AddNode("HeadLights", root), head, kHeadLight);
  doc.AddMesh(doc.AddNode("TailLights", root), tail, kTailLight);
  // Doors on their hinges at the rear corners of the container.
  const float doorW = ih + t, doorH = c::kInnerHeight - 0.06f;
  for (float sx : {-1.f, 1.f}) {
    auto door = NewMesh(sx < 0 ? "DoorLeft" : "DoorRight");
    float inward = -sx;
    BevelBox(*door, {inward * doorW / 2, doorH / 2, -0.04f}, {doorW - 0.01f, doorH, 0.06f}, 0.015f, kWhite);
    for (int i = 1; i < 6; ++i)  // corrugation
      BevelBox(*door, {inward * doorW * float(i) / 6.f, doorH / 2, -0.075f}, {0.05f, doorH - 0.15f, 0.02f}, 0.008f,
               Scale(kWhite, 0.86f));
    for (float u : {0.3f, 0.75f}) {
      BevelBox(*door, {inward * doorW * u, doorH / 2, -0.1f}, {0.035f, doorH - 0.1f, 0.035f}, 0.01f, kChrome);
      BevelBox(*door, {inward * doorW * u, doorH * 0.45f, -0.125f}, {0.05f, 0.22f, 0.04f}, 0.01f, kChrome);
    }
    for (float v : {0.12f, 0.5f, 0.88f}) BevelBox(*door, {0, doorH * v, -0.08f}, {0.08f, 0.12f, 0.07f}, 0.01f, kTrimDark);
    int n = doc.AddNode(sx < 0 ? "DoorLeft" : "DoorRight", -1, {sx * doorW, c::kFloorY + 0.03f, c::kDoorZ});
    doc.AddMesh(n, door, kCargo);
  }
  // Fixed wheels.
  auto right = WheelMesh(c::kWheelRadius, 0.36f, true);
  auto left = Mirrored(*right, "WheelLeft");
  int i = 0;
  for (float z : c::kAxlesZ)
    for (float sx : {-1.f, 1.f}) {
      int n = doc.AddNode("Wheel" + std::to_string(++i), -1, {sx * c::kWheelX, c::kWheelRadius, z});
      doc.AddMesh(n, sx < 0 ? left : right, kWheel);
    }
  return doc;
}

}  // namespace modelgen
