// Native ads in a real window (Xvfb in CI): the level's pause panel with its
// Audience Network ad drawn beside the card (picture, title, call to action,
// "Sponsored", AdChoices), the panel's own buttons still in view. With
// PARKADE_NATIVE_WINDOW=WxH the window takes that size (a portrait phone
// under a larger Xvfb screen); with PARKADE_KEEP_SCREENSHOTS the success and
// fail panels, the exit prompt and the level loading screen are kept too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "houseads/NativeAdTest.h"
#include "mediation/Mediation.h"
#include "platform/ads/simulation.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

class NativeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-native-window");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::Log::SetEcho(false);
    app::Options o;
    o.startScene = "Day";
    o.level = 0;
    app::SetCurrent(o);
    // Long virtual frames: the ad's two-second wait takes few frames to draw.
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 10.0, false});
    app::FrontEndOptions fe;
    fe.kind = app::FrontEnd::Window;
    fe.window.vsync = false;
    fe.window.followFocus = false;  // the window tests share one display
    fe.sound = false;
    if (const char* size = std::getenv("PARKADE_NATIVE_WINDOW")) std::sscanf(size, "%dx%d", &fe.window.width, &fe.window.height);
    window_ = app::InstallFrontEnd(*engine_, fe);
    if (!window_) {
      if (std::getenv("PARKADE_XVFB")) FAIL() << "no window under Xvfb";
      GTEST_SKIP() << "no display";
    }
    // Every ad fills; no interstitial comes over the panels meanwhile, and
    // the AdMob banner (which would show a loaded video) stays off.
#define PARKADE_TEST_ID(name) AdIDs::name = std::string(#name);
    PARKADE_ADIDS_TEXT_FIELDS(PARKADE_TEST_ID)
#undef PARKADE_TEST_ID
    AdIDs::AdDelayValue = std::string("600");
    QuorvaneAds::AdmobFill = false;
    for (int id : {5, 6, 7}) QuorvaneAds::setdata_orderstring(id, "fb,admob");
    QuorvaneAds::setdata_orderstring(3, "fb");
    QuorvaneAds::FBClickFillAdjustPanal = QuorvaneAds::FBClickFillAdjustLoading = "-1";
    QuorvaneAds::FBPauseFill = QuorvaneAds::FBSucessFill = QuorvaneAds::FBFailFill = QuorvaneAds::FBExitFill = true;
    QuorvaneAds::FBLevelFill = true;
    QuorvaneAds::FBClickFill = true;
    QuorvaneAds::FBBtnInteractableFill = false;  // the panel's buttons stay as they are
    NativeAdTest::native_Start = true;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(
        R"({"defaults": {"fill": 1, "latency": 0.1}, "viewer_in_window": "policy", "viewer": {"click_chance": 0}})", 5,
        false));
    mediation::RegisterTemplates();
    app::RegisterLevelScene(5);
    app::RegisterMenuScene(4);
    eng::SceneManager::LoadScene("Day");
    engine_->RunFrames(2);
    eng::Instantiate(mediation::kAdManagerTemplate);
    engine_->RunFrames(10);
  }
  void TearDown() override {
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }
  // Runs until the presenter under `screen` has shown its ad.
  NativeAdTest* Shown(const std::string& screen) {
    NativeAdTest* found = nullptr;
    engine_->RunUntil(
        [&] {
          for (NativeAdTest* p : NativeAdTest::Presenters())
            if (p->gameObject()->activeInHierarchy() && p->status().state == "shown" &&
                p->transform()->parent()->gameObject()->name() == screen)
              found = p;
          return found != nullptr;
        },
        150);
    EXPECT_NE(found, nullptr) << screen;
    engine_->RunFrames(3);
    return found;
  }
  static media::Rect RectOf(eng::GameObject* go) { return ui::RectTransform::Of(go)->screenRect(); }
  static eng::Vec2 Centre(const media::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  static bool Near(eng::Color a, eng::Color b, float tol = 0.1f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
};

TEST_F(NativeWindowTest, PausePanelShowsTheNativeAdBesideItsButtons) {
  if (!window_) return;
  ASSERT_NE(GameManager::Instance(), nullptr);
  GameManager::Instance()->Pause();
  NativeAdTest* ad = Shown("PausePanel");
  ASSERT_NE(ad, nullptr);
  testsupport::Shot shot = testsupport::Screenshot(*engine_, dir_, "native_pause.png");
  ASSERT_TRUE(shot.ok);

  // The call to action in its colour, its text drawn on it.
  eng::Vec2 cta = Centre(RectOf(ad->callToActionButton->gameObject()));
  eng::Color face = shot.at(cta.x - RectOf(ad->callToActionButton->gameObject()).width * 0.4f, cta.y);
  EXPECT_TRUE(Near(face, eng::Color(0.12f, 0.5f, 0.95f))) << face.r << " " << face.g << " " << face.b;
  // The media area shows the ad's picture: sky at the top, road at the bottom.
  media::Rect media = RectOf(ad->mediaView.get());
  eng::Color sky = shot.at(media.x + media.width / 2, media.y + media.height * 0.8f);
  eng::Color road = shot.at(media.x + 6, media.y + media.height * 0.2f);
  EXPECT_GT(sky.b, sky.r + 0.1f);
  EXPECT_LT(std::abs(road.r - road.b), 0.1f);
  // The icon, not the card's grey, in the icon area.
  eng::Vec2 icon = Centre(RectOf(ad->iconImage.get()));
  eng::Color iconPx = shot.at(icon.x, icon.y);
  EXPECT_FALSE(Near(iconPx, eng::Color(50 / 255.f, 50 / 255.f, 50 / 255.f), 0.05f));
  // The panel's own Resume button is in view, green.
  eng::GameObject* resume = eng::GameObject::Find("LevelCanvas/PausePanel/ResumeButton");
  ASSERT_NE(resume, nullptr);
  eng::Vec2 r = Centre(RectOf(resume));
  eng::Color green = shot.at(r.x - 90, r.y);
  EXPECT_GT(green.g, green.r + 0.2f);

  if (!std::getenv("PARKADE_KEEP_SCREENSHOTS")) return;
  GameManager::Instance()->Resume();
  engine_->RunFrames(2);
  GameManager::Instance()->Success();
  Shown("SuccessPanel");
  testsupport::Screenshot(*engine_, dir_, "native_success.png");
  eng::SceneManager::LoadScene("MainMenu");
  engine_->RunFrames(5);
  eng::GameObject::FindIncludingInactive("MenuCanvas/ExitPanel")->SetActive(true);
  Shown("ExitPanel");
  testsupport::Screenshot(*engine_, dir_, "native_exit.png");
  eng::GameObject::Find("MenuCanvas/ExitPanel")->SetActive(false);
  eng::GameObject::FindIncludingInactive("MenuCanvas/LoadingScreen")->SetActive(true);
  Shown("LoadingScreen");
  testsupport::Screenshot(*engine_, dir_, "native_loading.png");
}

}  // namespace
