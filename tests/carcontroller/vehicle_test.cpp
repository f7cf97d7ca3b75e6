// Vehicles: driving, braking, resting, reversing and turning at parking
// speeds; frozen time; repeatable paths; the scene manager and the cameras.
#include <cmath>
#include <string>

#include "fixture.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/physics/rigidbody.h"

using namespace eng;
using car::Vehicle;
using car::VehicleTuning;

namespace {

struct Family {
  const char* name;
  float minDistance3s, maxDistance3s;  // full throttle from rest
  float maxBrakeDistance;              // from that speed to rest
  float maxTurnRadius;                 // body centre, at about 6 km/h
};

const Family kFamilies[] = {
    {"car", 8.f, 25.f, 10.f, 5.0f},
    {"truck", 5.f, 20.f, 10.f, 7.0f},
};

float Yaw(GameObject* g) {
  Vec3 f = g->transform()->forward();
  return std::atan2(f.x, f.z) * math::kRad2Deg;
}

}  // namespace

class VehicleFamilyTest : public CarTest, public ::testing::WithParamInterface<Family> {};

TEST_P(VehicleFamilyTest, DrivesBrakesRestsReversesAndTurnsTightly) {
  const Family& fam = GetParam();
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::ForFamily(fam.name));
  engine->RunSeconds(1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(v->WheelGrounded(i)) << i;
  EXPECT_NEAR(root->transform()->position().y, 0, 0.02f);

  // A short tap creeps a little and stops dead.
  Vec3 before = root->transform()->position();
  Input::SetKey(Key::Up, true);
  engine->RunFrames(20);
  Input::SetKey(Key::Up, false);
  engine->RunSeconds(2);
  float crept = root->transform()->position().z - before.z;
  EXPECT_GT(crept, 0.02f);
  EXPECT_LT(crept, 0.6f);
  EXPECT_NEAR(v->speedKmh(), 0, 0.1f);

  // The arrow keys drive the player's vehicle.
  Vec3 start = root->transform()->position();
  Input::SetKey(Key::Up, true);
  engine->RunSeconds(3);
  Input::SetKey(Key::Up, false);
  Vec3 p = root->transform()->position();
  float run = p.z - start.z;
  EXPECT_GT(run, fam.minDistance3s);
  EXPECT_LT(run, fam.maxDistance3s);
  EXPECT_NEAR(p.x, start.x, 0.05f);  // straight
  EXPECT_GT(v->speedKmh(), 10.f);
  EXPECT_EQ(v->gear(), car::Gear::Drive);

  // Braking brings it to rest within a bound and holds it there.
  Input::SetKey(Key::Down, true);
  int frames = 0;
  while (v->speedKmh() > 0.3f && frames++ < 600) engine->Step();
  Input::SetKey(Key::Down, false);
  Vec3 stop = root->transform()->position();
  EXPECT_LT(stop.z - p.z, fam.maxBrakeDistance);
  engine->RunSeconds(2);
  Vec3 rest = root->transform()->position();
  EXPECT_LT(glm::length(rest - stop), 0.05f);
  // No creep or jitter over ten seconds at rest.
  Vec3 lo = rest, hi = rest;
  for (int i = 0; i < 600; ++i) {
    engine->Step();
    lo = glm::min(lo, root->transform()->position());
    hi = glm::max(hi, root->transform()->position());
  }
  EXPECT_LT(glm::length(hi - lo), 0.003f);
  EXPECT_TRUE(v->rigidbody()->IsSleeping());

  // Reverse: backwards under its own top speed, gear R.
  Input::SetKey(Key::Down, true);
  engine->RunSeconds(3);
  Input::SetKey(Key::Down, false);
  EXPECT_EQ(v->gear(), car::Gear::Reverse);
  EXPECT_LT(root->transform()->position().z, rest.z - 2.f);
  EXPECT_LT(v->speedKmh(), -3.f);
  EXPECT_GE(v->speedKmh(), -v->tuning.reverseTopSpeedKmh - 1.f);
  engine->RunSeconds(4);  // coasting, then held
  EXPECT_NEAR(v->speedKmh(), 0, 0.3f);

  // Full lock at walking pace: a tight circle, turning right for "right".
  v->externalInput = true;
  float yaw0 = Yaw(root);
  Vec3 lo2(1e9f), hi2(-1e9f);
  double turned = 0;
  float prev = yaw0;
  for (int i = 0; i < 60 * 30; ++i) {
    v->SetInput(v->speedKmh() < 6.f ? 0.5f : 0.f, 1.f);
    engine->Step();
    float y = Yaw(root);
    float d = y - prev;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    turned += d;
    prev = y;
    if (i > 120) {
      lo2 = glm::min(lo2, root->transform()->position());
      hi2 = glm::max(hi2, root->transform()->position());
    }
  }
  EXPECT_GT(turned, 360.0);  // clockwise from above: right
  float radius = ((hi2.x - lo2.x) + (hi2.z - lo2.z)) * 0.25f;
  EXPECT_LT(radius, fam.maxTurnRadius);
  EXPECT_GT(radius, 2.f);
  Vec3 e = root->transform()->eulerAngles();
  EXPECT_TRUE(std::min(e.z, 360 - e.z) < 5.f) << "rolled " << e.z;
}

