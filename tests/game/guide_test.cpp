// The off-screen target arrow's placement, the briefing's lines and its
// plan of each level.
#include <cmath>

#include "game/LevelData.h"
#include "game/LevelPreview.h"
#include "game/TargetGuide.h"
#include "game_fixture.h"
#include "platform/ui/rect_transform.h"

using eng::Vec2;
using eng::Vec3;

TEST(TargetGuideTest, ArrowSitsOnTheSafeEdgeTowardsTheTarget) {
  const Vec2 screen{1000, 500};
  const ui::Rect safe{100, 150, 800, 250};  // centre (500, 275)
  struct Case {
    Vec3 seen;
    bool arrow;
    Vec2 at;
    float degrees;
  } cases[] = {
      {{500, 250, 10}, false, {}, 0},          // in the middle of the picture
      {{20, 250, 10}, false, {}, 0},           // near the edge but on screen
      {{10, 275, 10}, true, {100, 275}, 180},  // at the very edge counts as off
      {{1600, 275, 10}, true, {900, 275}, 0},  // far right
      {{500, 2000, 10}, true, {500, 400}, 90}, // above
      {{500, -900, 10}, true, {500, 150}, -90},  // below: kept above the banner strip
      {{500, 1500, -10}, true, {500, 150}, -90}, // behind the camera: mirrored
      {{2000, 1775, 10}, true, {625, 400}, 45},  // up and right: the top edge first
  };
  for (const Case& c : cases) {
    Vec2 at{-1, -1};
    float deg = 999;
    const bool shown = TargetGuide::EdgePoint(c.seen, screen, safe, 0.015f, at, deg);
    ASSERT_EQ(shown, c.arrow) << c.seen.x << "," << c.seen.y;
    if (!shown) continue;
    EXPECT_NEAR(at.x, c.at.x, 0.5f) << c.seen.x << "," << c.seen.y;
    EXPECT_NEAR(at.y, c.at.y, 0.5f) << c.seen.x << "," << c.seen.y;
    EXPECT_NEAR(deg, c.degrees, 0.5f);
    EXPECT_GE(at.y, safe.y - 0.01f);  // never into the bottom strip
  }
}

class BriefingTest : public GameTest {
 protected:
  std::vector<game::LevelLayout> levels = game::LoadLevels(std::string(PARKADE_SOURCE_DIR) + "/assets/levels");
};

TEST_F(BriefingTest, LinesSayWhatEachLevelAsks) {
  ASSERT_EQ(levels.size(), 10u);
  auto lines = game::ObjectiveLines(levels[0]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1. Park straight ahead");
  EXPECT_EQ(lines[1], "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85 within 0:30 without touching anything");
  EXPECT_EQ(game::ObjectiveLines(levels[2])[0], "1. Reverse into the bay - reversing in");
  EXPECT_EQ(game::ObjectiveLines(levels[5])[0], "1. Drive into the container - into the container");
  EXPECT_EQ(game::ObjectiveLines(levels[7])[0], "1. Back up to the dock - with the truck, reversing in");
  auto rush = game::ObjectiveLines(levels[8]);
  ASSERT_EQ(rush.size(), 4u);  // three jobs and the stars
  EXPECT_EQ(rush[2], "3. Load the truck - into the container");
}

// Every level's plan holds its starts and numbered targets, turned so the
// first start heads up the picture.
TEST_F(BriefingTest, PlanShowsStartsAndTargetsWithTheStartHeadingUp) {
  const Vec2 size{300, 220};
  for (const auto& level : levels) {
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    ui::RectTransform::Of(canvas);
    eng::GameObject* plan = game::BuildLevelPreview(canvas, level, size);
    ASSERT_NE(plan, nullptr);
    auto pos = [&](const std::string& name) -> Vec2 {
      eng::Transform* t = plan->transform()->Find(name);
      if (!t) {
        ADD_FAILURE() << "level " << level.number << " has no " << name;
        return {0, 0};
      }
      return t->gameObject()->GetComponent<ui::RectTransform>()->anchoredPosition;
    };
    for (size_t i = 0; i < level.objectives.size(); ++i) {
      Vec2 t = pos("Target" + std::to_string(i + 1));
      EXPECT_LE(std::fabs(t.x), size.x / 2) << level.number;
      EXPECT_LE(std::fabs(t.y), size.y / 2) << level.number;
    }
    const Vec2 start = pos("Start1");
    const Vec2 target = pos("Target1");
    // The first target lies ahead of the first start in every level.
    EXPECT_GT(target.y, start.y) << "level " << level.number;
    eng::Destroy(canvas);
    engine->Step();
  }
  // Level 2 turns right into its bay: the target is up and to the right.
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  ui::RectTransform::Of(canvas);
  eng::GameObject* plan = game::BuildLevelPreview(canvas, levels[1], size);
  auto at = [&](const char* n) { return plan->transform()->Find(n)->gameObject()->GetComponent<ui::RectTransform>()->anchoredPosition; };
  EXPECT_GT(at("Target1").x, at("Start1").x);
}
