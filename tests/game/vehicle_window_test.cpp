// The player's car in a real window (Xvfb in CI), read back from
// screenshots: its wheels are drawn and turn between two frames while it
// drives, and its tail lights shine brighter while it brakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/components.h"
#include "platform/render/model_library.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

// Keeps the camera at a fixed place seen from the car, after the car and
// its wheels have moved for the frame.
class FollowCar : public eng::Component {
 public:
  eng::Ref<eng::GameObject> car;
  eng::Vec3 offset{0}, lookAt{0};
  void LateUpdate() override {
    if (!car) return;
    eng::Transform* t = car->transform();
    transform()->setPosition(t->TransformPoint(offset));
    transform()->LookAt(t->TransformPoint(lookAt));
  }
};

class VehicleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-carwin");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    testsupport::UseDataFolder(dir_);
    eng::Application::setQualityLevel(2);
    app::Options o;
    o.startScene = "Day";
    o.level = 0;
    app::SetCurrent(o);
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    testsupport::OpenWindow(*engine_, window_);
    if (!window_) return;
    eng::Time::setTimeScale(1);
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) { eng::GameObject::Create("Menu"); });
    app::RegisterLevelScene(5);
    eng::SceneManager::LoadScene("Day");
    engine_->RunFrames(3);
    ASSERT_TRUE(eng::ScriptedInput::Press("LevelCanvas/MissionPanel/StartButton"));
    engine_->RunFrames(3);
    auto* vsm = car::VehicleSceneManager::Instance();
    car_ = vsm ? vsm->activePlayerVehicle.get() : nullptr;
    ASSERT_NE(car_, nullptr);
    car_->externalInput = true;
    // The car's model read and built, its wheels in their pivots.
    ASSERT_TRUE(render::ModelLibrary::WaitAll(30));
    engine_->RunFrames(3);
    ASSERT_NE(car_->transform()->Find("WheelFR")->gameObject()->GetComponent<render::MeshRenderer>(), nullptr);
    // Our own camera instead of the chase camera.
    car::VehicleCamera::Main()->gameObject()->SetActive(false);
    eng::GameObject* cam = eng::GameObject::Create("TestCamera");
    cam->setTag("MainCamera");
    cam->AddComponent<render::Camera>()->fieldOfView = 40;
    follow_ = cam->AddComponent<FollowCar>();
    follow_->car.reset(car_->gameObject());
  }
  void TearDown() override {
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }
  testsupport::Shot Take(const std::string& name) {
    testsupport::Shot s = testsupport::Screenshot(*engine_, dir_, name);
    EXPECT_TRUE(s.ok) << name;
    return s;
  }
  eng::Vec2 OnScreen(eng::Vec3 world) {
    eng::Vec3 p = render::Camera::main()->WorldToScreenPoint(world, window_->width(), window_->height());
    return {p.x, p.y};
  }
  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
  car::Vehicle* car_ = nullptr;
  FollowCar* follow_ = nullptr;
  std::filesystem::path dir_;
};

float Lum(eng::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

TEST_F(VehicleWindowTest, WheelsAreDrawnAndTurnWhileDriving) {
  if (!window_) return;
  eng::Transform* wheel = car_->transform()->Find("WheelFR");
  const eng::Vec3 hub = wheel->localPosition();
  const float r = car_->tuning.wheelRadius;
  // Beside the car, square on to its front right wheel.
  follow_->offset = hub + eng::Vec3(3.2f, 0.1f, 0);
  follow_->lookAt = hub;
  car_->SetInput(0.5f, 0.f);
  ASSERT_TRUE(engine_->RunUntil([this] { return car_->speed() > 1.5f; }, 60 * 5));
  car_->SetInput(0.f, 0.f);  // rolling on
  testsupport::Shot a = Take("wheel_a.png");
  eng::Vec2 ca = OnScreen(wheel->position());
  engine_->RunFrames(3);
  testsupport::Shot b = Take("wheel_b.png");
  eng::Vec2 cb = OnScreen(wheel->position());
  ASSERT_LT(glm::distance(ca, cb), 3.f) << "the camera did not keep up with the wheel";
  // Drawn: a light rim at the middle, a dark tyre round it.
  const float px = glm::distance(OnScreen(wheel->position()), OnScreen(wheel->position() + eng::Vec3(0, r, 0)));
  ASSERT_GT(px, 20.f) << "the wheel is too small on screen to look at";
  float rim = 0, tyre = 0;
  for (int i = 0; i < 8; ++i) {
    float an = 0.785f * float(i);
    eng::Vec2 d(std::cos(an), std::sin(an));
    rim += Lum(a.at(ca.x + d.x * px * 0.35f, ca.y + d.y * px * 0.35f));
    tyre += Lum(a.at(ca.x + d.x * px * 0.9f, ca.y + d.y * px * 0.9f));
  }
  EXPECT_GT(rim, tyre + 1.2f) << "no rim inside a tyre at the wheel";
  // Turned: the spokes are elsewhere in the second picture.
  float changed = 0;
  int n = 0;
  for (float y = -0.6f; y <= 0.6f; y += 0.05f)
    for (float x = -0.6f; x <= 0.6f; x += 0.05f) {
      if (x * x + y * y > 0.36f) continue;
      eng::Color p = a.at(ca.x + x * px, ca.y + y * px), q = b.at(cb.x + x * px, cb.y + y * px);
      changed += std::fabs(Lum(p) - Lum(q));
      ++n;
    }
  EXPECT_GT(changed / float(n), 0.04f) << "the wheel looks the same after it rolled";
}

TEST_F(VehicleWindowTest, TailLightsShineBrighterWhileBraking) {
  if (!window_) return;
  // The right tail light: the middle of its mesh's right half.
  auto* lights = car_->transform()->Find("Model/Body/TailLights")->gameObject()->GetComponent<render::MeshRenderer>();
  ASSERT_NE(lights, nullptr);
  eng::Vec3 sum(0);
  int count = 0;
  for (auto& v : lights->mesh->vertices)
    if (v.position.x > 0) sum += v.position, ++count;
  ASSERT_GT(count, 0);
  const eng::Vec3 lamp = sum / float(count);  // in the model's space, which the car's shares
  // Behind the car, a little to the right, looking at the lamp.
  follow_->offset = lamp + eng::Vec3(0.6f, 0.4f, -3.5f);
  follow_->lookAt = lamp;
  car_->SetInput(0.6f, 0.f);
  ASSERT_TRUE(engine_->RunUntil([this] { return car_->speedKmh() > 12.f; }, 60 * 6));
  auto lampLight = [&](const testsupport::Shot& s) {
    eng::Vec2 c = OnScreen(car_->transform()->TransformPoint(lamp));
    float best = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) best = std::max(best, s.at(c.x + float(dx), c.y + float(dy)).r);
    return best;
  };
  testsupport::Shot driving = Take("tail_driving.png");
  const float lit = lampLight(driving);
  car_->SetInput(-1.f, 0.f);  // the brake, while still rolling forwards
  testsupport::Shot braking = Take("tail_braking.png");
  ASSERT_GT(car_->speedKmh(), 1.f) << "stopped before the picture";
  const float brake = lampLight(braking);
  EXPECT_GT(brake, lit + 0.15f) << "tail light red " << lit << " driving, " << brake << " braking";
}

}  // namespace
