#include "fixture.h"

using namespace eng;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(EngineTest, WorldPlacementFollowsParentsAndSurvivesDetaching) {
  GameObject* truck = GameObject::Create("Truck");
  truck->transform()->setPosition({10, 0, 5});
  truck->transform()->setEulerAngles({0, 90, 0});
  GameObject* car = GameObject::Create("Car", truck);
  car->transform()->setLocalPosition({0, 1, 2});  // 2 m ahead of the truck's centre
  ExpectNear(car->transform()->position(), {12, 1, 5});
  ExpectNear(car->transform()->forward(), {1, 0, 0});
  EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);

  car->transform()->SetParent(nullptr, true);
  ExpectNear(car->transform()->position(), {12, 1, 5});
  EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(truck->transform()->childCount(), 0);

  car->transform()->SetParent(truck->transform(), false);
  ExpectNear(car->transform()->localPosition(), {12, 1, 5});

  // An object can't become its own grandchild.
  truck->transform()->SetParent(car->transform());
  EXPECT_EQ(truck->transform()->parent(), nullptr);
}

TEST_F(EngineTest, EulerRoundTripAndActiveInHierarchyFollowsParents) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
    Vec3 back = math::ToEuler(math::Euler(e));
    ExpectNear(back, e, 1e-2f);
  }
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  a->SetActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  b->transform()->SetParent(nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
  uint64_t v = b->transform()->version();
  b->transform()->Translate({1, 0, 0});
  EXPECT_NE(b->transform()->version(), v);
}
