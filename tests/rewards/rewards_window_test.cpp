// The reward screens over the real main menu in a window (Xvfb in CI): the
// calendar's message and the gift box are drawn in the middle of the screen,
// clear of the bottom banner strip, and the balance shows what they paid.
#include <gtest/gtest.h>

#include <filesystem>

#include "adsdk/QuorvaneAds.h"
#include "app/menu_scene.h"
#include "menu/RewardScreens.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace paths = menu::reward_paths;

namespace {

// The card colour of the reward screens (menu palette's light panel) over
// the dimmed menu.
bool CardAt(const testsupport::Shot& s, float x, float y) {
  eng::Color c = s.at(x, y);
  return c.b > c.r && c.b > 0.18f && c.b < 0.4f;
}

TEST(RewardsWindowTest, MessageAndGiftBoxStandClearOfTheBannerStrip) {
  testsupport::ResetProcessState();
  std::string dir = testsupport::MakeScratchDir("parkade-rewards-window");
  ASSERT_FALSE(dir.empty());
  eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
  testsupport::UseDataFolder(dir);
  eng::LocalClock::SetForTests(638456580000000000, 0);
  QuorvaneAds::AD_DailyRewardFlag = true;
  {
    eng::Engine engine(eng::EngineOptions{false, 1.0 / 60.0, false});
    render::Window* window = nullptr;
    testsupport::OpenWindow(engine, window);
    if (!window) return;
    app::RegisterMenuScene(4);
    eng::SceneManager::LoadScene(4);
    engine.RunFrames(3);
    auto press = [&](const std::string& p) {
      EXPECT_TRUE(eng::ScriptedInput::Press("MenuCanvas/" + p)) << p;
      engine.RunFrames(2);
    };
    press(paths::kDailyClaim);
    testsupport::Shot message = testsupport::Screenshot(engine, dir, "reward_message.png");
    ASSERT_TRUE(message.ok);
    const float w = float(message.img.width), h = float(message.img.height);
    EXPECT_TRUE(CardAt(message, w * 0.3f, h * 0.62f)) << "the message card in the middle";
    // The bottom strip (50 dp of a 720-high menu at this size) stays clear.
    const float strip = 50.f * h / 720.f;
    for (float x : {w * 0.3f, w * 0.5f, w * 0.7f}) EXPECT_FALSE(CardAt(message, x, strip * 0.5f)) << x;
    EXPECT_EQ(eng::GameObject::Find("MenuCanvas/TopBar/CoinsLabel")->GetComponent<ui::Text>()->text, "100");
    press(paths::kDailyMessageOk);

    press("GaragePanel/GiftButton");
    engine.RunFrames(20);
    testsupport::Shot box = testsupport::Screenshot(engine, dir, "gift_box.png");
    ASSERT_TRUE(box.ok);
    EXPECT_TRUE(CardAt(box, w * 0.3f, h * 0.75f)) << "the gift card";
    for (float x : {w * 0.3f, w * 0.5f, w * 0.7f}) EXPECT_FALSE(CardAt(box, x, strip * 0.5f)) << x;
    EXPECT_GT(eng::PlayerPrefs::GetInt("Currency", 0), 100);
  }
  eng::PlayerPrefs::Close();
  testsupport::RemoveScratchDir(dir);
}

}  // namespace
