// The headless draw list: camera order, layer and frustum culling, sorting,
// camera projection, quality table and meshes.
#include <gtest/gtest.h>

#include "app/front_end.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/render/draw_list.h"
#include "platform/render/null_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"
#include "tests/support/process_state.h"

namespace {

using eng::Vec3;

struct DrawListTest : ::testing::Test {
  void SetUp() override {
    testsupport::ResetProcessState();
    ui::Screen::SetSize(1280, 720);
    engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);
  }
  void TearDown() override {
    engine->UnloadEverything();
    engine.reset();
  }
  render::Camera* MakeCamera(const std::string& name, Vec3 pos, Vec3 target) {
    auto* go = eng::GameObject::Create(name);
    go->transform()->setPosition(pos);
    go->transform()->LookAt(target);
    return go->AddComponent<render::Camera>();
  }
  render::MeshRenderer* Box(const std::string& name, Vec3 pos, eng::Color c = eng::Color::White(), int layer = 0) {
    auto* go = eng::GameObject::Create(name);
    go->transform()->setPosition(pos);
    go->setLayer(layer);
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->mesh = render::Mesh::Builtin("Box");
    r->material = render::Material::Create(c);
    return r;
  }
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(DrawListTest, CullsByLayerAndFrustumAndSortsByDistance) {
  auto* cam = MakeCamera("Cam", {0, 0, -10}, {0, 0, 0});
  cam->cullingMask = ~(1u << 8);
  Box("Near", {0, 0, -5});
  Box("Far", {0, 0, 5});
  Box("Behind", {0, 0, -20});
  Box("Hidden", {0, 0, 0}, eng::Color::White(), 8);
  Box("GlassNear", {1, 0, -4}, eng::Color(1, 1, 1, 0.5f));
  Box("GlassFar", {1, 0, 4}, eng::Color(1, 1, 1, 0.5f));
  engine->Step();
  const render::FrameDrawList* dl = render::HeadlessDrawList();
  ASSERT_NE(dl, nullptr);
  ASSERT_EQ(dl->passes.size(), 1u);
  const auto& p = dl->passes[0];
  EXPECT_EQ(dl->culledByLayer, 1);
  EXPECT_EQ(dl->culledByFrustum, 1);
  ASSERT_EQ(p.opaque.size(), 2u);
  EXPECT_LT(p.opaque[0].distance, p.opaque[1].distance);  // front to back
  ASSERT_EQ(p.transparent.size(), 2u);
  EXPECT_GT(p.transparent[0].distance, p.transparent[1].distance);  // back to front
}

TEST_F(DrawListTest, TextureCamerasDrawFirstThenScreenCamerasByDepth) {
  auto* late = MakeCamera("Late", {0, 0, -10}, {0, 0, 0});
  late->depth = 2;
  auto* early = MakeCamera("Early", {0, 0, -10}, {0, 0, 0});
  early->depth = -1;
  auto* map = MakeCamera("Map", {0, 30, 0}, {0, 0, 0.001f});
  map->orthographic = true;
  map->targetTexture = std::make_shared<render::RenderTexture>(128, 64);
  engine->Step();
  const auto& passes = render::HeadlessDrawList()->passes;
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0].camera, map);
  EXPECT_TRUE(passes[0].toTexture);
  EXPECT_EQ(passes[0].width, 128);
  EXPECT_EQ(passes[1].camera, early);
  EXPECT_EQ(passes[2].camera, late);
}

TEST_F(DrawListTest, CameraProjectsTheCentreToTheMiddleAndBack) {
  auto* cam = MakeCamera("Cam", {0, 5, -10}, {0, 0, 0});
  Vec3 s = cam->WorldToScreenPoint({0, 0, 0}, 1280, 720);
  EXPECT_NEAR(s.x, 640, 0.01f);
  EXPECT_NEAR(s.y, 360, 0.01f);
  EXPECT_NEAR(s.z, std::sqrt(125.f), 1e-3f);
  // Something to the right and above lands right and up on screen.
  Vec3 r = cam->WorldToScreenPoint({2, 1, 0}, 1280, 720);
  EXPECT_GT(r.x, 640);
  EXPECT_GT(r.y, 360);
  render::Ray ray = cam->ScreenPointToRay({640, 360}, 1280, 720);
  Vec3 hit = ray.origin + ray.direction * (s.z - glm::length(ray.origin - cam->transform()->position()));
  EXPECT_NEAR(glm::length(hit), 0.f, 1e-2f);
  cam->orthographic = true;
  cam->orthographicSize = 5;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}, 1280, 720).x, 640, 0.01f);
}

