// Vehicle cameras: the views and their cycle, the chase view following the
// direction of travel, keeping the eye out of walls, fading decorations in
// the way, the top view's framing and the reversing camera.
#include <cmath>
#include <string>

#include "fixture.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/screen.h"

using namespace eng;
using car::CameraMode;
using car::Vehicle;
using car::VehicleCamera;
using car::VehicleTuning;

namespace {

class CameraTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    ui::Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    ui::Screen::SetSize(1280, 720);  // the top view's cases change it
    CarTest::TearDown();
  }
  Vehicle* Car(const char* family = "car", Vec3 at = {0, 0, 0}) {
    GameObject* root = GameObject::Create(std::string("Player_") + family);
    root->transform()->setPosition(at);
    Vehicle* v = car::BuildVehicle(root, VehicleTuning::ForFamily(family), false);
    v->externalInput = true;
    return v;
  }
  GameObject* Wall(const std::string& name, Vec3 pos, Vec3 size) {
    GameObject* g = GameObject::Create(name);
    g->transform()->setPosition(pos);
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
  }
  // Where the camera is relative to the vehicle: along its nose, and flat distance.
  static float Along(VehicleCamera* cam, Vehicle* v) {
    return glm::dot(cam->transform()->position() - v->transform()->position(), v->transform()->forward());
  }
  static float FlatDistance(VehicleCamera* cam, Vehicle* v) {
    Vec3 d = cam->transform()->position() - v->transform()->position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  // Drives with an analog pedal for a while.
  void Drive(Vehicle* v, float pedal, float seconds, float steer = 0) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      v->SetInput(pedal, steer);
      engine->Step();
    }
  }
};

}  // namespace

TEST_F(CameraTest, ViewsCycleWithCAndTheChoiceIsKeptForTheRun) {
  Ground();
  Vehicle* v = Car();
  VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  engine->RunFrames(5);
  EXPECT_EQ(cam->mode, CameraMode::Chase);
  const CameraMode cycle[] = {CameraMode::Top, CameraMode::Hood, CameraMode::Chase, CameraMode::Top};
  for (CameraMode expect : cycle) {
    ScriptedInput::KeyAt(Time::frameCount() + 1, Key::C, true);
    ScriptedInput::KeyAt(Time::frameCount() + 2, Key::C, false);
    engine->RunFrames(2);
    EXPECT_EQ(cam->mode, expect);
    EXPECT_EQ(VehicleCamera::RunMode(), expect);
  }
  // Top: straight down over the vehicle.
  EXPECT_LT(cam->transform()->forward().y, -0.99f);
  EXPECT_GE(cam->transform()->position().y, cam->topMinHeight - 0.01f);
  // A camera made later (the next level) starts in the chosen view.
  VehicleCamera* next = car::BuildVehicleCamera();
  EXPECT_EQ(next->mode, CameraMode::Top);
  // Hood: over the roof, looking ahead.
  cam->SetMode(CameraMode::Hood);
  engine->RunFrames(2);
  EXPECT_GT(cam->transform()->position().y, v->tuning.groundClearance + v->tuning.bodySize.y);
  EXPECT_GT(glm::dot(cam->transform()->forward(), v->transform()->forward()), 0.8f);
}

