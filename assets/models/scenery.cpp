// The town round the lot, which every level shares: a pavement outside the
// lot's walls with trees and lamp posts, a street round it, and a ring of
// offices, shops and houses beyond, then a line of trees on the horizon.
// Props are merged per material into one mesh for each side of the lot, so
// the whole town draws in a dozen calls and the far sides can be culled.
#include "assets/models/scenery.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "game/LotLayout.h"
#include "platform/render/shapes.h"
#include "assets/models/palette.h"
#include "assets/models/props.h"

namespace modelgen {

using namespace render::shapes;
using eng::Vec3;
using render::Mesh;

namespace {

namespace lot = game::lot;

// A small deterministic sequence, so the town is the same on every build.
struct Dice {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 24);
  }
};

struct Side {
  const char* name;
  std::map<std::string, std::shared_ptr<Mesh>> meshes;
  Mesh& Of(const std::string& material) {
    auto& m = meshes[material];
    if (!m) {
      m = std::make_shared<Mesh>();
      m->name = material;
    }
    return *m;
  }
};

class Town {
 public:
  Town() {
    for (const std::string& n : PropNames()) props_[n] = MakePropParts(n);
  }

  // Places a prop on a side: at (x, z), turned by yaw degrees, tinted.
  void Put(Side& side, const std::string& prop, float x, float z, float yawDeg, Rgba tint = kWhite, float scale = 1.f) {
    eng::Mat4 t = glm::translate(eng::Mat4(1), Vec3(x, 0, z)) *
                  glm::rotate(eng::Mat4(1), glm::radians(yawDeg), Vec3(0, 1, 0)) * glm::scale(eng::Mat4(1), Vec3(scale));
    for (auto& [material, mesh] : props_[prop]) {
      // Only the walls of a building take the tint; glass and lamps keep theirs.
      AppendTinted(side.Of(material), *mesh, t, material == kProp ? tint : kWhite);
    }
  }

 private:
  std::map<std::string, PropParts> props_;
};

// A flat strip of ground from (x0, z0) to (x1, z1) at height y, in slabs.
void Ground(Mesh& m, float x0, float z0, float x1, float z1, float y, Rgba a, Rgba b, float slab) {
  int nx = std::max(1, int(std::round((x1 - x0) / slab))), nz = std::max(1, int(std::round((z1 - z0) / slab)));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      float xa = x0 + (x1 - x0) * float(i) / float(nx), xb = x0 + (x1 - x0) * float(i + 1) / float(nx);
      float za = z0 + (z1 - z0) * float(j) / float(nz), zb = z0 + (z1 - z0) * float(j + 1) / float(nz);
      Panel(m, {xa, y, za}, {xb, y, za}, {xb, y, zb}, {xa, y, zb}, (i + j) % 2 ? a : b, {0, 1, 0});
    }
}

