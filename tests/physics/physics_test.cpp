// Physics world: ray casts by mask and length, trigger entries, bodies moved
// by their transforms, the layer matrix and frozen time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/process_state.h"

using namespace eng;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine = std::make_unique<Engine>();
    Time::setTimeScale(1);
  }
  void TearDown() override {
    engine.reset();
    Physics::ResetState();
  }

  GameObject* Ground() {
    GameObject* g = GameObject::Create("Ground");
    g->AddComponent<PlaneCollider>();
    return g;
  }
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->setLayer(layer);
    g->transform()->setPosition(pos);
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
  }
  std::unique_ptr<Engine> engine;
};

// Counts trigger entries and remembers who came in.
struct EnterLog : Component {
  std::vector<std::string> others;
  void OnTriggerEnter(Collider& other) override { others.push_back(other.gameObject()->name()); }
};

}  // namespace

TEST_F(PhysicsTest, RaycastHonoursMaskLengthAndTriggers) {
  Ground();
  Box("Low", {0, 0.5f, 0}, {1, 1, 1}, 8);
  Box("High", {0, 2.5f, 0}, {1, 1, 1}, 9);
  GameObject* zone = Box("Zone", {0, 4.5f, 0}, {1, 1, 1}, 10);
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);

  struct Case {
    uint32_t mask;
    float length;
    const char* expect;  // nullptr: no hit
    float distance;
  } cases[] = {
      {kAllLayers, 100, "Zone", 10 - 5.f},
      {~LayerMask::Bit(10), 100, "High", 10 - 3.f},
      {LayerMask::Bit(8), 100, "Low", 10 - 1.f},
      {LayerMask::Bit(0), 100, "Ground", 10.f},
      {LayerMask::Bit(8), 8.9f, nullptr, 0},  // too short to reach the low box
      {LayerMask::Bit(3), 100, nullptr, 0},   // nothing on that layer
  };
  for (auto& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 10, 0}, {0, -1, 0}, c.length, c.mask, hit);
    ASSERT_EQ(got, c.expect != nullptr) << std::hex << c.mask;
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expect);
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expect;
    EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  }

  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject->name(), "High");
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 100, kAllLayers, hit));
  EXPECT_FALSE(Physics::Raycast({5, 10, 0}, {0, 1, 0}, 100, kAllLayers, hit));

  auto all = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100, kAllLayers);
  std::vector<std::string> names;
  for (auto& h : all) names.push_back(h.gameObject->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "High", "Low", "Ground"}));
  // The default mask skips "Ignore Raycast".
  Box("Hidden", {0, 7, 0}, {1, 1, 1}, kIgnoreRaycastLayer);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Zone");
}

