// The generated models as the game reads them: every vehicle has the nodes
// the game drives (wheels where the physics puts them, lights, doors), its
// style's size and an outline of its own; props stand on the ground with
// the shared materials; the town stays outside the lot; the asphalt tiles.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/models/props.h"
#include "assets/models/scenery.h"
#include "assets/models/textures.h"
#include "assets/models/vehicles.h"
#include "game/LotLayout.h"
#include "menu/VehicleGeometry.h"
#include "platform/render/model.h"

namespace {

std::shared_ptr<render::Model> Read(const modelgen::ModelDoc& doc) {
  std::string error;
  auto m = render::ReadModel(doc.ToGlb(), doc.name, &error);
  EXPECT_NE(m, nullptr) << doc.name << ": " << error;
  return m;
}

// World-space vertices of every mesh under a node (the node included).
template <class F>
void EachVertex(const render::Model& m, int node, F f) {
  const render::ModelNode& n = m.nodes[size_t(node)];
  eng::Mat4 t = m.NodeMatrix(node);
  for (auto& p : n.primitives)
    for (auto& v : p.mesh->vertices) f(eng::Vec3(t * eng::Vec4(v.position, 1)), *p.material);
  for (int c : n.children) EachVertex(m, c, f);
}

// The body's height at stations along its length, as a fraction of its
// roof: the side view a player recognises a car by.
std::vector<float> Outline(const render::Model& m, float length) {
  std::vector<float> top(12, 0.f);
  EachVertex(m, m.FindNode("Body"), [&](eng::Vec3 p, const render::Material&) {
    int i = int((p.z / length + 0.5f) * 12.f);
    if (i >= 0 && i < 12) top[size_t(i)] = std::max(top[size_t(i)], p.y);
  });
  float roof = *std::max_element(top.begin(), top.end());
  for (float& t : top) t /= roof;
  return top;
}

TEST(ModelGenerator, VehiclesCarryTheNodesTheGameDrivesWhereThePhysicsPutsThem) {
  std::vector<std::vector<float>> outlines;
  for (const std::string& shape : modelgen::VehicleShapes()) {
    SCOPED_TRACE(shape);
    auto m = Read(modelgen::MakeVehicle(shape));
    ASSERT_NE(m, nullptr);
    const menu::BodyStyle& style = menu::BodyStyleOf(shape);
    const menu::WheelLayout lay = menu::LayoutOf(shape, style.size);
    for (const char* n : {"Body", "HeadLights", "TailLights", "ReverseLights"}) EXPECT_GE(m->FindNode(n), 0) << n;
    struct W {
      const char* name;
      float x, z;
    };
    std::vector<W> wheels = {{"WheelFL", -lay.track / 2, lay.frontAxleZ},
                             {"WheelFR", lay.track / 2, lay.frontAxleZ},
                             {"WheelRL", -lay.track / 2, lay.rearAxleZ},
                             {"WheelRR", lay.track / 2, lay.rearAxleZ}};
    if (shape == "truck") {
      wheels.push_back({"WheelRL2", -lay.track / 2, lay.extraAxlesZ.at(0)});
      wheels.push_back({"WheelRR2", lay.track / 2, lay.extraAxlesZ.at(0)});
      EXPECT_GE(m->FindNode("DoorLeft"), 0);
      EXPECT_GE(m->FindNode("DoorRight"), 0);
    }
    for (const W& w : wheels) {
      int i = m->FindNode(w.name);
      ASSERT_GE(i, 0) << w.name;
      const eng::Vec3 t = m->nodes[size_t(i)].translation;
      EXPECT_NEAR(t.x, w.x, 1e-4) << w.name;
      EXPECT_NEAR(t.y, lay.wheelRadius, 1e-4) << w.name;
      EXPECT_NEAR(t.z, w.z, 1e-4) << w.name;
      // The tyre's own radius is the physics' wheel radius.
      float r = 0;
      EachVertex(*m, i, [&](eng::Vec3 p, const render::Material&) { r = std::max(r, std::hypot(p.y - t.y, p.z - t.z)); });
      EXPECT_NEAR(r, lay.wheelRadius, 0.01f) << w.name;
    }
    // The body is the style's size, on the ground at its clearance.
    eng::Vec3 lo(1e9f), hi(-1e9f);
    EachVertex(*m, m->FindNode("Body"), [&](eng::Vec3 p, const render::Material&) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    });
    EXPECT_NEAR(hi.z - lo.z, style.size.z, 0.12f);
    EXPECT_NEAR(hi.y, style.size.y, 0.12f);
    EXPECT_GT(hi.x - lo.x, style.size.x - 0.05f);
    EXPECT_LT(hi.x - lo.x, style.size.x + 0.5f);  // mirrors
    EXPECT_NEAR(lo.y, lay.clearance, 0.12f);
    // Glass is blended, the tail lights glow red, reverse lights are dark until used.
    EXPECT_TRUE(m->FindMaterial("Glass")->transparent);
    auto tail = m->FindMaterial("TailLight");
    EXPECT_GT(tail->emission.r, tail->emission.g + 0.1f);
    EXPECT_EQ(m->FindMaterial("ReverseLight")->emission, eng::Color::Black());
    outlines.push_back(Outline(*m, style.size.z));
  }
  // Each style has an outline of its own: no two differ by less than a
  // tenth of the roof height somewhere along the body.
  for (size_t a = 0; a < outlines.size(); ++a)
    for (size_t b = a + 1; b < outlines.size(); ++b) {
      float most = 0;
      for (size_t i = 0; i < outlines[a].size(); ++i) most = std::max(most, std::fabs(outlines[a][i] - outlines[b][i]));
      EXPECT_GT(most, 0.1f) << modelgen::VehicleShapes()[a] << " vs " << modelgen::VehicleShapes()[b];
    }
}