TEST_F(CameraTest, ChaseFollowsTheDirectionOfTravelAndPullsInAtParkingSpeed) {
  Ground();
  Vehicle* v = Car();
  VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  engine->RunFrames(5);
  EXPECT_LT(Along(cam, v), -3.f);  // behind
  const float parked = FlatDistance(cam, v);
  // At speed it drops back; slowing to a crawl it comes in again.
  Drive(v, 1.f, 5.f);
  const float fast = FlatDistance(cam, v);
  EXPECT_GT(fast, parked + 0.8f);
  Drive(v, 0.2f, 6.f);
  EXPECT_LT(FlatDistance(cam, v), fast - 0.8f);
  EXPECT_LT(Along(cam, v), 0.f);
  // A short touch of reverse does not swing it round...
  Drive(v, -1.f, 0.45f);  // brakes to a stop, then backs off for a moment
  Drive(v, 0.f, 1.f);
  EXPECT_LT(Along(cam, v), 0.f);
  EXPECT_EQ(cam->travelDirection(), 1.f);
  // ...reversing on does: the camera ends up beyond the nose, looking the
  // way the vehicle goes, and swings back once it drives forward again.
  Drive(v, -0.6f, 3.f);
  EXPECT_EQ(cam->travelDirection(), -1.f);
  EXPECT_GT(Along(cam, v), 3.f);
  EXPECT_LT(glm::dot(cam->transform()->forward(), v->transform()->forward()), -0.5f);
  Drive(v, 0.5f, 4.f);
  EXPECT_EQ(cam->travelDirection(), 1.f);
  EXPECT_LT(Along(cam, v), -3.f);

  // A truck is followed from higher and further back than a car.
  Vehicle* truck = Car("truck", {30, 0, 0});
  const Vec3 carEye = cam->transform()->position() - v->transform()->position();
  Drive(v, 0.f, 2.f);
  cam->SetTarget(truck);
  engine->RunFrames(2);
  const Vec3 truckEye = cam->transform()->position() - truck->transform()->position();
  EXPECT_GT(truckEye.y, carEye.y + 1.5f);
  EXPECT_GT(FlatDistance(cam, truck), parked + 3.f);
}

// Driving and reversing between walls, a low beam and posts, the eye never
// ends up inside any of them (or the vehicle), and a wall behind the vehicle
// pulls it in front of the wall.
TEST_F(CameraTest, TheEyeStaysOutOfEveryCollider) {
  Ground();
  Wall("Left", {-3.2f, 1.5f, 10}, {0.4f, 3, 40});
  Wall("Right", {3.2f, 1.5f, 10}, {0.4f, 3, 40});
  Wall("Beam", {0, 3.0f, 4}, {6, 0.6f, 0.6f});  // at chase-camera height
  for (float z : {8.f, 14.f}) Wall("Post", {2.2f, 1.5f, z}, {0.3f, 3, 0.3f});
  Wall("Back", {0, 1.5f, -4.f}, {6, 3, 0.4f});
  Vehicle* v = Car();
  VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  auto eyeFree = [&] {
    const Vec3 p = cam->transform()->position();
    return !Physics::CheckSphere(p, 0.15f, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  };
  engine->RunFrames(3);
  EXPECT_TRUE(eyeFree());
  EXPECT_GT(cam->transform()->position().z, -3.8f + 0.15f) << "behind the back wall";
  int inside = 0, frames = 0;
  auto run = [&](float pedal, float steer, float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i, ++frames) {
      v->SetInput(pedal, steer);
      engine->Step();
      inside += eyeFree() ? 0 : 1;
    }
  };
  run(0.8f, 0, 4);       // up the corridor, under the beam, past the posts
  run(0.5f, 0.6f, 2);    // a turn towards the right wall
  run(-0.7f, -0.5f, 5);  // backing down towards the back wall, camera swung round
  run(0.4f, 0, 2);
  EXPECT_EQ(inside, 0) << "of " << frames << " frames";
  for (CameraMode m : {CameraMode::Top, CameraMode::Hood}) {
    cam->SetMode(m);
    run(0.3f, 0, 1);
    EXPECT_EQ(inside, 0) << int(m);
  }
}