INSTANTIATE_TEST_SUITE_P(Families, VehicleFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, TimeScaleZeroFreezesAMovingVehicleAndOneResumesIt) {
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::Car(), false);
  v->externalInput = true;
  engine->RunSeconds(1);
  v->SetInput(1, 0);
  engine->RunSeconds(2);
  float speed = v->speedKmh();
  Vec3 at = root->transform()->position();
  Time::setTimeScale(0);
  engine->RunSeconds(2);
  EXPECT_EQ(root->transform()->position(), at);
  EXPECT_FLOAT_EQ(v->speedKmh(), speed);
  Time::setTimeScale(1);
  engine->RunSeconds(0.5);
  EXPECT_GT(root->transform()->position().z, at.z + 1.f);
}

TEST_F(CarTest, TopSpeedNarrowSteeringAtSpeedAndHandbrake) {
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::Car(), false);
  const VehicleTuning& t = v->tuning;
  engine->RunSeconds(1);
  Input::SetKey(Key::W, true);
  engine->RunSeconds(25);
  EXPECT_NEAR(v->speedKmh(), t.topSpeedKmh, 2.f);
  // At speed a full turn asks for the narrow angle only.
  Input::SetKey(Key::D, true);
  engine->RunSeconds(0.5);
  EXPECT_LE(v->steerAngle(), t.highSpeedSteerAngle + 0.5f);
  EXPECT_GT(v->steerAngle(), 0.f);
  Input::SetKey(Key::D, false);
  Input::SetKey(Key::W, false);
  engine->RunSeconds(0.5);
  EXPECT_NEAR(v->steerAngle(), 0.f, 1e-3f);  // back to the centre when released
  // The handbrake slows it far more than coasting and brings it to rest.
  float before = v->speedKmh();
  Input::SetKey(Key::Space, true);
  engine->RunSeconds(1);
  float handbraked = before - v->speedKmh();
  EXPECT_GT(handbraked, 15.f);
  engine->RunSeconds(6);
  EXPECT_NEAR(v->speedKmh(), 0.f, 0.3f);
  Input::SetKey(Key::Space, false);
  Vec3 e = root->transform()->eulerAngles();
  EXPECT_TRUE(std::min(e.z, 360 - e.z) < 3.f) << "rolled " << e.z;
}

TEST_F(CarTest, VehicleOutlivesItsBodyAndWheelsFollowIt) {
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::Car());
  ASSERT_TRUE(v->wheelVisuals[0]);
  engine->RunSeconds(1);
  // Visible wheels sit at the body's wheel places.
  Vec3 fl = root->transform()->InverseTransformPoint(v->wheelVisuals[0]->transform()->position());
  EXPECT_NEAR(fl.x, -v->tuning.track * 0.5f, 0.01f);
  EXPECT_NEAR(fl.z, v->tuning.wheelBase * 0.5f, 0.01f);
  EXPECT_NEAR(fl.y, v->tuning.wheelRadius, 0.03f);
  Destroy(v->rigidbody());
  engine->RunFrames(10);
  EXPECT_EQ(v->bulletVehicle(), nullptr);
  EXPECT_FLOAT_EQ(v->speedKmh(), 0.f);
}

// A parked vehicle asleep leaves its wheels alone; moved by game code while
// asleep, its wheels come along.
TEST_F(CarTest, SleepingVehicleKeepsItsWheelsUntilItIsMoved) {
  Ground();
  GameObject* root = GameObject::Create("Parked");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::Car());
  v->canControl = false;
  engine->RunSeconds(2);
  v->rigidbody()->Sleep();
  engine->RunFrames(2);
  ASSERT_TRUE(v->rigidbody()->IsSleeping());
  Transform* wheel = v->wheelVisuals[0]->transform();
  const uint64_t placed = wheel->version();
  const Vec3 local = root->transform()->InverseTransformPoint(wheel->position());
  engine->RunFrames(30);
  EXPECT_EQ(wheel->version(), placed);  // not placed again

  root->transform()->setPosition(root->transform()->position() + Vec3(6, 0, 0));
  engine->RunFrames(1);
  const Vec3 after = root->transform()->InverseTransformPoint(wheel->position());
  EXPECT_NEAR(glm::length(after - local), 0.f, 0.01f);
}

