// The main menu in a real window (Xvfb in CI): the garage shows the vehicle
// on display in its colours, a mouse click on the next button brings the
// next one, and the level select draws its locked cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/menu_scene.h"
#include "menu/MainMenuHandler.h"
#include "menu/PlayerCars.h"
#include "menu/VehicleCatalog.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/prefs/prefs.h"
#include "platform/render/components.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "shared/GameKeys.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

// Colour without its brightness: lit and shaded paint keep their hue.
eng::Vec3 Chroma(float r, float g, float b) {
  float m = std::max({r, g, b, 1e-3f});
  return {r / m, g / m, b / m};
}

struct Shot {
  media::DecodedImage img;
  // Share of pixels of a colour's hue in a box (screen pixels, origin bottom-left).
  float Share(eng::Color c, eng::Vec2 centre, eng::Vec2 half, float tol = 0.2f) const {
    eng::Vec3 want = Chroma(c.r, c.g, c.b);
    size_t hit = 0, n = 0;
    for (int y = int(centre.y - half.y); y < int(centre.y + half.y); ++y)
      for (int x = int(centre.x - half.x); x < int(centre.x + half.x); ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
        ++n;
        float r = p[0] / 255.f, g = p[1] / 255.f, b = p[2] / 255.f;
        if (std::max({r, g, b}) < 0.12f) continue;  // too dark to tell
        eng::Vec3 d = Chroma(r, g, b) - want;
        if (std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol) ++hit;
      }
    return n ? float(hit) / float(n) : 0.f;
  }
};

class MenuWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-menu-window");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    testsupport::UseDataFolder(dir_);
    eng::PlayerPrefs::DeleteAll();
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    testsupport::OpenWindow(*engine_, window_);
  }
  void TearDown() override {
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }
  Shot Take(const std::string& name) {
    testsupport::Shot t = testsupport::Screenshot(*engine_, dir_, name);
    EXPECT_TRUE(t.ok) << name;
    return Shot{std::move(t.img)};
  }
  void Click(const std::string& path) {
    // A panel opened by the previous click may take a few frames to show and
    // be laid out, more of them on a loaded machine.
    engine_->RunUntil([&] { return eng::GameObject::Find(path) != nullptr; }, 240);
    engine_->RunFrames(2);
    eng::GameObject* go = eng::GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    media::Rect r = go->GetComponent<ui::RectTransform>()->screenRect();
    eng::Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    eng::ScriptedInput::CallAt(eng::Time::frameCount() + 1, [c] { eng::Input::SetMouse(c, 0, true); });
    eng::ScriptedInput::CallAt(eng::Time::frameCount() + 3, [c] { eng::Input::SetMouse(c, 0, false); });
    engine_->RunFrames(5);
  }

  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(MenuWindowTest, GarageShowsTheVehicleAndTheNextButtonBrowses) {
  app::RegisterMenuScene(4);
  eng::SceneManager::LoadScene("MainMenu");
  engine_->RunFrames(4);
  const auto& cars = PlayerCars::Instance()->cars;
  ASSERT_GE(cars.size(), 2u);
  // Where the vehicle on display is on screen.
  auto vehicleBox = [&] {
    render::Camera* cam = render::Camera::main();
    eng::GameObject* car = MainMenuHandler::Instance()->currentCar.get();
    EXPECT_TRUE(cam && car);
    if (!cam || !car) return eng::Vec2(0, 0);
    eng::Vec3 p = cam->WorldToScreenPoint(car->transform()->position() + eng::Vec3(0, 0.7f, 0), window_->width(),
                                          window_->height());
    return eng::Vec2(p.x, p.y);
  };
  const eng::Vec2 half{110, 60};
  Shot first = Take("garage.png");
  eng::Vec2 at = vehicleBox();
  EXPECT_GT(first.Share(cars[0].entry.color, at, half), 0.15f) << "the first vehicle's paint is on screen";

  Click(app::menu_paths::kNextCar);
  EXPECT_EQ(MainMenuHandler::Instance()->carIndex, 1);
  engine_->RunFrames(2);
  Shot second = Take("garage_next.png");
  at = vehicleBox();
  EXPECT_GT(second.Share(cars[1].entry.color, at, half), 0.15f) << "the second vehicle's paint is on screen";
  EXPECT_LT(second.Share(cars[0].entry.color, at, half), 0.05f);

  game::GameKeys::SetUnlockedLevels(1);
  Click(app::menu_paths::kPlay);
  Click(app::menu_paths::kCarMode);
  Click(app::menu_paths::kCityTrack);
  // The panel may take a few frames to come on a loaded machine.
  ASSERT_TRUE(engine_->RunUntil([] { return eng::GameObject::Find("MenuCanvas/LevelSelectPanel") != nullptr; }, 240));
  Shot levels = Take("levels.png");
  // The first two cards are open (green), the third is under its lock.
  auto centre = [](const std::string& path) {
    media::Rect r = eng::GameObject::Find(path)->GetComponent<ui::RectTransform>()->screenRect();
    return eng::Vec2(r.x + r.width / 2, r.y + r.height / 2);
  };
  const eng::Color green(0.18f, 0.72f, 0.32f, 1);
  EXPECT_GT(levels.Share(green, centre(app::menu_paths::LevelButton(1)), {60, 90}), 0.5f);
  EXPECT_LT(levels.Share(green, centre(app::menu_paths::LevelButton(2)), {60, 90}), 0.1f);
}

}  // namespace
