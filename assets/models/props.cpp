// The props of the lot and the town round it. Every prop draws with the
// same few materials ("Prop" coloured through its vertices, "PropGlass" for
// windows, "Lamp" for lamp light), so the scenery can merge many of them
// into a handful of draws.
#include "assets/models/props.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/shapes.h"
#include "assets/models/palette.h"

namespace modelgen {

using namespace render::shapes;
using eng::Vec3;
using render::Mesh;

namespace {

// Builds each prop from boxes, turned profiles and flat panels, with sizes and colours written out
// in place. A builder adds its shapes to a PropParts list that holds one mesh per material, which
// Part finds or starts. MakePropParts picks the builder by name and returns the bare meshes;
// MakeProp wraps them in a ModelDoc with the shared materials, a single root node and the measured
// size. Props stand around y = 0, with y pointing up.
constexpr float kPi = 3.14159265f;

// Returns the mesh for a material, starting one on first use. The meshes live on the heap behind
// shared pointers, so a reference stays good when a later Part call grows the list; several
// builders hold one mesh while they ask for another.
Mesh& Part(PropParts& p, const char* material) {
  for (auto& [name, mesh] : p)
    if (name == material) return *mesh;
  p.emplace_back(material, std::make_shared<Mesh>());
  p.back().second->name = material;
  return *p.back().second;
}

void Cone(PropParts& p) {
  Mesh& m = Part(p, kProp);
  BevelBox(m, {0, 0.025f, 0}, {0.5f, 0.05f, 0.5f}, 0.015f, Hex(0xD4561A));
  // Radius of the cone's side at height y: 0.17 at the base (y = 0.05) narrowing to 0.05 at y =
  // 0.7.
  auto r = [](float y) { return 0.17f - 0.12f * (y - 0.05f) / 0.65f; };
  struct Band {
    float y0, y1;
    Rgba c;
  };
  const Band bands[] = {{0.05f, 0.3f, Hex(0xF26B1D)}, {0.3f, 0.4f, Hex(0xF2F2F2)}, {0.4f, 0.5f, Hex(0xF26B1D)},
                        {0.5f, 0.57f, Hex(0xF2F2F2)}, {0.57f, 0.7f, Hex(0xF26B1D)}};
  // Neighbouring bands share an edge height and take their radius from the same function, so the
  // side has no steps where the colour changes.
  for (const Band& b : bands) Lathe(m, {{r(b.y0), b.y0}, {r(b.y1), b.y1}}, {0, (b.y0 + b.y1) / 2}, 14, b.c, true);
  Lathe(m, {{r(0.7f), 0.7f}, {0.f, 0.71f}}, {0, 0.6f}, 14, Hex(0xF26B1D), false);
}

void Barrier(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const float w = 1.8f;
  for (float sx : {-1.f, 1.f}) {
    float x = sx * (w / 2 - 0.1f);
    // A-frame legs and a foot.
    for (float lean : {-1.f, 1.f}) {
      // Each leg turns about its own middle at height 0.5, so the two lean opposite ways and cross
      // there.
      eng::Mat4 t = glm::translate(eng::Mat4(1), Vec3(x, 0.5f, 0)) * glm::rotate(eng::Mat4(1), lean * 0.3f, Vec3(1, 0, 0));
      BevelBox(m, {0, 0, 0}, {0.05f, 1.0f, 0.05f}, 0.01f, Hex(0xD0D3D6), t);
    }
    BevelBox(m, {x, 0.03f, 0}, {0.1f, 0.06f, 0.7f}, 0.015f, Hex(0x3A3D42));
  }
  // Two boards with red and white stripes.
  for (float y : {0.85f, 0.45f}) {
    const int stripes = 6;
    for (int i = 0; i < stripes; ++i) {
      // Left edge of a stripe. Each is 1.8 / 6 = 0.3 wide, so the first is centred on -0.75; even
      // stripes are red, odd ones white.
      float x0 = -w / 2 + float(i) * w / stripes;
      BevelBox(m, {x0 + w / stripes / 2, y, 0}, {w / stripes, 0.22f, 0.04f}, 0.004f, i % 2 ? Hex(0xF2F2F2) : Hex(0xD7263D));
    }
  }
  BevelBox(Part(p, kLamp), {-(w / 2 - 0.1f), 1.02f, 0}, {0.1f, 0.08f, 0.08f}, 0.02f, Hex(0xF4B400));
}

// Each ring starts at the radius and height where the one below ended, so change both together or
// a gap opens.
void Bollard(PropParts& p) {
  Mesh& m = Part(p, kProp);
  Lathe(m, {{0.12f, 0.0f}, {0.12f, 0.04f}, {0.09f, 0.05f}}, {0, 0.02f}, 12, Hex(0x50555C), false);
  Lathe(m, {{0.09f, 0.05f}, {0.09f, 0.62f}}, {0, 0.3f}, 12, Hex(0xF4B400), true);
  Lathe(m, {{0.09f, 0.62f}, {0.09f, 0.72f}}, {0, 0.67f}, 12, Hex(0x2B2E33), true);
  Lathe(m, {{0.09f, 0.72f}, {0.09f, 0.86f}}, {0, 0.8f}, 12, Hex(0xF4B400), true);
  Lathe(m, {{0.09f, 0.86f}, {0.07f, 0.9f}, {0.0f, 0.92f}}, {0, 0.85f}, 12, Hex(0xF4B400), false);
}

void LampPost(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const Rgba steel = Hex(0x747A82);
  BevelBox(m, {0, 0.15f, 0}, {0.34f, 0.3f, 0.34f}, 0.04f, Hex(0x8A8F96));
  Lathe(m, {{0.09f, 0.3f}, {0.06f, 6.2f}}, {0, 3}, 10, steel, true);
  // The arm reaches forward (+z) over the lot, the lamp under its end.
  eng::Mat4 arm = glm::translate(eng::Mat4(1), Vec3(0, 6.25f, 0.7f)) * glm::rotate(eng::Mat4(1), -0.12f, Vec3(1, 0, 0));
  // The tilt of -0.12 about x lifts the far end of the 1.5 long arm by about 0.09, to y = 6.34 and
  // z = 1.44, which is where the lamp head sits.
  BevelBox(m, {0, 0, 0}, {0.08f, 0.08f, 1.5f}, 0.02f, steel, arm);
  BevelBox(m, {0, 6.38f, 1.45f}, {0.36f, 0.14f, 0.62f}, 0.05f, Hex(0x5E636A));
  Mesh& lamp = Part(p, kLamp);
  // The lamp reaches down to 6.285, below the head's underside at 6.31, so the lit face is not
  // buried in the housing.
  BevelBox(lamp, {0, 6.3f, 1.45f}, {0.28f, 0.03f, 0.5f}, 0.01f, kWhite);
}

void TreeRound(PropParts& p) {
  Mesh& m = Part(p, kProp);
  Lathe(m, {{0.16f, 0}, {0.1f, 2.2f}}, {0, 1}, 7, Hex(0x6B4A2F), false);
  Ball(m, {0, 3.2f, 0}, {1.7f, 1.5f, 1.7f}, 4, 7, Hex(0x3F8F4A));
  Ball(m, {0.7f, 2.7f, 0.4f}, {1.0f, 0.9f, 1.0f}, 3, 6, Hex(0x4C9D52));
  Ball(m, {-0.6f, 3.9f, -0.3f}, {0.9f, 0.8f, 0.9f}, 3, 6, Hex(0x367D40));
}

// The foliage calls spell out ::render::shapes::Cone because the traffic cone's Cone in this
// namespace hides that name.
void TreeCone(PropParts& p) {
  Mesh& m = Part(p, kProp);
  Lathe(m, {{0.14f, 0}, {0.1f, 1.0f}}, {0, 0.5f}, 6, Hex(0x5E4129), false);
  ::render::shapes::Cone(m, {0, 0.8f, 0}, 1.5f, 2.3f, 8, Hex(0x2F6E3E));
  ::render::shapes::Cone(m, {0, 2.0f, 0}, 1.15f, 2.0f, 8, Hex(0x357A45));
  ::render::shapes::Cone(m, {0, 3.1f, 0}, 0.8f, 1.7f, 8, Hex(0x3D874D));
}

void Fence(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const Rgba green = Hex(0x3E5A48);
  for (float x : {-1.5f, 1.5f}) BevelBox(m, {x, 0.65f, 0}, {0.08f, 1.3f, 0.08f}, 0.015f, Hex(0x4A5A50));
  for (float y : {0.15f, 1.15f}) BevelBox(m, {0, y, 0}, {3.0f, 0.05f, 0.04f}, 0.01f, green);
  // Twenty bars 0.15 apart run from -1.425 to 1.425, half a step inside the posts at each end.
  for (int i = 0; i < 20; ++i) BevelBox(m, {-1.425f + float(i) * 0.15f, 0.65f, 0}, {0.025f, 1.05f, 0.025f}, 0.0f, green);
}

// Windows in rows on one face of a box: panes on PropGlass, frames left as wall.
void WindowRows(PropParts& p, Vec3 faceCenter, Vec3 right, Vec3 normal, float width, int cols, int rows,
                float y0, float storey, float paneW, float paneH) {
  Mesh& glass = Part(p, kPropGlass);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Centre of a column, measured along right from the middle of the face. A width of 14 with 5
      // columns gives cells of 2.8 and centres at -5.6, -2.8, 0, 2.8 and 5.6.
      float u = -width / 2 + (float(c) + 0.5f) * width / float(cols);
      float y = y0 + float(r) * storey;
      // The face centre's own height cancels out, so y0 is the height above the ground of the
      // middle of the lowest panes. The 0.02 along the normal keeps the glass from lying in the
      // wall's plane and flickering.
      Vec3 o = faceCenter + right * u + Vec3(0, y - faceCenter.y, 0) + normal * 0.02f;
      Vec3 hx = right * (paneW / 2), hy(0, paneH / 2, 0);
      // Now and then a lit or curtained pane, so the rows do not look printed.
      Panel(glass, o - hx - hy, o + hx - hy, o + hx + hy, o - hx + hy, (r * 7 + c * 3) % 5 == 1 ? Hex(0xC9D6E0) : kWhite, normal);
    }
}

// Four facades of windows on a box building standing on y = 0.
void Facades(PropParts& p, Vec3 size, int cols, int rows, float y0, float storey, float paneW, float paneH) {
  const Vec3 h = size * 0.5f;
  WindowRows(p, {0, h.y, h.z}, {1, 0, 0}, {0, 0, 1}, size.x, cols, rows, y0, storey, paneW, paneH);
  WindowRows(p, {0, h.y, -h.z}, {-1, 0, 0}, {0, 0, -1}, size.x, cols, rows, y0, storey, paneW, paneH);
  // Side columns follow the ratio of depth to width so that the spacing stays close to the
  // front's: 5 columns on a 14 x 12 building give 4.29, rounded to 4. A very shallow building
  // still gets one.
  int side = std::max(1, int(std::round(float(cols) * size.z / size.x)));
  WindowRows(p, {h.x, h.y, 0}, {0, 0, -1}, {1, 0, 0}, size.z, side, rows, y0, storey, paneW, paneH);
  WindowRows(p, {-h.x, h.y, 0}, {0, 0, 1}, {-1, 0, 0}, size.z, side, rows, y0, storey, paneW, paneH);
}

void Office(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const Vec3 size{14, 14.5f, 12};
  BevelBox(m, {0, size.y / 2, 0}, size, 0.12f, Hex(0xD9D4CA));
  BevelBox(m, {0, size.y + 0.4f, 0}, {size.x - 0.2f, 0.8f, size.z - 0.2f}, 0.05f, Hex(0xC4BFB5));
  BevelBox(m, {2.5f, size.y + 1.3f, -1}, {4, 1.6f, 3}, 0.1f, Hex(0x9EA3AA));  // plant room
  // Rows are centred at 3.2, 6.5, 9.8 and 13.1; the top panes end at 14.05, under the wall's 14.5.
  // A taller storey or another row needs a taller building.
  Facades(p, size, 5, 4, 3.2f, 3.3f, 2.0f, 1.9f);
  // Entrance: a dark door and a canopy.
  BevelBox(m, {0, 1.2f, size.z / 2 + 0.01f}, {2.4f, 2.4f, 0.06f}, 0.02f, Hex(0x34373C));
  BevelBox(m, {0, 2.7f, size.z / 2 + 0.8f}, {4.0f, 0.15f, 1.6f}, 0.04f, Hex(0x6E747C));
}

void Shop(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const Vec3 size{16, 5, 10};
  BevelBox(m, {0, size.y / 2, 0}, size, 0.1f, Hex(0xEDE5D2));
  BevelBox(m, {0, size.y + 0.3f, 0}, {size.x, 0.6f, size.z}, 0.05f, Hex(0xD8CFBA));
  Mesh& glass = Part(p, kPropGlass);
  BevelBox(glass, {0, 1.5f, size.z / 2 + 0.01f}, {size.x - 2.f, 2.2f, 0.05f}, 0.02f, kWhite);
  // Striped awning and a sign board.
  for (int i = 0; i < 10; ++i) {
    // Ten strips of 1.4 cover the same width as the shop window. The 0.35 tilt lowers the front
    // edge, and the offset of 0.7 lets the back edge just meet the wall.
    eng::Mat4 t = glm::translate(eng::Mat4(1), Vec3(-size.x / 2 + 1.f + (float(i) + 0.5f) * (size.x - 2.f) / 10.f, 3.0f,
                                                    size.z / 2 + 0.7f)) *
                  glm::rotate(eng::Mat4(1), 0.35f, Vec3(1, 0, 0));
    BevelBox(m, {0, 0, 0}, {(size.x - 2.f) / 10.f, 0.05f, 1.5f}, 0.0f, i % 2 ? Hex(0xF2F2F2) : Hex(0x1FA3A3), t);
  }
  BevelBox(m, {0, 4.2f, size.z / 2 + 0.06f}, {7, 0.9f, 0.1f}, 0.03f, Hex(0x1B6CA8));
  // The lit panel starts at the sign board's front face, 0.11 from the wall, and stands 0.02 proud
  // of it.
  BevelBox(Part(p, kLamp), {0, 4.2f, size.z / 2 + 0.12f}, {5.5f, 0.4f, 0.02f}, 0.0f, Hex(0xF4F0E0));
}

void House(PropParts& p) {
  Mesh& m = Part(p, kProp);
  const Vec3 size{9, 4.8f, 8};
  BevelBox(m, {0, size.y / 2, 0}, size, 0.08f, Hex(0xE8D6BC));
  // A pitched roof over the long side, with overhangs.
  const float rh = 2.4f, ox = 0.4f, oz = 0.4f;
  // The roof corners are the wall corners pushed out by the overhangs: a and b at the back eaves,
  // c and d on the ridge, e and f at the front eaves.
  Vec3 a(-size.x / 2 - ox, size.y, -size.z / 2 - oz), b(size.x / 2 + ox, size.y, -size.z / 2 - oz);
  Vec3 c(size.x / 2 + ox, size.y + rh, 0), d(-size.x / 2 - ox, size.y + rh, 0);
  Vec3 e(size.x / 2 + ox, size.y, size.z / 2 + oz), f(-size.x / 2 - ox, size.y, size.z / 2 + oz);
  const Rgba tile = Hex(0xA04A32);
  Vec3 in(0, size.y + 0.5f, 0);
  Quad(m, a, b, c, d, tile, in);
  Quad(m, f, e, c, d, Scale(tile, 0.9f), in);
  Quad(m, a, b, e, f, Scale(tile, 0.6f), in);  // under the eaves
  // Gable ends fill the wall between the eaves and the ridge. Their tip stops at 0.9 of the roof
  // height, 2.16 of 2.4, so they stay under the tiles.
  Tri(m, {-size.x / 2, size.y, -size.z / 2}, {-size.x / 2, size.y, size.z / 2}, {-size.x / 2, size.y + rh * 0.9f, 0},
      Hex(0xE8D6BC), in);
  Tri(m, {size.x / 2, size.y, -size.z / 2}, {size.x / 2, size.y, size.z / 2}, {size.x / 2, size.y + rh * 0.9f, 0},
      Hex(0xE8D6BC), in);
  BevelBox(m, {2.5f, size.y + rh, 1.5f}, {0.7f, 1.6f, 0.7f}, 0.05f, Hex(0x8E5A44));  // chimney
  // The door stands 0.05 out from the wall while the panes sit at 0.02, so it covers the
  // ground-floor pane that Facades puts in the middle column.
  BevelBox(m, {0, 1.05f, size.z / 2 + 0.01f}, {1.1f, 2.1f, 0.08f}, 0.02f, Hex(0x6B4A2F));
  Facades(p, size, 3, 2, 1.5f, 2.4f, 1.1f, 1.2f);
}

void GarageRoof(PropParts& p) {
  Mesh& m = Part(p, kProp);
  // A corrugated sheet along z over a frame, at the size of the level's
  // roof (3.0 x 0.2 x 6.2), scaled to the box it stands for.
  const float w = 3.0f, l = 6.2f;
  BevelBox(m, {0, 0.04f, 0}, {w, 0.08f, l}, 0.02f, Hex(0x6E7A80));
  const int ribs = 12;
  for (int i = 0; i < ribs; ++i)
    BevelBox(m, {-w / 2 + (float(i) + 0.5f) * w / ribs, 0.11f, 0}, {w / ribs * 0.45f, 0.06f, l}, 0.015f, Hex(0x8A969C));
  // The end strips are slightly wider and longer than the sheet, hiding the cut ends of the ribs
  // below their tops.
  for (float sz : {-1.f, 1.f}) BevelBox(m, {0, 0.06f, sz * (l / 2 - 0.03f)}, {w + 0.04f, 0.14f, 0.08f}, 0.02f, Hex(0x4E585E));
}

void LoadingDock(PropParts& p) {
  Mesh& m = Part(p, kProp);
  // A concrete platform 16 x 1.2 x 5 with a yellow and black edge on its
  // front (-z), rubber bumpers and steps at one end.
  const Vec3 size{16, 1.2f, 5};
  BevelBox(m, {0, size.y / 2, 0}, size, 0.05f, Hex(0xA7A9A6));
  BevelBox(m, {0, size.y + 0.01f, 0}, {size.x - 0.1f, 0.02f, size.z - 0.1f}, 0.0f, Hex(0x979994));
  // Stripes of 16 / 32 = 0.5 alternate yellow and black, starting with yellow. Their tops reach
  // 1.2245, just over the deck's 1.22, so the two surfaces do not coincide.
  const int stripes = 32;
  for (int i = 0; i < stripes; ++i)
    BevelBox(m, {-size.x / 2 + (float(i) + 0.5f) * size.x / stripes, size.y + 0.012f, -size.z / 2 + 0.2f},
             {size.x / stripes, 0.025f, 0.3f}, 0.0f, i % 2 ? Hex(0x2B2E33) : Hex(0xF4B400));
  for (int i = 0; i < 4; ++i)
    BevelBox(m, {-6.f + float(i) * 4.f, size.y - 0.35f, -size.z / 2 - 0.06f}, {0.5f, 0.4f, 0.14f}, 0.04f, Hex(0x2B2E33));
  for (int s = 0; s < 4; ++s)
    BevelBox(m, {size.x / 2 + 0.35f, 0.15f + float(s) * 0.3f, size.z / 2 - 0.6f - float(s) * 0.0f},
             {0.7f, 0.3f * float(4 - s) / 4.f + 0.02f, 1.0f}, 0.02f, Hex(0xA7A9A6));
}

}  // namespace