TEST_F(CameraTest, DecorationsInTheWayFadeAndComeBack) {
  Ground();
  Vehicle* v = Car();
  VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  engine->RunFrames(3);
  // A sign board (no collider) right between the eye and the vehicle.
  Vec3 mid = (cam->transform()->position() + cam->lookPoint()) * 0.5f;
  GameObject* sign = GameObject::Create("Sign");
  sign->transform()->setPosition(mid);
  sign->transform()->setLocalScale({1, 1, 0.1f});
  auto* r = sign->AddComponent<render::MeshRenderer>();
  r->mesh = render::Mesh::Builtin("Box");
  auto original = render::Material::Create(Color(0.1f, 0.3f, 0.9f));
  r->material = original;
  auto* fade = sign->AddComponent<car::FadeForCamera>();
  engine->RunSeconds(1);
  EXPECT_NEAR(fade->alpha(), fade->fadedAlpha, 1e-3f);
  ASSERT_NE(r->material, original);
  EXPECT_NEAR(r->material->color.a, fade->fadedAlpha, 1e-3f);
  EXPECT_FLOAT_EQ(original->color.a, 1.f);  // the shared material is untouched
  // Out of the way again: the original material is back.
  sign->transform()->setPosition({20, 1, 0});
  engine->RunSeconds(1);
  EXPECT_EQ(r->material, original);
  EXPECT_FLOAT_EQ(fade->alpha(), 1.f);
}

// The top view holds the vehicle and its focus (the bay) in the picture,
// in a landscape and in a portrait window.
TEST_F(CameraTest, TopViewFramesTheVehicleAndItsFocus) {
  Ground();
  Vehicle* v = Car();
  VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  cam->SetMode(CameraMode::Top);
  auto* rc = cam->GetComponent<render::Camera>();
  struct Case {
    int w, h;
    Vec3 focus;
  } cases[] = {
      {1280, 720, {0, 0, 30}},
      {1280, 720, {-22, 0, -8}},
      {720, 1280, {25, 0, 5}},
      {720, 1280, {0, 0, -40}},
  };
  for (const Case& c : cases) {
    ui::Screen::SetSize(c.w, c.h);
    cam->SetFocus(c.focus);
    engine->RunSeconds(3);  // settles
    for (Vec3 p : {c.focus, v->transform()->position()}) {
      Vec3 s = rc->WorldToScreenPoint(p, c.w, c.h);
      EXPECT_GT(s.z, 0.f);
      EXPECT_GT(s.x, 0.05f * c.w) << c.w << " " << p.x << "," << p.z;
      EXPECT_LT(s.x, 0.95f * c.w) << c.w << " " << p.x << "," << p.z;
      EXPECT_GT(s.y, 0.05f * c.h) << c.w << " " << p.x << "," << p.z;
      EXPECT_LT(s.y, 0.95f * c.h) << c.w << " " << p.x << "," << p.z;
    }
  }
  // Nothing to frame but the vehicle: the lowest height, right above it.
  cam->ClearFocus();
  engine->RunSeconds(4);
  EXPECT_NEAR(cam->transform()->position().y, cam->topMinHeight, 0.2f);
  EXPECT_NEAR(cam->transform()->position().x, 0, 0.2f);
}

TEST_F(CameraTest, RearViewShowsWhileInReverse) {
  Ground();
  auto* mgr = GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
  mgr->registerSpawnedVehiclesAsPlayer = true;
  Vehicle* v = Car();
  car::RearViewCamera* rear = car::BuildRearViewCamera();
  auto* rc = rear->GetComponent<render::Camera>();
  ASSERT_TRUE(rear->texture);
  EXPECT_EQ(rc->targetTexture, rear->texture);
  engine->RunFrames(3);
  EXPECT_FALSE(rear->showing());
  EXPECT_FALSE(rc->enabled());  // not drawn while not needed
  Drive(v, -0.6f, 1.5f);
  EXPECT_TRUE(rear->showing());
  EXPECT_TRUE(rc->enabled());
  // Over the back of the roof, looking back and down.
  EXPECT_LT(glm::dot(rear->transform()->position() - v->transform()->position(), v->transform()->forward()), -1.f);
  EXPECT_LT(glm::dot(rear->transform()->forward(), v->transform()->forward()), -0.7f);
  EXPECT_LT(rear->transform()->forward().y, -0.1f);
  Drive(v, 0.5f, 1.f);
  EXPECT_FALSE(rear->showing());
  EXPECT_FALSE(rc->enabled());
}
