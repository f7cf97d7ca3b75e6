// Vehicles: driving, braking, resting, reversing and turning at parking
// speeds; frozen time; repeatable paths; the scene manager and the cameras.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Handling for a car park, from the keyboard as a player drives: a low top
// speed in D and R, a stop within a few metres, a light pedal that creeps,
// and steering keys that ease in and centre themselves.
struct CarPark {
  const char* name;
  float minTopKmh, maxTopKmh;  // in D, full pedal
  float maxReverseKmh;
  float maxStopMetres;  // from the top speed, brake key held
  float maxTurnRadius;  // body centre, full lock at creep speed
};

const CarPark kCarParks[] = {
    {"car", 25.f, 30.f, 12.f, 6.f, 4.5f},
    {"truck", 15.f, 22.f, 9.f, 5.f, 6.f},
};

class CarParkHandlingTest : public CarTest, public ::testing::WithParamInterface<CarPark> {};

TEST_P(CarParkHandlingTest, LowTopSpeedsShortStopsCreepAndProgressiveSteering) {
  const CarPark& cp = GetParam();
  Ground();
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, VehicleTuning::ForFamily(cp.name), false);
  const VehicleTuning& t = v->tuning;
  engine->RunSeconds(1);

  // Full pedal: up to the top speed in D, and no further.
  Input::SetKey(Key::Up, true);
  const double t0 = Time::time();
  double toTop = -1;
  for (int i = 0; i < 60 * 12; ++i) {
    engine->Step();
    if (toTop < 0 && v->speedKmh() >= 0.95f * t.topSpeedKmh) toTop = Time::time() - t0;
  }
  Input::SetKey(Key::Up, false);
  const float top = v->speedKmh();
  EXPECT_GE(top, cp.minTopKmh);
  EXPECT_LE(top, cp.maxTopKmh);
  EXPECT_GT(toTop, 2.0);  // no rocket: a few seconds to the top speed
  EXPECT_LT(toTop, 6.0);

  // The brake key bites at once.
  const float from = root->transform()->position().z;
  Input::SetKey(Key::Down, true);
  for (int i = 0; i < 600 && v->speedKmh() > 0.3f; ++i) engine->Step();
  Input::SetKey(Key::Down, false);
  const float stop = root->transform()->position().z - from;
  EXPECT_LT(stop, cp.maxStopMetres);
  engine->RunSeconds(1);

  // Reverse tops out low.
  Input::SetKey(Key::Down, true);
  engine->RunSeconds(6);
  Input::SetKey(Key::Down, false);
  const float reverse = -v->speedKmh();
  EXPECT_GT(reverse, 0.6f * t.reverseTopSpeedKmh);
  EXPECT_LE(reverse, cp.maxReverseKmh);
  engine->RunSeconds(3);

  // A light pedal rolls at creep speed, however long it is held.
  v->externalInput = true;
  v->SetInput(t.creepPedal * 0.8f, 0);
  engine->RunSeconds(5);
  EXPECT_NEAR(v->speedKmh(), t.creepSpeedKmh, 0.6f);
  EXPECT_LE(t.creepSpeedKmh, 6.f);
  // Full lock at creep speed: a tight circle.
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 60 * 20; ++i) {
    v->SetInput(t.creepPedal, 1.f);
    engine->Step();
    if (i > 240) {
      lo = glm::min(lo, root->transform()->position());
      hi = glm::max(hi, root->transform()->position());
    }
  }
  const float radius = ((hi.x - lo.x) + (hi.z - lo.z)) * 0.25f;
  EXPECT_LT(radius, cp.maxTurnRadius);
  v->SetInput(0, 0);
  engine->RunSeconds(3);
  std::printf("%s: top %.1f km/h (0 to 95%% in %.1f s), stop from top %.1f m, reverse %.1f km/h, creep %.1f km/h, "
              "turning radius %.1f m\n",
              cp.name, top, toTop, stop, reverse, t.creepSpeedKmh, radius);

  // Steering keys: a tap turns the wheels a little; held, they reach full
  // lock; let go, they come back to the centre.
  v->externalInput = false;
  Input::SetKey(Key::D, true);
  engine->RunFrames(6);
  Input::SetKey(Key::D, false);
  engine->Step();
  EXPECT_GT(v->steerAngle(), 0.5f);
  EXPECT_LT(v->steerAngle(), 0.3f * t.maxSteerAngle);
  engine->RunSeconds(0.6);
  EXPECT_NEAR(v->steerAngle(), 0.f, 1e-3f);
  Input::SetKey(Key::A, true);
  engine->RunSeconds(1.5);
  EXPECT_NEAR(v->steerAngle(), -t.maxSteerAngle, 0.5f);
  // Turning the other way passes through the centre quickly.
  Input::SetKey(Key::A, false);
  Input::SetKey(Key::D, true);
  engine->RunSeconds(0.35);
  EXPECT_GT(v->steerAngle(), -0.2f * t.maxSteerAngle);
  Input::SetKey(Key::D, false);
  engine->RunSeconds(0.6);
  EXPECT_NEAR(v->steerAngle(), 0.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Families, CarParkHandlingTest, ::testing::ValuesIn(kCarParks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleTuningTest, PedalAsksForASpeed) {
  const VehicleTuning t = VehicleTuning::Car();
  struct Case {
    float pedal;
    bool reverse;
    float kmh;
  } cases[] = {
      {0.f, false, 0.f},
      {0.05f, false, t.creepSpeedKmh},
      {t.creepPedal, false, t.creepSpeedKmh},
      {1.f, false, t.topSpeedKmh},
      {1.f, true, t.reverseTopSpeedKmh},
      {2.f, false, t.topSpeedKmh},
      {-1.f, false, 0.f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(t.AskedSpeedKmh(c.pedal, c.reverse), c.kmh) << c.pedal;
  const float mid = t.AskedSpeedKmh(0.7f, false);
  EXPECT_GT(mid, t.creepSpeedKmh);
  EXPECT_LT(mid, t.topSpeedKmh);
  // The inverse finds the pedal again.
  for (float kmh : {3.f, 8.f, 15.f, 27.f}) EXPECT_NEAR(t.AskedSpeedKmh(t.PedalForSpeedKmh(kmh, false), false), std::max(kmh, t.creepSpeedKmh), 1e-3f);
  EXPECT_FLOAT_EQ(t.PedalForSpeedKmh(100.f, false), 1.f);
  EXPECT_FLOAT_EQ(t.PedalForSpeedKmh(0.f, true), 0.f);
}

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
    Input::ResetState();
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
    ScriptedInput::ResetState();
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

  // The main vehicle camera is the enabled one, whichever that is.
  EXPECT_EQ(car::VehicleCamera::Main(), cam);
  car::VehicleCamera* other = car::BuildVehicleCamera();
  cam->setEnabled(false);
  EXPECT_EQ(car::VehicleCamera::Main(), other);
  cam->setEnabled(true);
  other->gameObject()->SetActive(false);
  EXPECT_EQ(car::VehicleCamera::Main(), cam);
  Destroy(cam->gameObject());
  engine->Step();
  EXPECT_EQ(car::VehicleCamera::Main(), nullptr);
}
