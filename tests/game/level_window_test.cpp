// A level in play in a real window (Xvfb in CI): the screenshot shows the
// lot under the sky, the driving screen's countdown and the mini-map corner.
#include <gtest/gtest.h>
#include <stdlib.h>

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

namespace {

TEST(LevelWindow, LevelInPlayShowsLotHudAndMiniMap) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-levelwin-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  eng::Application::ResetForTests();
  eng::Application::setPersistentDataPath(tmpl);
  eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
  eng::PlayerPrefs::Open(tmpl + "/prefs.sqlite3");
  eng::Log::SetEcho(false);
  app::ResetLevelSpecs();
  app::Options o;
  o.autoplay = true;
  o.startScene = "Day";
  o.level = 5;  // the container truck
  app::SetCurrent(o);
  auto engine = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
  render::WindowOptions wo;
  wo.vsync = false;
  wo.audio = false;
  render::Window* window = render::CreateWindowSystem(*engine, wo);
  if (!window) {
    if (std::getenv("PARKADE_XVFB")) FAIL() << "no window under Xvfb";
    GTEST_SKIP() << "no display";
  }
  app::RegisterLevelScene(5);
  eng::SceneManager::LoadScene("Day");
  auto shoot = [&](const std::string& name, media::DecodedImage& img) {
    std::string path = (dir / name).string();
    render::RequestScreenshot(path, eng::Time::frameCount() + 1);
    engine->RunFrames(2);
    std::vector<uint8_t> bytes;
    bool ok = media::ReadFileBytes(path, bytes) && media::DecodeImage(bytes.data(), bytes.size(), img);
    if (const char* keep = std::getenv("PARKADE_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing);
    return ok;
  };
  media::DecodedImage img;
  engine->RunFrames(6);
  ASSERT_TRUE(shoot("briefing.png", img));  // kept for looking at; the drive is what is checked
  // The autopilot starts the level and drives towards the truck.
  engine->RunUntil([] { return GameManager::isGameStart; }, 600);
  engine->RunFrames(240);
  ASSERT_TRUE(eng::GameObject::Find("LevelCanvas/GamePlayPanel"));
  ASSERT_TRUE(shoot("level.png", img));
  auto at = [&](int x, int yFromBottom) {
    const uint8_t* p = &img.rgba[(size_t(img.height - 1 - yFromBottom) * size_t(img.width) + size_t(x)) * 4];
    return eng::Color::Rgb8(p[0], p[1], p[2]);
  };
  // Sky high up in the middle, asphalt low down in the middle.
  eng::Color sky = at(img.width / 2, img.height - 140);
  EXPECT_GT(sky.b, sky.r + 0.1f);
  eng::Color road = at(img.width / 2, 160);
  EXPECT_LT(std::abs(road.r - road.b), 0.15f);
  EXPECT_LT(road.r, 0.6f);
  // The mini-map corner is drawn: its frame differs from the sky behind it.
  media::Rect map = eng::GameObject::Find("LevelCanvas/GamePlayPanel/MiniMap")->GetComponent<ui::RectTransform>()->screenRect();
  eng::Color frame = at(int(map.x + 3), int(map.y + map.height / 2));
  EXPECT_LT(frame.b, 0.3f);
  if (std::getenv("PARKADE_KEEP_SCREENSHOTS")) {  // the end screen, for looking at
    engine->RunUntil([] { return GameManager::Instance() && GameManager::Instance()->Over; }, 6000);
    media::DecodedImage end;
    shoot("end.png", end);
  }
  engine->UnloadEverything();
  engine.reset();
  eng::PlayerPrefs::Close();
  app::SetCurrent(app::Options{});
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
