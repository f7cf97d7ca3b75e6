// The showcase scene in a real window (Xvfb in CI): screenshots show the
// sky, a lit object and UI text, a click on a button changes the picture,
// and repeated meshes drawn instanced look as when each is drawn alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/render/components.h"
#include "platform/render/render_settings.h"
#include "platform/render/showcase.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

using testsupport::Shot;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    testsupport::OpenWindow(*engine_, window_);
    if (!window_) return;
    render::RegisterShowcaseScene();
    eng::SceneManager::LoadScene("Showcase");
    engine_->RunFrames(4);
    dir_ = testsupport::MakeScratchDir("parkade-window");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    testsupport::RemoveScratchDir(dir_);
  }

  Shot Take(const std::string& name) {
    Shot s = testsupport::Screenshot(*engine_, dir_, name);
    EXPECT_FALSE(render::ScreenshotPending());
    EXPECT_TRUE(s.ok) << name;
    return s;
  }

  eng::Vec2 CentreOf(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {0, 0};
    media::Rect r = go->GetComponent<ui::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(WindowTest, ShowcaseShowsSkyLitObjectsAndText) {
  Shot s = Take("showcase.png");
  ASSERT_EQ(s.img.width, window_->width());
  ASSERT_EQ(s.img.height, window_->height());
  // Sky above the scene, away from the UI: blue, brighter towards the top.
  eng::Color sky = s.at(s.img.width / 2 + 150, s.img.height - 120);
  EXPECT_GT(sky.b, sky.r + 0.15f);
  EXPECT_GT(sky.b, 0.6f);
  // The red box's lit front face.
  auto* cam = render::Camera::main();
  ASSERT_NE(cam, nullptr);
  eng::Vec3 p = cam->WorldToScreenPoint({-3, 0.9f, -0.75f}, window_->width(), window_->height());
  eng::Color red = s.at(int(p.x), int(p.y));
  EXPECT_GT(red.r, red.g + 0.25f) << p.x << "," << p.y;
  EXPECT_GT(red.r, red.b + 0.25f);
  EXPECT_GT(red.r, 0.3f);
  // Title text: light glyph pixels on the dark title bar.
  media::Rect bar = eng::GameObject::Find("Canvas/TitleBar")->GetComponent<ui::RectTransform>()->screenRect();
  int light = 0, dark = 0;
  for (int y = int(bar.y) + 2; y < int(bar.yMax()) - 2; ++y)
    for (int x = int(bar.x) + 2; x < int(bar.xMax()) - 2; ++x) {
      eng::Color c = s.at(x, y);
      if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++light;
      if (c.r < 0.2f && c.g < 0.2f && c.b < 0.25f) ++dark;
    }
  EXPECT_GT(light, 300);
  EXPECT_GT(dark, light);
  // The mini-map shows the top-down camera's picture (not the frame's black).
  eng::Vec2 mc = CentreOf("Canvas/MiniMapFrame/Area/MiniMap");
  eng::Color map = s.at(int(mc.x), int(mc.y));
  EXPECT_GT(map.r + map.g + map.b, 0.4f);
}

TEST_F(WindowTest, ClickOnButtonChangesTheNextScreenshot) {
  eng::Vec2 sw = CentreOf("Canvas/Swatch");
  Shot before = Take("before.png");
  eng::Color c0 = before.at(int(sw.x), int(sw.y));
  EXPECT_GT(c0.r, 0.7f);
  EXPECT_LT(c0.g, 0.3f);
  // A real pointer click through eng::Input, as the window feeds it.
  eng::Vec2 b = CentreOf("Canvas/Panel/ClickButton");
  eng::Input::SetMouse(b, 0, true);
  engine_->Step();
  EXPECT_TRUE(ui::EventSystem::IsPointerOverUI());
  eng::Input::SetMouse(b, 0, false);
  engine_->Step();
  EXPECT_EQ(eng::GameObject::Find("Canvas/Panel/Status/Text")->GetComponent<ui::Text>()->text, "Clicks: 1");
  Shot after = Take("after.png");
  eng::Color c1 = after.at(int(sw.x), int(sw.y));
  EXPECT_LT(c1.r, 0.3f);
  EXPECT_GT(c1.g, 0.6f);
}

TEST_F(WindowTest, QualityLevelsChangeTheFrame) {
  for (int q : {0, 2, 5}) {
    eng::Application::setQualityLevel(q);
    Shot s = Take("q" + std::to_string(q) + ".png");
    auto& dl = window_->lastDrawList();
    EXPECT_EQ(dl.quality.msaaSamples, render::QualityForLevel(q).msaaSamples);
    EXPECT_EQ(s.img.width, window_->width());
  }
}

TEST_F(WindowTest, InstancedRepeatsDrawFewerCallsAndTheSamePicture) {
  // A fence of posts (one mesh, one material, shadows cast) and a row of
  // glass panes (blended, side by side in the back-to-front order).
  auto postMat = render::Material::Create(eng::Color(0.9f, 0.5f, 0.2f, 1));
  auto paneMat = render::Material::Create(eng::Color(0.5f, 0.8f, 1.f, 0.35f));
  paneMat->transparent = true;
  auto post = render::Mesh::Builtin("Cylinder"), pane = render::Mesh::Builtin("Box");
  for (int i = 0; i < 16; ++i) {
    auto* go = eng::GameObject::Create("Post" + std::to_string(i));
    go->transform()->setPosition({-6.f + float(i) * 0.8f, 0.6f, -5.5f + float(i % 3) * 0.4f});
    go->transform()->setLocalScale({0.25f, 1.2f, 0.25f});
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->mesh = post;
    r->material = postMat;
  }
  for (int i = 0; i < 6; ++i) {
    auto* go = eng::GameObject::Create("Pane" + std::to_string(i));
    go->transform()->setPosition({1.f + float(i) * 0.7f, 1.f, -6.5f});
    go->transform()->setLocalScale({0.6f, 1.6f, 0.05f});
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->mesh = pane;
    r->material = paneMat;
  }
  eng::Time::setTimeScale(0);  // the showcase's car stands still between the pictures
  for (int q : {0, 2, 5}) {
    eng::Application::setQualityLevel(q);
    render::RenderSettings::instancing = false;
    Shot each = Take("each_q" + std::to_string(q) + ".png");
    const int eachCalls = window_->lastDrawCalls();
    render::RenderSettings::instancing = true;
    Shot instanced = Take("instanced_q" + std::to_string(q) + ".png");
    const int instancedCalls = window_->lastDrawCalls();
    // The main view and the mini-map each draw the posts once and the panes
    // once (and at the shadow-mapped levels the posts' shadows once).
    EXPECT_LE(instancedCalls, eachCalls - 2 * (15 + 5)) << "quality " << q;
    ASSERT_TRUE(each.ok && instanced.ok);
    ASSERT_EQ(each.img.rgba.size(), instanced.img.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < each.img.rgba.size(); ++i) differ += each.img.rgba[i] != instanced.img.rgba[i];
    EXPECT_EQ(differ, 0u) << "quality " << q;
  }
  eng::Time::setTimeScale(1);
}

}  // namespace
