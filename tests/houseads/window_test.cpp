// The house-ad screens in a real window (Xvfb in CI): the GIF house ad over
// the game, the native dialog over everything, and the cross-promotion icon
// at the screen's left edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "adsdk/QuorvaneAds.h"
#include "app/house_ad_scenes.h"
#include "houseads/MyGifHandler.h"
#include "houseads/HouseAdScreens.h"
#include "menu/MenuWidgets.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/media/codec.h"
#include "platform/render/components.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

using testsupport::Shot;

// Landscape and portrait.
class HouseAdWindowTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  // A fatal failure or a skip in here keeps the test body from running, but TearDown still runs,
  // so it has to cope with a half-built fixture.
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-houseads-window");
    ASSERT_FALSE(dir_.empty());
    // Set before the engine is built, so that nothing started below sees another data folder; the
    // icon's cache file is later written to this same folder.
    eng::Application::setPersistentDataPath(dir_.string());
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    app::FrontEndOptions o;
    o.kind = app::FrontEnd::Window;
    o.window.vsync = false;
    o.window.followFocus = false;  // the window tests share one display
    o.window.width = GetParam().first;
    o.window.height = GetParam().second;
    o.sound = false;
    window_ = app::InstallFrontEnd(*engine_, o);
    // Without a display the test is skipped, unless PARKADE_XVFB is set: there a missing window is
    // a failure, so CI can't pass by skipping.
    if (!window_) {
      if (std::getenv("PARKADE_XVFB")) FAIL() << "no window under Xvfb";
      GTEST_SKIP() << "no display";
    }
    app::RegisterHouseAdScenes();
    // A plain black ground, so any bright colour in a shot comes from what is drawn over it.
    eng::SceneManager::Register(0, "Ground", [](eng::Scene&) {
      auto* cam = eng::GameObject::Create("Main Camera")->AddComponent<render::Camera>();
      cam->gameObject()->setTag("MainCamera");
      cam->clearFlags = render::CameraClearFlags::SolidColor;
      cam->backgroundColor = eng::Color(0, 0, 0, 1);
    });
    eng::SceneManager::LoadScene(0);
    engine_->RunFrames(2);
    QuorvaneAds::isBackFilledEnabled = true;
  }
  void TearDown() override {
    // The engine is null if SetUp stopped at the scratch folder. Objects are unloaded while the
    // engine still exists, and the folder goes last because the engine's data path points into it.
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    testsupport::RemoveScratchDir(dir_);
  }
  Shot Take(const std::string& name) { return testsupport::Screenshot(*engine_, dir_, name); }
  static std::shared_ptr<media::Texture2D> Solid(eng::Color c) { return std::make_shared<media::Texture2D>(40, 30, c); }

  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
  std::filesystem::path dir_;
};

TEST_P(HouseAdWindowTest, GifAdDialogAndIconAreDrawnOverTheGame) {
  if (!window_) return;
  const int w = window_->width(), h = window_->height();
  const std::string tag = std::to_string(w) + "x" + std::to_string(h);
  // Reference units to pixels: the canvases fit 1280 x 720 into the screen.
  const float unit = std::min(w / 1280.f, h / 720.f);

  // The GIF house ad: a green GIF in the middle of its card over a dimmed game.
  app::MakeHouseAdsHolder()->SetActive(true);
  engine_->RunFrames(1);
  // Both frames get the same green, so the shot doesn't depend on which one is showing.
  std::vector<media::GifFrame> frames(2);
  for (auto& f : frames) f.texture = Solid(eng::Color(0.1f, 0.8f, 0.2f, 1));
  QuorvaneAds::arlistgif = {"https://example.com/gif/com.w.gif.gif"};
  // The key is the URL's file name less its last ".gif", and 40 x 30 is the size Solid() gives the
  // textures. The frames are in place before the ad's scene is loaded.
  MyGifHandler::instance->Gifs.AddGif("com.w.gif", 0, frames, 2, 40, 30);
  // Additive keeps the ground scene and its camera loaded; the load is asynchronous, hence the
  // frames run before the shot.
  eng::SceneManager::LoadSceneAsync(2, eng::LoadSceneMode::Additive);
  engine_->RunFrames(4);
  Shot gif = Take("house_gif_ad_" + tag + ".png");
  ASSERT_TRUE(gif.ok);
  // At 1280 x 720 unit is 1 and this samples (640, 378); at 720 x 1280 it is 0.5625, giving (360,
  // 650.125).
  EXPECT_TRUE(testsupport::NearColor(gif.at(w / 2.f, h / 2.f + 18.f * unit), eng::Color(0.1f, 0.8f, 0.2f, 1)))
      << "the GIF in its card";
  EXPECT_LT(gif.at(8, 8).r, 0.1f);
  ASSERT_TRUE(houseads::HouseAdScreenUp());
  // The ad has to be gone before the dialog's shot, or its card could be sampled in the dialog's
  // place.
  ASSERT_TRUE(eng::ScriptedInput::Press(houseads::paths::kGifClose));
  engine_->RunFrames(3);
  EXPECT_FALSE(houseads::HouseAdScreenUp());

  // The dialog: a light card in the middle, dimmed around.
  dialogs::NativeDialogPlugin::Show("New Game Available", "Do you want to download a new version ? City Taxi", "Ok",
                                    "Cancel");
  engine_->RunFrames(2);
  Shot dialog = Take("native_dialog_" + tag + ".png");
  ASSERT_TRUE(dialog.ok);
  // 200 units left of the centre: x is 440 in landscape and 247.5 in portrait.
  EXPECT_GT(dialog.at(w / 2.f - 200.f * unit, h / 2.f).r, 0.9f);
  EXPECT_LT(dialog.at(8, 8).r, 0.1f);
  ASSERT_TRUE(dialogs::NativeDialogPlugin::PressCancel());
  engine_->RunFrames(2);

  // The cross-promotion icon from its cache at the left edge.
  std::vector<uint8_t> red(64 * 64 * 4);
  // Four bytes a pixel, red, green, blue and opaque alpha.
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 230, red[i + 1] = 40, red[i + 2] = 40, red[i + 3] = 255;
  // The name matches the end of the URL set below, and the file exists before the icon is asked
  // for.
  media::WritePngFile((dir_ / "com.w.icon.png").string(), 64, 64, red.data());
  QuorvaneAds::arlist = {"https://example.com/icons/com.w.icon.png"};
  eng::GameObject* canvas = menu::widgets::MakeCanvas("IconCanvas")->gameObject();
  app::AddCrossPromoIcon(canvas, 0.5f);
  engine_->RunFrames(12);
  Shot icon = Take("cross_promo_icon_" + tag + ".png");
  ASSERT_TRUE(icon.ok);
  EXPECT_TRUE(testsupport::NearColor(icon.at(40.f * unit, h / 2.f), eng::Color::Rgb8(230, 40, 40))) << "the icon at the edge";
}

INSTANTIATE_TEST_SUITE_P(Orientations, HouseAdWindowTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(720, 1280)));

}  // namespace