// Prop keeps the default white base colour, so its vertex colours come through untinted. Calling
// this again on the same document only overwrites the entries, as AddMaterial matches by name.
void AddPropMaterials(ModelDoc& doc) {
  using eng::Color;
  doc.AddMaterial({.name = kProp, .roughness = 0.8f});
  doc.AddMaterial({.name = kPropGlass, .color = Color::Rgb8(0x3A, 0x58, 0x74), .metallic = 0.1f, .roughness = 0.12f});
  doc.AddMaterial({.name = kLamp, .color = Color::Rgb8(0xFF, 0xF4, 0xD8), .roughness = 0.3f,
                   .emission = Color::Rgb8(0xE0, 0xD0, 0xA0)});
}

// These names become the file names and must match the branches in MakePropParts; a new prop needs
// an entry in both.
std::vector<std::string> PropNames() {
  return {"cone", "barrier", "bollard", "lamp_post", "tree_round", "tree_cone", "fence",
          "building_office", "building_shop", "building_house", "garage_roof", "loading_dock"};
}

// An unknown name gives an empty list and no error.
PropParts MakePropParts(const std::string& name) {
  PropParts p;
  if (name == "cone") Cone(p);
  else if (name == "barrier") Barrier(p);
  else if (name == "bollard") Bollard(p);
  else if (name == "lamp_post") LampPost(p);
  else if (name == "tree_round") TreeRound(p);
  else if (name == "tree_cone") TreeCone(p);
  else if (name == "fence") Fence(p);
  else if (name == "building_office") Office(p);
  else if (name == "building_shop") Shop(p);
  else if (name == "building_house") House(p);
  else if (name == "garage_roof") GarageRoof(p);
  else if (name == "loading_dock") LoadingDock(p);
  return p;
}

ModelDoc MakeProp(const std::string& name) {
  ModelDoc doc;
  doc.name = name;
  // The materials go in before the meshes, or AddMesh would make plain defaults for their names.
  AddPropMaterials(doc);
  PropParts parts = MakePropParts(name);
  int root = doc.AddNode(name);
  for (auto& [material, mesh] : parts) doc.AddMesh(root, mesh, material);
  if (!parts.empty()) {
    render::Bounds b;
    bool any = false;
    for (auto& [material, mesh] : parts) {
      if (mesh->vertices.empty()) continue;
      const render::Bounds& mb = mesh->bounds();
      // The first mesh with vertices sets the box and later ones widen it, so the starting value
      // of b never counts towards the size.
      b.min = any ? glm::min(b.min, mb.min) : mb.min;
      b.max = any ? glm::max(b.max, mb.max) : mb.max;
      any = true;
    }
    Vec3 s = b.max - b.min;
    // Full extents and not half extents; negating x on export does not change them.
    doc.extras["size"] = {s.x, s.y, s.z};
  }
  return doc;
}

}  // namespace modelgen
