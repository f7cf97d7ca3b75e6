// Mini-map: the view following its target, markers placed and removed.
#include "controls/MiniMapBehavior.h"
#include "controls/MiniMapItem.h"
#include "game_fixture.h"
#include "platform/engine/engine.h"

using namespace eng;

TEST_F(GameTest, MiniMapFollowsThePlayerAndRemovesMarkers) {
  Resources::Register("Arrow", [](GameObject*) {});
  LoadDay([] {
    GameObject* view = GameObject::Create("MapView");
    view->transform()->setPosition({0, 50, 0});
    view->transform()->setEulerAngles({90, 0, 0});
    view->AddComponent<MiniMapBehavior>();
  });
  auto* view = MiniMapBehavior::instance();
  ASSERT_NE(view, nullptr);

  auto make = [](const std::string& n, bool player, bool withTemplate) {
    BuildScope scope;  // fields are set before the item wakes, as in a template
    GameObject* g = GameObject::Create(n);
    g->transform()->setPosition({3, 0, 4});
    auto* item = g->AddComponent<MiniMapItem>();
    item->IsPlayer = player;
    item->FollowThisTranform = true;
    item->FollowPosition = true;
    item->FollowRotation = true;
    item->AngleOffset = {0, 30, 0};
    if (withTemplate) item->RepresentativeTemplate = Resources::Load("Arrow");
    return g;
  };
  GameObject* first = make("First", true, true);
  GameObject* car = make("Car", true, true);  // the later one wins
  Steps(1);
  EXPECT_EQ(view->Target.get(), car);
  Ref<GameObject> marker(car->GetComponent<MiniMapItem>()->RepresentativeInst.get());
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->name(), "Arrow(Clone)");

  car->transform()->setPosition({10, 0.5f, -7});
  car->transform()->setEulerAngles({0, 45, 0});
  Steps(1);
  // North up: only the position follows, the height stays.
  EXPECT_NEAR(view->transform()->position().x, 10, 1e-4);
  EXPECT_NEAR(view->transform()->position().y, 50, 1e-4);
  EXPECT_NEAR(view->transform()->position().z, -7, 1e-4);
  EXPECT_NEAR(view->transform()->eulerAngles().y, 0, 1e-3);
  EXPECT_NEAR(marker->transform()->position().x, 10, 1e-4);
  EXPECT_NEAR(marker->transform()->eulerAngles().y, 75, 1e-2);

  view->FollowTargetRotation = true;
  Steps(1);
  EXPECT_NEAR(view->transform()->eulerAngles().x, 90, 1e-2);
  EXPECT_NEAR(view->transform()->eulerAngles().y, 135, 1e-2);

  Destroy(car);
  Steps(2);
  EXPECT_FALSE(marker);
  EXPECT_TRUE(first->GetComponent<MiniMapItem>()->RepresentativeInst);

  // No template, no target: the item's own object is the marker and stays put;
  // disabling the item removes it.
  GameObject* post;
  MiniMapItem* item;
  {
    BuildScope scope;
    post = GameObject::Create("Post");
    post->transform()->setPosition({1, 2, 3});
    item = post->AddComponent<MiniMapItem>();
    item->FollowPosition = true;
  }
  Steps(2);
  EXPECT_EQ(item->RepresentativeInst.get(), post);
  EXPECT_NEAR(post->transform()->position().z, 3, 1e-4);
  Ref<GameObject> postRef(post);
  item->setEnabled(false);
  Steps(1);
  EXPECT_FALSE(postRef);
}
