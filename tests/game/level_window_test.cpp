// A level in play in a real window (Xvfb in CI): the screenshot shows the
// lot under the sky, the driving screen's countdown and the mini-map corner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/level_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/prefs/prefs.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

TEST(LevelWindow, LevelInPlayShowsLotHudAndMiniMap) {
  std::filesystem::path dir = testsupport::MakeScratchDir("parkade-levelwin");
  ASSERT_FALSE(dir.empty());
  eng::Application::ResetState();
  testsupport::UseDataFolder(dir);
  eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
  eng::Log::SetEcho(false);
  app::ResetState();
  app::Options o;
  o.autoplay = true;
  o.startScene = "Day";
  o.level = 5;  // the container truck
  app::SetCurrent(o);
  auto engine = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
  render::Window* window = nullptr;
  testsupport::OpenWindow(*engine, window);
  if (!window) return;
  app::RegisterLevelScene(5);
  eng::SceneManager::LoadScene("Day");
  engine->RunFrames(6);
  ASSERT_TRUE(testsupport::Screenshot(*engine, dir, "briefing.png").ok);  // kept for looking at; the drive is what is checked
  // The autopilot starts the level and drives towards the truck.
  engine->RunUntil([] { return GameManager::isGameStart; }, 600);
  engine->RunFrames(240);
  ASSERT_TRUE(eng::GameObject::Find("LevelCanvas/GamePlayPanel"));
  testsupport::Shot shot = testsupport::Screenshot(*engine, dir, "level.png");
  ASSERT_TRUE(shot.ok);
  const media::DecodedImage& img = shot.img;
  // Sky at the top in the middle (the town's roofs stay below it), asphalt
  // low down in the middle.
  eng::Color sky = shot.at(img.width / 2, img.height - 60);
  EXPECT_GT(sky.b, sky.r + 0.1f);
  eng::Color road = shot.at(img.width / 2, 160);
  EXPECT_LT(std::abs(road.r - road.b), 0.15f);
  EXPECT_LT(road.r, 0.6f);
  // The mini-map corner is drawn: its frame differs from the sky behind it.
  media::Rect map = eng::GameObject::Find("LevelCanvas/GamePlayPanel/MiniMap")->GetComponent<ui::RectTransform>()->screenRect();
  eng::Color frame = shot.at(int(map.x + 3), int(map.y + map.height / 2));
  EXPECT_LT(frame.b, 0.3f);
  if (std::getenv("PARKADE_KEEP_SCREENSHOTS")) {  // the end screen, for looking at
    engine->RunUntil([] { return GameManager::Instance() && GameManager::Instance()->Over; }, 6000);
    testsupport::Screenshot(*engine, dir, "end.png");
  }
  engine->UnloadEverything();
  engine.reset();
  eng::PlayerPrefs::Close();
  app::SetCurrent(app::Options{});
  testsupport::RemoveScratchDir(dir);
}

}  // namespace
