// Parking as a skill, in the real level scene: the top view shows the bay
// of every level, a wall hit is one contact and one impact sound, the arrow
// finds a target behind the player, and the briefing shows the plan.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "game/LevelAudio.h"
#include "game/LevelPaths.h"
#include "game/LevelScore.h"
#include "game/ObjectivesHandler.h"
#include "game/TargetGuide.h"
#include "level_fixture.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/input.h"
#include "platform/render/components.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"

namespace {

template <class T>
T* Find() {
  for (auto& go : eng::SceneManager::GetActiveScene()->allObjects())
    if (auto* c = go->GetComponent<T>()) return c;
  return nullptr;
}

// The level started by its START button, with the player's vehicle.
class DrivenLevel : protected LevelSceneBase {
 protected:
  car::Vehicle* Begin() {
    eng::SceneManager::LoadScene("Day");
    engine->RunFrames(2);
    if (!eng::ScriptedInput::Press(game::level_paths::kStart)) return nullptr;
    engine->RunFrames(3);
    ObjectivesHandler* oh = ObjectivesHandler::Instance();
    eng::GameObject* go = oh && oh->CurrentObjective() ? oh->CurrentObjective()->TargetVehicleInstanced.get() : nullptr;
    return go ? go->GetComponent<car::Vehicle>() : nullptr;
  }
  eng::Vec3 Bay() {
    return ObjectivesHandler::Instance()->CurrentObjective()->ParkingPoint->transform()->position();
  }
};

class TopViewTest : public ::testing::TestWithParam<int>, protected DrivenLevel {
 protected:
  void SetUp() override { Start(GetParam(), false); }
  void TearDown() override { Stop(); }
};

class LevelSkillTest : public ::testing::Test, protected DrivenLevel {
 protected:
  void SetUp() override { Start(0, false); }
  void TearDown() override {
    ui::Screen::SetSize(1280, 720);
    Stop();
  }
};

}  // namespace

// From the start of every level, the top view holds the first bay's centre
// in the picture, landscape and portrait.
TEST_P(TopViewTest, ShowsTheTargetBay) {
  car::Vehicle* v = Begin();
  ASSERT_NE(v, nullptr);
  car::VehicleCamera* cam = car::VehicleCamera::Main();
  ASSERT_NE(cam, nullptr);
  cam->SetMode(car::CameraMode::Top);
  auto* rc = cam->GetComponent<render::Camera>();
  for (eng::Vec2 screen : {eng::Vec2(1280, 720), eng::Vec2(720, 1280)}) {
    ui::Screen::SetSize(int(screen.x), int(screen.y));
    engine->RunSeconds(2.5);
    const eng::Vec3 s = rc->WorldToScreenPoint(Bay(), int(screen.x), int(screen.y));
    EXPECT_GT(s.z, 0.f);
    EXPECT_GT(s.x, 0.f) << screen.x;
    EXPECT_LT(s.x, screen.x) << screen.x;
    EXPECT_GT(s.y, 0.f) << screen.x;
    EXPECT_LT(s.y, screen.y) << screen.x;
  }
  ui::Screen::SetSize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, TopViewTest, ::testing::Range(0, 10));

// Backing straight into the lot's wall: one contact for the level and one
// impact sound, however long the car then stays against it.
TEST_F(LevelSkillTest, WallHitIsOneContactAndOneImpactSound) {
  car::Vehicle* v = Begin();
  ASSERT_NE(v, nullptr);
  LevelScore* score = Find<LevelScore>();
  LevelAudio* audio = Find<LevelAudio>();
  ASSERT_NE(score, nullptr);
  ASSERT_NE(audio, nullptr);
  auto impacts = [&] {
    const auto& h = audio->effects()->playHistory();
    return int(std::count(h.begin(), h.end(), "ImpactBump") + std::count(h.begin(), h.end(), "ImpactCrash"));
  };
  eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::S, true);
  bool hit = engine->RunUntil([&] { return score->contacts() > 0; }, 60 * 20);
  ASSERT_TRUE(hit) << "never reached the wall; the car stands at z=" << v->transform()->position().z;
  EXPECT_LT(v->transform()->position().z, -55.f);  // it was the south wall
  engine->RunSeconds(2);  // pressed against it
  eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::S, false);
  engine->RunSeconds(1);
  EXPECT_EQ(score->contacts(), 1);
  EXPECT_EQ(impacts(), 1);
  // The level flow is as it was: still driving, nothing failed.
  GameManager* gm = GameManager::Instance();
  EXPECT_FALSE(gm->Over);
}