TEST_F(DrawListTest, QualityLevelsChangeScaleSamplesAndShadows) {
  using M = render::ShadowMode;
  auto q0 = render::QualityForLevel(0), q2 = render::QualityForLevel(2), q5 = render::QualityForLevel(5);
  EXPECT_LT(q0.resolutionScale, 1.f);
  EXPECT_EQ(q0.msaaSamples, 0);
  EXPECT_EQ(q0.shadows, M::Blob);
  EXPECT_EQ(q2.resolutionScale, 1.f);
  EXPECT_EQ(q2.shadows, M::Hard);
  EXPECT_GE(q5.msaaSamples, 4);
  EXPECT_EQ(q5.shadows, M::Soft);
  EXPECT_GT(q5.pcfRadius, 0);
  EXPECT_EQ(render::QualityForLevel(99).msaaSamples, q5.msaaSamples);  // clamped
  eng::Application::setQualityLevel(2);
  MakeCamera("Cam", {0, 0, -10}, {0, 0, 0});
  Box("B", {0, 0, 0});
  engine->Step();
  EXPECT_EQ(render::HeadlessDrawList()->quality.shadows, M::Hard);
  EXPECT_EQ(render::HeadlessDrawList()->passes[0].shadowCasters.size(), 1u);
}

// Bounds and matrices are kept while nothing moves and the list's buffers
// are reused: what moves, changes shape or goes away must show in the next
// frame's list all the same.
TEST_F(DrawListTest, MovedReshapedAndRemovedRenderersShowInTheNextList) {
  auto* cam = MakeCamera("Cam", {0, 0, -10}, {0, 0, 0});
  auto* mover = Box("Mover", {0, 0, 0});
  auto* carrier = eng::GameObject::Create("Carrier");
  mover->transform()->SetParent(carrier->transform(), true);
  auto* gone = Box("Gone", {1, 0, 0});
  auto own = std::make_shared<render::Mesh>(*render::Mesh::Box());
  mover->mesh = own;
  auto find = [](const render::CameraPass& p, const render::MeshRenderer* r) -> const render::DrawItem* {
    for (auto& it : p.opaque)
      if (it.mesh == r->mesh.get()) return &it;
    return nullptr;
  };
  engine->Step();
  ASSERT_EQ(render::HeadlessDrawList()->passes[0].opaque.size(), 2u);
  EXPECT_NEAR(mover->worldBounds().max.x, 0.5f, 1e-5f);

  // The parent moves: the child's matrix and bounds follow.
  carrier->transform()->setPosition({0, 0, 3});
  engine->Step();
  const render::DrawItem* it = find(render::HeadlessDrawList()->passes[0], mover);
  ASSERT_NE(it, nullptr);
  EXPECT_NEAR(it->model[3].z, 3.f, 1e-5f);
  EXPECT_NEAR(it->distance, 13.f, 1e-3f);
  EXPECT_NEAR(mover->worldBounds().min.z, 2.5f, 1e-5f);

  // The mesh grows without anything moving: the bounds follow.
  for (auto& v : own->vertices) v.position *= 4.f;
  own->MarkChanged();
  EXPECT_NEAR(mover->worldBounds().max.x, 2.f, 1e-5f);

  // Out of view and removed: gone from the list, nothing left over.
  carrier->transform()->setPosition({0, 0, -50});
  gone->setEnabled(false);
  engine->Step();
  EXPECT_TRUE(render::HeadlessDrawList()->passes[0].opaque.empty());
  EXPECT_EQ(render::HeadlessDrawList()->culledByFrustum, 1);

  // A camera less: one pass less, and the other camera's pass is its own.
  auto* second = MakeCamera("Second", {0, 0, 10}, {0, 0, 0});
  engine->Step();
  ASSERT_EQ(render::HeadlessDrawList()->passes.size(), 2u);
  second->setEnabled(false);
  engine->Step();
  ASSERT_EQ(render::HeadlessDrawList()->passes.size(), 1u);
  EXPECT_EQ(render::HeadlessDrawList()->passes[0].camera, cam);
}