// A sphere swept sideways stops short of a wall by its radius, skips what it
// starts inside, and finds what it overlaps with OverlapSphere instead.
TEST_F(PhysicsTest, SphereQueriesSweepAndOverlap) {
  Ground();
  Box("Wall", {5, 1, 0}, {1, 2, 4}, 8);
  Box("Post", {2, 0.8f, 0}, {0.2f, 1.6f, 0.2f}, 9);
  GameObject* zone = Box("Zone", {3.5f, 1, 0}, {0.5f, 2, 4}, 10);
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);

  struct Case {
    Vec3 from;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expect;  // nullptr: no hit
    float distance;
  } cases[] = {
      {{0, 1, 0}, LayerMask::Bit(8), QueryTriggerInteraction::Ignore, "Wall", 4.5f - 0.5f},
      {{0, 1, 0}, kAllLayers, QueryTriggerInteraction::Ignore, "Post", 1.9f - 0.5f},
      {{0, 1, 0}, LayerMask::Bit(8) | LayerMask::Bit(10), QueryTriggerInteraction::Collide, "Zone", 3.25f - 0.5f},
      {{0, 1, 3}, kAllLayers, QueryTriggerInteraction::Ignore, nullptr, 0},  // passes beside the wall
      {{0, 2.2f, 0}, kAllLayers, QueryTriggerInteraction::Ignore, "Wall", 4.5f - std::sqrt(0.25f - 0.04f)},  // grazes its top edge
  };
  for (auto& c : cases) {
    RaycastHit hit;
    bool got = Physics::SphereCast(c.from, 0.5f, {1, 0, 0}, 20, hit, c.mask, c.triggers);
    ASSERT_EQ(got, c.expect != nullptr) << c.from.z << " " << c.from.y;
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 0.03f) << c.expect;
  }
  auto all = Physics::SphereCastAll({0, 1, 0}, 0.5f, {1, 0, 0}, 20, kAllLayers, QueryTriggerInteraction::Ignore);
  std::vector<std::string> names;
  for (auto& h : all) names.push_back(h.gameObject->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Post", "Wall"}));

  // Starting inside the wall: the sweep does not see it, the overlap does.
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast({5, 1, 0}, 0.3f, {0, 0, 1}, 1.f, hit, LayerMask::Bit(8)));
  auto in = Physics::OverlapSphere({5, 1, 0}, 0.3f, kAllLayers, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0]->gameObject()->name(), "Wall");
  EXPECT_TRUE(Physics::CheckSphere({4.35f, 1, 0}, 0.2f));                   // touching its face
  EXPECT_FALSE(Physics::CheckSphere({4.2f, 1, 0}, 0.1f));                   // just short of it
  EXPECT_FALSE(Physics::CheckSphere({3.5f, 1, 0}, 0.1f, kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(Physics::CheckSphere({3.5f, 1, 0}, 0.1f, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_TRUE(Physics::CheckSphere({0, 0.05f, 0}, 0.1f, LayerMask::Bit(0)));  // the ground
}

// A body pushed against a wall reports the wall with its normal, and
// nothing for the trigger it stands in.
TEST_F(PhysicsTest, ContactsNameWhatABodyTouches) {
  Ground();
  Box("Wall", {2, 1, 0}, {1, 2, 4});
  GameObject* zone = Box("Zone", {0, 1, 0}, {4, 2, 4});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->setMass(10);
  engine->RunSeconds(0.5);
  std::vector<std::string> names;
  for (auto& c : Physics::Contacts(rb)) names.push_back(c.otherObject->name());
  EXPECT_EQ(names, std::vector<std::string>(names.size(), "Ground"));  // resting on the ground only
  EXPECT_FALSE(names.empty());

  rb->setVelocity({4, 0, 0});
  engine->RunSeconds(0.4);
  bool wall = false;
  for (auto& c : Physics::Contacts(rb)) {
    EXPECT_NE(c.otherObject->name(), "Zone");
    if (c.otherObject->name() != "Wall") continue;
    wall = true;
    EXPECT_EQ(c.otherRigidbody, nullptr);
    EXPECT_NEAR(c.normal.x, -1.f, 0.05f);  // from the wall towards the crate
    EXPECT_NEAR(c.point.x, 1.5f, 0.05f);
  }
  EXPECT_TRUE(wall);
}

TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderAndFallsAsOne) {
  Ground();
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 3, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setMass(100);
  GameObject* body = GameObject::Create("Body", car);
  body->transform()->setLocalPosition({0, 0.5f, 0});
  body->AddComponent<BoxCollider>()->setSize({2, 1, 4});
  GameObject* cabin = GameObject::Create("Cabin", car);
  cabin->transform()->setLocalPosition({0, 1.25f, -0.5f});
  cabin->AddComponent<BoxCollider>()->setSize({1.8f, 0.5f, 2});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, -0.5f}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, cabin);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 3 + 1.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 10, 1.5f}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, body);
  EXPECT_EQ(cabin->GetComponent<Collider>()->attachedRigidbody(), rb);

  // A trigger pad where it lands: the child that enters is named, and the
  // body's own object hears of it too.
  GameObject* pad = Box("Pad", {0, 0.1f, 1.5f}, {3, 0.2f, 1});
  pad->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* padLog = pad->AddComponent<EnterLog>();
  auto* carLog = car->AddComponent<EnterLog>();

  engine->RunSeconds(3);
  EXPECT_EQ(padLog->others, (std::vector<std::string>{"Body"}));
  EXPECT_EQ(carLog->others, (std::vector<std::string>{"Pad"}));
  // Resting on the ground: the lower box's bottom at y = 0, children kept in place.
  EXPECT_NEAR(car->transform()->position().y, 0, 0.05f);
  EXPECT_NEAR(cabin->transform()->localPosition().y, 1.25f, 1e-5f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
}

