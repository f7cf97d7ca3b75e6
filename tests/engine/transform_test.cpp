/*
 * Checks transforms through their parent chains: world and local placement, Euler angles,
 * activity, and the world matrices that are kept between calls. The matrix test compares each kept
 * matrix with one multiplied afresh from local values, after every kind of change that could make
 * it stale. Each transform has a version that tells when its placement changed, and the last case
 * builds two different chains with equal versions to show that the number alone can't identify a
 * chain.
 */
#include "fixture.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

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
  // A yaw of 90 turns +z into +x, so the local offset (0, 1, 2) becomes (2, 1, 0). Added to the
  // truck's (10, 0, 5) this gives (12, 1, 5).
  ExpectNear(car->transform()->position(), {12, 1, 5});
  ExpectNear(car->transform()->forward(), {1, 0, 0});
  EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);

  // With true the world placement is kept and the local values are recomputed for the new parent.
  car->transform()->SetParent(nullptr, true);
  ExpectNear(car->transform()->position(), {12, 1, 5});
  EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(truck->transform()->childCount(), 0);

  // With false the local numbers are kept as they are, so (12, 1, 5) is now read relative to the
  // truck and the car moves in the world.
  car->transform()->SetParent(truck->transform(), false);
  ExpectNear(car->transform()->localPosition(), {12, 1, 5});

  // An object can't become its own grandchild.
  truck->transform()->SetParent(car->transform());
  // The request is refused and the truck stays a root; a loop of parents would make every walk up
  // the chain endless.
  EXPECT_EQ(truck->transform()->parent(), nullptr);
}

TEST_F(EngineTest, EulerRoundTripAndActiveInHierarchyFollowsParents) {
  // The angles lie between 0 and 360, so 350 must come back as 350 and not as -10.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
    Vec3 back = math::ToEuler(math::Euler(e));
    ExpectNear(back, e, 1e-2f);
  }
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  a->SetActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  // b was active itself all along; leaving its inactive parent is enough to make it active in the
  // hierarchy.
  b->transform()->SetParent(nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
  uint64_t v = b->transform()->version();
  b->transform()->Translate({1, 0, 0});
  // Compared for change only, since callers may not count on how far one move raises the version.
  EXPECT_NE(b->transform()->version(), v);
}

namespace {
// The world matrix made afresh from the local placements up the chain.
Mat4 Reference(const Transform* t) {
  // Starts from identity and multiplies each ancestor on the left, so a point is scaled, rotated
  // and moved by the nearest transform first and by the root last.
  Mat4 m(1);
  for (; t; t = t->parent())
    m = glm::translate(Mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
        glm::scale(Mat4(1), t->localScale()) * m;
  return m;
}
void ExpectSame(const Mat4& a, const Mat4& b, const std::string& step) {
  // glm stores matrices by column, so the first index is the column and the second the row.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << step << " [" << c << "][" << r << "]";
}
}  // namespace

// World matrices are kept between calls; whatever moves, here or above, and
// whatever changes parent, the kept one must match a fresh one.
TEST_F(EngineTest, KeptWorldMatricesFollowEveryChangeAboveAndNewParents) {
  GameObject* root = GameObject::Create("Root");
  GameObject* arm = GameObject::Create("Arm", root);
  GameObject* hand = GameObject::Create("Hand", arm);
  GameObject* other = GameObject::Create("Other");
  other->transform()->setPosition({-3, 2, 7});
  other->transform()->setEulerAngles({0, 45, 0});
  hand->transform()->setLocalPosition({0, 0, 1});
  Transform* h = hand->transform();
  // The steps build on each other and their order matters: after the hand changes parent, moving
  // the arm must leave the hand's matrix as it was.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"root moves", [&] { root->transform()->setPosition({5, 0, 0}); }},
      {"arm turns", [&] { arm->transform()->setLocalEulerAngles({0, 90, 0}); }},
      {"root scales", [&] { root->transform()->setLocalScale({2, 1, 2}); }},
      {"hand moves itself", [&] { h->Translate({0, 1, 0}); }},
      {"hand to another parent, placement kept", [&] { h->SetParent(other->transform(), true); }},
      {"the old parent moves", [&] { arm->transform()->setLocalPosition({9, 9, 9}); }},
      {"the new parent turns", [&] { other->transform()->Rotate({0, 30, 0}); }},
      {"back under the arm, local placement kept", [&] { h->SetParent(arm->transform(), false); }},
      {"detached", [&] { h->SetParent(nullptr, true); }},
  };
  ExpectSame(h->localToWorldMatrix(), Reference(h), "start");
  for (auto& [name, change] : steps) {
    // Ask first, so a matrix is kept from before the change.
    (void)h->localToWorldMatrix();
    (void)arm->transform()->localToWorldMatrix();
    change();
    ExpectSame(h->localToWorldMatrix(), Reference(h), name);
    ExpectSame(arm->transform()->localToWorldMatrix(), Reference(arm->transform()), name + " (arm)");
    // Column 3 of the world matrix holds the translation, which position() has to agree with.
    ExpectNear(h->position(), Vec3(Reference(h)[3]));
  }
  // A new parent chain whose versions happen to add up to the old chain's.
  h->SetParent(arm->transform(), false);
  (void)h->localToWorldMatrix();
  // The hand's version includes its parents' versions. If its own part is 6 and the arm's 8, kept
  // is 14; reparenting makes the own part 7, so the twin is moved until its version is 7 and the
  // sum is 14 again.
  const uint64_t kept = h->version();
  GameObject* twin = GameObject::Create("Twin");
  // Placed far from the arm, so that a matrix left over from the old chain would differ clearly.
  // The loop below sets the same position again and relies on that still raising the version.
  twin->transform()->setPosition({40, 0, 0});
  const uint64_t own = kept - arm->transform()->version();  // reparenting adds one
  while (twin->transform()->version() + own + 1 < kept) twin->transform()->setPosition({40, 0, 0});
  h->SetParent(twin->transform(), false);
  // Asserted, because without equal versions the last comparison wouldn't test the case it is for.
  ASSERT_EQ(h->version(), kept);
  ExpectSame(h->localToWorldMatrix(), Reference(h), "new chain, same version sum");
}