TEST(Meshes, PrimitivesAndCompoundsHaveConsistentGeometry) {
  struct Case {
    std::shared_ptr<render::Mesh> mesh;
    Vec3 min, max;
  } cases[] = {
      {render::Mesh::Box(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {render::Mesh::Cylinder(16), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {render::Mesh::Plane(), {-5, 0, -5}, {5, 0, 5}},
      {render::Mesh::Quad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.mesh->name);
    EXPECT_EQ(c.mesh->indices.size() % 3, 0u);
    for (uint32_t i : c.mesh->indices) ASSERT_LT(i, c.mesh->vertices.size());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c.mesh->bounds().min[k], c.min[k], 1e-3f);
      EXPECT_NEAR(c.mesh->bounds().max[k], c.max[k], 1e-3f);
    }
    // Faces wind counter-clockwise seen from outside: the geometric normal
    // (left-handed cross product) agrees with the vertex normal.
    for (size_t t = 0; t + 2 < c.mesh->indices.size(); t += 3) {
      const auto& a = c.mesh->vertices[c.mesh->indices[t]];
      const auto& b = c.mesh->vertices[c.mesh->indices[t + 1]];
      const auto& d = c.mesh->vertices[c.mesh->indices[t + 2]];
      Vec3 n = -glm::cross(b.position - a.position, d.position - a.position);
      ASSERT_GT(glm::dot(n, a.normal), 0.f) << "triangle " << t / 3;
    }
  }
  auto car = render::Compound("Car", {{render::Mesh::Box(), {0, 0.5f, 0}, {2, 1, 4}, {0, 0, 0}},
                                      {render::Mesh::Cylinder(8), {1, 0, 1.5f}, {0.5f, 0.2f, 0.5f}, {0, 0, 90}}});
  EXPECT_EQ(car->vertices.size(), render::Mesh::Box()->vertices.size() + render::Mesh::Cylinder(8)->vertices.size());
  EXPECT_NEAR(car->bounds().max.x, 1.1f, 1e-3f);  // the wheel's half-height sticks out sideways
  EXPECT_NEAR(car->bounds().max.z, 2.f, 1e-3f);
}

// Items as a pass lists them: A/B meshes, materials m/n (n blended), and
// whether they receive shadows. Each case is the runs a batching makes,
// written as the item indices of each run.
TEST(DrawBatches, RepeatsJoinWhereTheBatchingAllows) {
  auto a = render::Mesh::Builtin("Box"), b = render::Mesh::Builtin("Cylinder");
  auto m = render::Material::Create(eng::Color::White());
  auto n = render::Material::Create(eng::Color(1, 1, 1, 0.5f));
  n->transparent = true;
  auto item = [](const std::shared_ptr<render::Mesh>& mesh, const std::shared_ptr<render::Material>& mat,
                 bool receive = true) {
    render::DrawItem it;
    it.mesh = mesh.get();
    it.material = mat.get();
    it.receiveShadows = receive;
    return it;
  };
  // 0 Am, 1 Bm, 2 Am, 3 Am (no shadows), 4 An, 5 An, 6 Am, 7 Bn
  const std::vector<render::DrawItem> items{item(a, m), item(b, m), item(a, m),        item(a, m, false),
                                            item(a, n), item(a, n), item(a, m),        item(b, n)};
  using Runs = std::vector<std::vector<uint32_t>>;
  struct Case {
    render::Batching how;
    Runs runs;
  } cases[] = {
      {render::Batching::Each, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
      // In the order of each run's first item; a run keeps its items' order.
      {render::Batching::Repeats, {{0, 2, 6}, {1}, {3}, {4, 5}, {7}}},
      {render::Batching::Neighbours, {{0}, {1}, {2}, {3}, {4, 5}, {6}, {7}}},
      // Shadow receipt and the material do not matter to the depth map;
      // blended items stay apart from solid ones.
      {render::Batching::Depth, {{0, 2, 3, 6}, {1}, {4, 5}, {7}}},
  };
  render::DrawBatches out;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.how));
    render::BatchDraws(items, c.how, out);
    Runs got;
    for (const render::DrawRun& r : out.runs)
      got.emplace_back(out.order.begin() + r.first, out.order.begin() + r.first + r.count);
    EXPECT_EQ(got, c.runs);
    EXPECT_EQ(out.order.size(), items.size());
  }
  render::BatchDraws({}, render::Batching::Repeats, out);
  EXPECT_TRUE(out.runs.empty() && out.order.empty());
}

}  // namespace