TEST_F(PhysicsTest, TriggerEntersOncePerEntryOnBothSides) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* zoneLog = zone->AddComponent<EnterLog>();

  GameObject* mover = Box("Mover", {-5, 0, 0}, {1, 1, 1});
  mover->AddComponent<Rigidbody>()->setType(Rigidbody::Type::Kinematic);
  auto* moverLog = mover->AddComponent<EnterLog>();
  // A static collider already inside the zone never counts.
  Box("Post", {0.5f, 0, 0.5f}, {0.2f, 0.2f, 0.2f});

  engine->RunFrames(5);
  EXPECT_TRUE(zoneLog->others.empty());

  mover->transform()->setPosition({0, 0, 0});  // enter
  engine->RunFrames(10);                       // stay
  EXPECT_EQ(zoneLog->others, (std::vector<std::string>{"Mover"}));
  EXPECT_EQ(moverLog->others, (std::vector<std::string>{"Zone"}));

  mover->transform()->setPosition({5, 0, 0});  // leave
  engine->RunFrames(5);
  EXPECT_EQ(zoneLog->others.size(), 1u);
  mover->transform()->setPosition({0.4f, 0, 0});  // enter again
  engine->RunFrames(5);
  EXPECT_EQ(zoneLog->others.size(), 2u);

  // An ignored layer pair never meets; a paused game delivers nothing.
  mover->transform()->setPosition({5, 0, 0});
  engine->RunFrames(3);
  Physics::IgnoreLayerCollision(0, 12);
  mover->setLayer(12);
  mover->transform()->setPosition({0, 0, 0});
  engine->RunFrames(5);
  EXPECT_EQ(zoneLog->others.size(), 2u);
  mover->setLayer(0);
  Time::setTimeScale(0);
  engine->RunFrames(5);
  EXPECT_EQ(zoneLog->others.size(), 2u);
  Time::setTimeScale(1);
  engine->RunFrames(3);
  EXPECT_EQ(zoneLog->others.size(), 3u);

  // A collider switched off and on inside the zone enters again; one destroyed there is forgotten.
  mover->SetActive(false);
  engine->RunFrames(3);
  mover->SetActive(true);
  engine->RunFrames(3);
  EXPECT_EQ(zoneLog->others.size(), 4u);
  Destroy(mover);
  engine->RunFrames(3);
  EXPECT_EQ(zoneLog->others.size(), 4u);
}

TEST_F(PhysicsTest, DynamicBodyEntersATriggerUnderGravity) {
  Ground();
  GameObject* zone = Box("Zone", {0, 0.5f, 0}, {3, 1, 3});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* zoneLog = zone->AddComponent<EnterLog>();
  GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  engine->RunSeconds(3);
  EXPECT_EQ(zoneLog->others, (std::vector<std::string>{"Crate"}));
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TransformMovesKeepThePhysicsConsistent) {
  Ground();
  // A kinematic truck teleported by setting its transform: queries and
  // collisions see it at once, and the jump throws nothing.
  GameObject* truck = Box("Truck", {0, 1, 0}, {2, 2, 6});
  truck->AddComponent<Rigidbody>()->setType(Rigidbody::Type::Kinematic);
  GameObject* crate = Box("Crate", {20, 0.5f, 0}, {1, 1, 1});
  auto* crateBody = crate->AddComponent<Rigidbody>();
  engine->RunFrames(30);
  truck->transform()->setPosition({20, 1, 3.4f});  // just touching the crate's side
  truck->transform()->setEulerAngles({0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 10, 5}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, truck);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, LayerMask::Bit(0), hit) && hit.gameObject == truck);
  engine->RunFrames(30);
  EXPECT_LT(glm::length(crateBody->velocity()), 0.5f);

  // Moved with MovePosition, it pushes the crate along (the last target of
  // each step wins, as steps are fewer than frames).
  uint64_t steps = PhysicsWorld::Get()->stepCount();
  for (int i = 0; i < 60; ++i) {
    truck->GetComponent<Rigidbody>()->MovePosition(truck->transform()->position() + Vec3(0, 0, -0.05f));
    engine->Step();
  }
  EXPECT_LT(crate->transform()->position().z, -0.5f);
  EXPECT_NEAR(truck->transform()->position().z, 3.4f - 0.05f * float(PhysicsWorld::Get()->stepCount() - steps), 1e-3f);

  // A static prop moved by its parent (a truck's container without a body)
  // is hit where it now is, and cars fall onto it there.
  GameObject* holder = GameObject::Create("Holder");
  GameObject* deck = Box("Deck", {0, 0, 0}, {4, 0.5f, 4});
  deck->transform()->SetParent(holder->transform());
  holder->transform()->setPosition({30, 2, 0});
  ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, deck);
  EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
  GameObject* drop = Box("Drop", {30, 5, 0}, {1, 1, 1});
  drop->AddComponent<Rigidbody>();
  engine->RunSeconds(2);
  EXPECT_NEAR(drop->transform()->position().y, 2.75f, 0.05f);

  // A dynamic body set somewhere else continues from there.
  crate->transform()->setPosition({-10, 4, 0});
  engine->RunSeconds(2);
  EXPECT_NEAR(crate->transform()->position().x, -10, 0.5f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerMatrixAndTimeScaleGovernTheSimulation) {
  Ground();
  GameObject* ghost = Box("Ghost", {0, 2, 0}, {1, 1, 1}, 8);
  ghost->AddComponent<Rigidbody>();
  GameObject* crate = Box("Crate", {3, 2, 0}, {1, 1, 1}, 9);
  crate->AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(8, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));

  Time::setTimeScale(0);
  uint64_t steps = PhysicsWorld::Get()->stepCount();
  engine->RunSeconds(1);
  EXPECT_EQ(PhysicsWorld::Get()->stepCount(), steps);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, 2);

  Time::setTimeScale(1);
  engine->RunSeconds(1);
  EXPECT_NEAR(double(PhysicsWorld::Get()->stepCount() - steps), 50, 1);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  EXPECT_LT(ghost->transform()->position().y, -1);  // fell through the ground

  // Half speed: half the steps per second of real time.
  Time::setTimeScale(0.5f);
  steps = PhysicsWorld::Get()->stepCount();
  engine->RunSeconds(1);
  EXPECT_NEAR(double(PhysicsWorld::Get()->stepCount() - steps), 25, 1);
}