TEST_F(CarTest, SameInputsGiveTheSamePath) {
  auto run = [&]() {
    engine.reset();
    engine = std::make_unique<Engine>();
    Input::Reset();
    Ground();
    GameObject* root = GameObject::Create("Player");
    car::BuildVehicle(root, VehicleTuning::Car(), false);
    ScriptedInput::KeyAt(10, Key::Up, true);
    ScriptedInput::KeyAt(90, Key::Right, true);
    ScriptedInput::KeyAt(150, Key::Up, false);
    ScriptedInput::KeyAt(160, Key::Down, true);
    ScriptedInput::KeyAt(240, Key::Right, false);
    ScriptedInput::KeyAt(300, Key::Down, false);
    engine->RunFrames(360);
    ScriptedInput::Clear();
    return std::make_pair(root->transform()->position(), root->transform()->rotation());
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_GT(glm::length(a.first), 3.f);
}

TEST_F(CarTest, NewestVehicleBecomesThePlayerAndTheCameraTarget) {
  Ground();
  auto* mgr = GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
  car::VehicleCamera* cam = car::BuildVehicleCamera();
  Resources::Register("TestCar", [](GameObject* g) {
    g->setTag("Player");
    car::BuildVehicle(g, VehicleTuning::Car(), false);
  });

  // Off: vehicles are listed, nobody is made the player.
  GameObject* parked = Instantiate("TestCar", {10, 0, 0});
  EXPECT_EQ(mgr->vehicles().size(), 1u);
  EXPECT_FALSE(mgr->activePlayerVehicle);

  mgr->registerSpawnedVehiclesAsPlayer = true;
  GameObject* first = Instantiate("TestCar", {0, 0, 0});
  GameObject* second = Instantiate("TestCar", {0, 0, 20}, math::Euler(0, 90, 0));
  EXPECT_EQ(second->name(), "TestCar(Clone)");
  ASSERT_EQ(mgr->vehicles().size(), 3u);
  Vehicle* sv = second->GetComponent<Vehicle>();
  EXPECT_EQ(mgr->activePlayerVehicle.get(), sv);
  EXPECT_EQ(cam->target.get(), sv);
  EXPECT_TRUE(sv->canControl);
  EXPECT_FALSE(first->GetComponent<Vehicle>()->canControl);
  EXPECT_EQ(car::VehicleSceneManager::Instance(), mgr);

  // Only the player's vehicle answers the keys; the camera follows it.
  engine->RunSeconds(1);
  Vec3 firstAt = first->transform()->position();
  Input::SetKey(Key::Up, true);
  engine->RunSeconds(2);
  Input::SetKey(Key::Up, false);
  EXPECT_GT(second->transform()->position().x, 3.f);  // it faces +X
  EXPECT_LT(glm::length(first->transform()->position() - firstAt), 0.01f);
  Vec3 camToCar = second->transform()->position() - cam->transform()->position();
  EXPECT_GT(camToCar.x, 2.f);  // behind it
  EXPECT_GT(cam->transform()->position().y, second->transform()->position().y + 1.f);

  // The player's vehicle destroyed: the list and the target empty out.
  Destroy(second);
  Destroy(parked);
  engine->Step();
  EXPECT_EQ(mgr->vehicles().size(), 1u);
  EXPECT_FALSE(mgr->activePlayerVehicle);
  EXPECT_FALSE(cam->target);
}

TEST_F(CarTest, CamerasSwitchAndKeepOutOfGroundAndWalls) {
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::Car(), false);
  car::VehicleCamera* cam = car::BuildVehicleCamera();
  cam->SetTarget(v);
  engine->RunFrames(5);
  Vec3 c = cam->transform()->position();
  EXPECT_NEAR(c.z, -cam->chaseDistance, 0.5f);
  EXPECT_GT(c.y, 1.5f);
  // Looks at the vehicle.
  EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(root->transform()->position() - c)), 0.95f);

  cam->ChangeCamera();
  EXPECT_EQ(cam->mode, car::CameraMode::Top);
  engine->Step();
  c = cam->transform()->position();
  EXPECT_NEAR(c.y, cam->topHeight, 0.5f);
  EXPECT_NEAR(c.x, 0, 0.1f);
  EXPECT_LT(cam->transform()->forward().y, -0.99f);
  ScriptedInput::KeyAt(Time::frameCount() + 1, Key::C, true);
  ScriptedInput::KeyAt(Time::frameCount() + 2, Key::C, false);
  engine->RunFrames(2);
  EXPECT_EQ(cam->mode, car::CameraMode::Chase);

  // A wall behind the vehicle: the camera stays on the vehicle's side of it.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->setPosition({0, 2, -4});
  wall->AddComponent<BoxCollider>()->setSize({10, 4, 0.5f});
  engine->RunFrames(30);
  EXPECT_GT(cam->transform()->position().z, -3.75f);
  // Raised ground under the chase point lifts it.
  wall->transform()->setPosition({0, -50, 0});
  GameObject* ledge = GameObject::Create("Ledge");
  ledge->transform()->setPosition({0, 1.15f, -7.25f});
  ledge->AddComponent<BoxCollider>()->setSize({10, 2.3f, 1.5f});
  engine->RunFrames(60);
  EXPECT_GT(cam->transform()->position().y, 2.3f + cam->minHeightAboveGround - 0.01f);
}