// Turned away from the bay, the arrow appears at the edge pointing at it,
// clear of the bottom strip; turned back, it goes.
TEST_F(LevelSkillTest, ArrowPointsToATargetOffScreen) {
  car::Vehicle* v = Begin();
  ASSERT_NE(v, nullptr);
  TargetGuide* guide = Find<TargetGuide>();
  ASSERT_NE(guide, nullptr);
  engine->RunSeconds(0.5);
  EXPECT_FALSE(guide->showing()) << "the bay is straight ahead";
  EXPECT_FALSE(guide->marker->gameObject()->activeSelf());
  // Face the other way (the bay now behind): the camera follows round.
  v->transform()->setRotation(eng::math::Euler(0, 180, 0));
  v->Stop();
  engine->RunSeconds(3);
  ASSERT_TRUE(guide->showing());
  EXPECT_TRUE(guide->marker->gameObject()->activeSelf());
  EXPECT_NEAR(guide->angle(), -90.f, 30.f);  // down the screen: behind
  const auto* canvas = guide->marker->canvas();
  const float y = guide->marker->anchoredPosition.y * canvas->scaleFactor();
  EXPECT_GE(y, guide->marginBottom * ui::Screen::height() - 1.f);
  auto* distance = guide->distance.get();
  ASSERT_NE(distance, nullptr);
  EXPECT_NE(distance->text.find(" m"), std::string::npos);
  v->transform()->setRotation(eng::math::Euler(0, 0, 0));
  v->Stop();
  engine->RunSeconds(3);
  EXPECT_FALSE(guide->showing());
}

TEST_F(LevelSkillTest, BriefingShowsThePlanAndWhatTheLevelAsks) {
  eng::SceneManager::LoadScene("Day");
  engine->RunFrames(3);
  eng::GameObject* plan = eng::GameObject::Find("LevelCanvas/MissionPanel/Plan");
  ASSERT_NE(plan, nullptr);
  EXPECT_NE(plan->transform()->Find("Preview/Target1"), nullptr);
  EXPECT_NE(plan->transform()->Find("Preview/Start1"), nullptr);
  auto* lines = plan->transform()->Find("Objectives")->gameObject()->GetComponent<ui::Text>();
  EXPECT_EQ(lines->text.substr(0, 22), "1. Park straight ahead");
  EXPECT_NE(lines->text.find("within 0:30"), std::string::npos);
  // The card writes the limit the same way (the driving countdown keeps its own " : " form).
  EXPECT_EQ(eng::GameObject::Find("LevelCanvas/MissionPanel/Card/TimeLimit")->GetComponent<ui::Text>()->text,
            "Time limit  1:00");
  // Wide screens: the plan in a column at the card's left, inside the card.
  auto* card = eng::GameObject::Find("LevelCanvas/MissionPanel/Card")->GetComponent<ui::RectTransform>();
  auto* rt = plan->GetComponent<ui::RectTransform>();
  EXPECT_LT(rt->anchoredPosition.x, -card->sizeDelta.x / 4);
  EXPECT_LT(std::fabs(rt->anchoredPosition.y), card->sizeDelta.y / 2);
  // A portrait screen: the plan goes above the card, which narrows.
  ui::Screen::SetSize(720, 1280);
  engine->RunFrames(2);
  EXPECT_LT(card->sizeDelta.x, 800.f);
  EXPECT_NEAR(rt->anchoredPosition.x, 0.f, 1.f);
  EXPECT_GT(rt->anchoredPosition.y - rt->sizeDelta.y / 2, card->sizeDelta.y / 2);
}