TEST_F(PhysicsTest, BodiesFollowComponentChanges) {
  Ground();
  // A static box becomes dynamic when a Rigidbody is added, and static again when it goes.
  GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
  engine->RunFrames(20);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, 3);
  auto* rb = crate->AddComponent<Rigidbody>();
  engine->RunSeconds(2);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  Destroy(rb);
  engine->Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, crate);
  EXPECT_EQ(hit.rigidbody, nullptr);

  // A disabled collider is not hit; a resized one is hit where it now reaches.
  crate->GetComponent<BoxCollider>()->setEnabled(false);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  crate->GetComponent<BoxCollider>()->setEnabled(true);
  crate->GetComponent<BoxCollider>()->setSize({1, 3, 1});
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_NEAR(hit.point.y, 0.5f + 1.5f, 1e-3f);
  crate->transform()->setLocalScale({1, 2, 1});
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
  EXPECT_NEAR(hit.point.y, 0.5f + 3.f, 1e-3f);
}

TEST_F(PhysicsTest, InterpolatedBodiesMoveEveryFrame) {
  // Frames of 1/60 s against steps of 1/50 s: without interpolation one
  // frame in six shows no motion.
  GameObject* plain = Box("Plain", {0, 50, 0}, {1, 1, 1});
  plain->AddComponent<Rigidbody>()->setUseGravity(false);
  GameObject* smooth = Box("Smooth", {5, 50, 0}, {1, 1, 1});
  auto* rb = smooth->AddComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setInterpolate(true);
  plain->GetComponent<Rigidbody>()->setVelocity({0, 0, 3});
  rb->setVelocity({0, 0, 3});
  engine->RunFrames(3);
  int plainStill = 0, smoothStill = 0;
  float lastPlain = plain->transform()->position().z, lastSmooth = smooth->transform()->position().z;
  float maxGap = 0;
  for (int i = 0; i < 60; ++i) {
    engine->Step();
    float p = plain->transform()->position().z, s = smooth->transform()->position().z;
    plainStill += p == lastPlain;
    smoothStill += s == lastSmooth;
    EXPECT_NEAR(s - lastSmooth, 3.f / 60.f, 1e-3f);  // even steps
    maxGap = std::max(maxGap, p - s);
    lastPlain = p;
    lastSmooth = s;
  }
  EXPECT_GE(plainStill, 9);
  EXPECT_EQ(smoothStill, 0);
  EXPECT_LE(maxGap, 3.f * 0.02f + 1e-3f);  // trails by less than a step

  // Game code still moves it, and at time scale 0 it stays put.
  smooth->transform()->setPosition({5, 50, 100});
  engine->Step();
  EXPECT_NEAR(smooth->transform()->position().z, 100, 0.1f);
  Time::setTimeScale(0);
  Vec3 at = smooth->transform()->position();
  engine->RunFrames(5);
  EXPECT_EQ(smooth->transform()->position(), at);
}
