// Contacts of a vehicle: one per object run into, with the impact speed;
// ground and ramps are no contacts; the player's contacts reach the scene.
#include <vector>

#include "fixture.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"

using namespace eng;
using car::Vehicle;
using car::VehicleContact;

namespace {

GameObject* Block(const char* name, Vec3 pos, Vec3 size, Vec3 euler = {0, 0, 0}) {
  GameObject* g = GameObject::Create(name);
  g->transform()->setPosition(pos);
  g->transform()->setEulerAngles(euler);
  g->AddComponent<BoxCollider>()->setSize(size);
  return g;
}

}  // namespace

TEST_F(CarTest, RunningIntoThingsCountsOneContactEachWithItsSpeed) {
  Ground();
  auto* mgr = GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
  mgr->registerSpawnedVehiclesAsPlayer = true;
  // A low ramp to drive over, then a wall straight ahead.
  Block("Ramp", {0, 0.1f, 8}, {3, 0.2f, 4}, {-4, 0, 0});
  Block("Wall", {0, 1, 25}, {8, 2, 0.5f});
  GameObject* root = GameObject::Create("Player");
  Vehicle* v = car::BuildVehicle(root, car::VehicleTuning::Car(), false);
  auto* contacts = root->GetComponent<car::VehicleContacts>();
  ASSERT_NE(contacts, nullptr);
  std::vector<VehicleContact> seen, player;
  contacts->onContact.Add([&](const VehicleContact& c) { seen.push_back(c); });
  mgr->onPlayerContact.Add([&](const VehicleContact& c) { player.push_back(c); });
  engine->RunSeconds(1);
  EXPECT_TRUE(seen.empty()) << "standing on the ground is no contact";

  v->externalInput = true;
  float before = 0;
  for (int i = 0; i < 60 * 10 && seen.empty(); ++i) {
    v->SetInput(1, 0);
    before = v->speed();
    engine->Step();
  }
  ASSERT_EQ(seen.size(), 1u) << "no contact with the wall";
  EXPECT_EQ(seen[0].other->name(), "Wall");
  EXPECT_EQ(seen[0].vehicle, v);
  EXPECT_NEAR(seen[0].impactSpeed, before, 0.6f);
  EXPECT_GT(seen[0].impactSpeed, 5.f);
  EXPECT_LT(seen[0].normal.z, -0.9f);  // from the wall back towards the car
  // Pushing on against it, then scraping along it, is the same contact.
  for (int i = 0; i < 60 * 2; ++i) {
    v->SetInput(i < 60 ? 1.f : 0.4f, i < 60 ? 0.f : 1.f);
    engine->Step();
  }
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(contacts->count(), 1);
  // Backing away and coming in again softly: a second, slower contact.
  for (int i = 0; i < 60 * 3; ++i) {
    v->SetInput(-0.6f, 0);
    engine->Step();
  }
  for (int i = 0; i < 60 * 8 && seen.size() < 2; ++i) {
    v->SetInput(0.2f, 0);
    engine->Step();
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[1].impactSpeed, 2.f);
  EXPECT_GT(seen[1].impactSpeed, 0.2f);
  EXPECT_EQ(player.size(), 2u);  // the player's vehicle: the scene heard both
}