// One side of the lot in a frame where the lot's edge runs along x at
// z = lot::kHalf and the town lies towards +z. The four sides are this one
// turned by 0, 90, 180 and 270 degrees; every strip of it runs from -a to b
// along x, where a and b are its inner and outer distance from the middle,
// so each corner square belongs to exactly one side (a pinwheel) and no two
// surfaces overlap.
void BuildSide(Side& side, Town& town, uint32_t seed) {
  Dice dice{seed};
  const float h = lot::kHalf, wall = lot::kWallThickness / 2;
  const float pav0 = h + wall, pav1 = pav0 + lot::kPavement;
  const float st1 = pav1 + lot::kStreet, pav2 = st1 + lot::kPavement;
  const float kerb = lot::kKerbHeight;
  Mesh& g = side.Of(kProp);
  // Inner pavement (a kerb on its street edge), the street, the far pavement.
  Ground(g, -pav0, pav0, pav1, pav1, kerb, Hex(0xB4B6B1), Hex(0xADAFAA), 2.f);
  BevelBox(g, {0.1f, kerb / 2, pav1 - 0.1f}, {2 * pav1 - 0.2f, kerb, 0.2f}, 0.03f, Hex(0xC9CBC6));
  Ground(g, -pav1, pav1, st1, st1, 0.01f, Hex(0x45484D), Hex(0x43464B), 6.f);
  for (float x = -pav1 + 1.5f; x < pav1 - 3.f; x += 6.f) {  // dashed middle line
    float z = (pav1 + st1) / 2;
    Panel(g, {x, 0.02f, z - 0.07f}, {x + 3.f, 0.02f, z - 0.07f}, {x + 3.f, 0.02f, z + 0.07f}, {x, 0.02f, z + 0.07f},
          Hex(0xE6E6DC), {0, 1, 0});
  }
  Ground(g, -st1, st1, pav2, pav2, kerb, Hex(0xB4B6B1), Hex(0xADAFAA), 2.f);
  BevelBox(g, {0.1f, kerb / 2, st1 + 0.1f}, {2 * st1 - 0.2f, kerb, 0.2f}, 0.03f, Hex(0xC9CBC6));
  // Grass behind the far pavement, under the town.
  const float grass = pav2 + 75.f;
  Ground(g, -pav2, pav2, grass, grass, 0.005f, Hex(0x5B8F45), Hex(0x578A42), 12.5f);

  // Lamp posts along the inner pavement, their arms over the wall.
  for (float x = -h + 10.f; x <= h - 10.f + 0.01f; x += 20.f) town.Put(side, "lamp_post", x, pav0 + 0.8f, 180.f);
  // Trees between the lamps, and along the far pavement.
  for (float x = -h; x < h - 1.f; x += 20.f)
    town.Put(side, "tree_round", x, pav0 + 2.4f, dice.Next() * 360.f, kWhite, 0.8f + 0.3f * dice.Next());
  for (float x = -st1 + 6.f; x < pav2 - 6.f; x += 14.f)
    town.Put(side, dice.Next() < 0.5f ? "tree_round" : "tree_cone", x + dice.Next() * 4.f, st1 + 2.f, dice.Next() * 360.f);
  // A row of bollards by the kerb where a crossing would be.
  for (float x = -9.f; x <= 9.f; x += 3.f) town.Put(side, "bollard", x, pav1 - 0.5f, 0.f);

  // The town: two rows of buildings, their fronts (+z of the prop) towards
  // the lot; the second row taller, behind the first.
  const Rgba tints[] = {Hex(0xFFFFFF), Hex(0xF4E6D6), Hex(0xE2ECF2), Hex(0xF2E1C8), Hex(0xE6E1EE), Hex(0xDDE8D8)};
  struct Kind {
    const char* prop;
    float width, depth;
  };
  const Kind kinds[] = {{"building_office", 14, 12}, {"building_shop", 16, 10}, {"building_house", 9, 8}};
  const float rowDepth[] = {16.f, 26.f};
  float front = pav2 + 2.f;
  for (int row = 0; row < 2; ++row) {
    const float end = front + rowDepth[row];
    float x = -front + dice.Next() * 4.f;
    for (;;) {
      const Kind& kind = row == 1 ? kinds[0] : kinds[size_t(dice.Next() * 2.999f)];
      float s = row == 1 ? 0.9f + dice.Next() * 0.3f : 1.f;
      if (x + kind.width * s > end) break;
      Rgba tint = tints[size_t(dice.Next() * 5.999f)];
      town.Put(side, kind.prop, x + kind.width * s / 2, front + kind.depth * s / 2, 180.f, tint, s);
      x += kind.width * s + 3.f + dice.Next() * 5.f;
      if (row == 0 && dice.Next() < 0.35f && x + 3.f < end) {
        town.Put(side, "tree_round", x, front + 2.f, dice.Next() * 360.f);
        x += 5.f;
      }
    }
    front = end + 4.f;
  }
  // A line of trees far off, so the sky never meets bare ground.
  const float far = front + 6.f;
  for (float x = -far; x < far + 8.f; x += 9.f)
    town.Put(side, "tree_cone", x + dice.Next() * 5.f, far + dice.Next() * 6.f, dice.Next() * 360.f, kWhite,
             1.6f + dice.Next() * 1.2f);
}

}  // namespace

ModelDoc MakeLotScenery() {
  ModelDoc doc;
  doc.name = "lot_scenery";
  AddPropMaterials(doc);
  doc.extras["lot_half"] = {lot::kHalf};
  Town town;
  // Each side is built along +z and turned into place: north, east, south, west.
  const struct {
    const char* name;
    float yaw;
  } sides[] = {{"North", 0.f}, {"East", 90.f}, {"South", 180.f}, {"West", 270.f}};
  int root = doc.AddNode("Scenery");
  uint32_t seed = 7;
  for (auto& s : sides) {
    Side side{s.name, {}};
    BuildSide(side, town, seed += 101);
    int n = doc.AddNode(s.name, root);
    doc.nodes[size_t(n)].rotation = glm::angleAxis(glm::radians(s.yaw), Vec3(0, 1, 0));
    for (const char* material : {kProp, kPropGlass, kLamp}) {
      auto it = side.meshes.find(material);
      if (it != side.meshes.end()) doc.AddMesh(n, it->second, material);
    }
  }
  return doc;
}

}  // namespace modelgen