TEST(ModelGenerator, ContainerTruckDoorsHangOnTheHingesOfTheContainer) {
  namespace c = game::container;
  auto m = Read(modelgen::MakeContainerTruck());
  ASSERT_NE(m, nullptr);
  for (const char* n : {"DoorLeft", "DoorRight"}) {
    int i = m->FindNode(n);
    ASSERT_GE(i, 0) << n;
    const eng::Vec3 t = m->nodes[size_t(i)].translation;
    float side = n[4] == 'L' ? -1.f : 1.f;
    EXPECT_NEAR(t.x, side * (c::kInnerHalfWidth + c::kWallThickness), 1e-4);
    EXPECT_NEAR(t.z, c::kDoorZ, 1e-4);
    // The leaf reaches from the hinge to the middle, behind the door line.
    EachVertex(*m, i, [&](eng::Vec3 p, const render::Material&) {
      EXPECT_LE(p.x * side, t.x * side + 0.06f);
      EXPECT_LE(p.z, c::kDoorZ + 0.01f);
    });
  }
  EXPECT_TRUE(m->FindMaterial("Roof")->transparent);
}

TEST(ModelGenerator, PropsStandOnTheGroundWithTheSharedMaterials) {
  for (const std::string& name : modelgen::PropNames()) {
    SCOPED_TRACE(name);
    auto m = Read(modelgen::MakeProp(name));
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->triangleCount(), 10u);
    render::Bounds b = m->bounds();
    EXPECT_NEAR(b.min.y, 0.f, 0.02f);
    for (auto& mat : m->materials) EXPECT_TRUE(mat->name == "Prop" || mat->name == "PropGlass" || mat->name == "Lamp") << mat->name;
  }
}

TEST(ModelGenerator, TownKeepsOutOfTheLotAndDrawsInFewMeshes) {
  namespace lot = game::lot;
  auto m = Read(modelgen::MakeLotScenery());
  ASSERT_NE(m, nullptr);
  int meshes = 0;
  for (const char* side : {"North", "East", "South", "West"}) {
    int i = m->FindNode(side);
    ASSERT_GE(i, 0) << side;
    meshes += int(m->nodes[size_t(i)].primitives.size());
  }
  EXPECT_LE(meshes, 12);
  // Nothing stands where a vehicle drives: inside the walls, only lamp
  // heads reach over, high up.
  const float inner = lot::kHalf + lot::kWallThickness / 2 - 0.01f;
  EachVertex(*m, m->FindNode("Scenery"), [&](eng::Vec3 p, const render::Material&) {
    if (std::fabs(p.x) < inner && std::fabs(p.z) < inner) {
      ASSERT_GT(p.y, 5.f) << p.x << "," << p.y << "," << p.z;
    }
  });
}

TEST(ModelGenerator, AsphaltTilesWithoutASeam) {
  const int n = 128;
  std::vector<uint8_t> px = modelgen::AsphaltPixels(n);
  auto lum = [&](int x, int y) {
    const uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
    return float(p[0]) + float(p[1]) + float(p[2]);
  };
  // The step across the wrap (last column to first, last row to first) is
  // no larger than the steps between neighbours inside the picture.
  double inside = 0, wrap = 0, insideRows = 0, wrapRows = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x + 1 < n; ++x) inside += std::fabs(lum(x + 1, y) - lum(x, y));
    wrap += std::fabs(lum(0, y) - lum(n - 1, y));
  }
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y + 1 < n; ++y) insideRows += std::fabs(lum(x, y + 1) - lum(x, y));
    wrapRows += std::fabs(lum(x, 0) - lum(x, n - 1));
  }
  EXPECT_LT(wrap / n, 1.5 * inside / (n * (n - 1)));
  EXPECT_LT(wrapRows / n, 1.5 * insideRows / (n * (n - 1)));
  // Dark grey, low contrast.
  double mean = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) mean += lum(x, y) / 3.0;
  mean /= n * n;
  EXPECT_NEAR(mean, 0x3D, 8);
}

}  // namespace
