// Shown ads in a real window (Xvfb in CI): the banner is drawn at its anchor,
// an interstitial covers the game and a real click on its Close control
// closes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ads/admob.h"
#include "platform/ads/fan.h"
#include "platform/ads/ledger.h"
#include "platform/ads/overlay.h"
#include "platform/ads/simulation.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

using testsupport::Shot;

// Gives each test an engine with a real window and a scratch folder that takes both the saved data
// and the screenshots. Tests run frames, read pixels back from a screenshot and feed mouse input
// at screen positions, so drawing and hit testing are checked together.
class AdsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-ads-window");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setPersistentDataPath(dir_.string());
    // A fill of 1 after 0.2 seconds means the half-second waits below are enough for any load. A
    // click chance of 0 leaves the test's own mouse as the only source of clicks.
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(
        R"({"defaults": {"fill": 1, "latency": 0.2}, "viewer": {"click_chance": 0}})", 1, /*headless=*/false));
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    testsupport::OpenWindow(*engine_, window_);
    // OpenWindow can leave the pointer null. The rest of the set-up needs a window, so it stops
    // here.
    if (!window_) return;
    eng::GameObject::Create("Scene root");
    engine_->RunFrames(2);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, so the engine may not exist. Objects are
    // unloaded while it is still alive, and the folder goes last because the engine's data path
    // points into it.
    if (engine_) engine_->UnloadEverything();
    engine_.reset();
    testsupport::RemoveScratchDir(dir_);
  }
  Shot Take(const std::string& name) {
    Shot s = testsupport::Screenshot(*engine_, dir_, name);
    // A failed screenshot is recorded but does not end the test; the caller gets the shot either
    // way.
    EXPECT_TRUE(s.ok) << name;
    return s;
  }
  // Compares red, green and blue one by one and ignores alpha. The default tolerance of 0.06 is
  // about 15 steps on a scale of 255.
  static bool Near(eng::Color a, eng::Color b, float tol = 0.06f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
  }

  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(AdsWindowTest, BannerAndInterstitialAreDrawnAndCloseOnAClick) {
  auto banner =
      admob::BannerView::Create("banner-unit", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  banner->Load(admob::RequestBuilder().Build());
  engine_->RunSeconds(0.5);
  ASSERT_TRUE(banner->visible());
  auto rect = ads::Simulation::ItemScreenRect(*ads::Simulation::FindItem(banner->screenItem()));
  ASSERT_TRUE(rect);
  Shot s1 = Take("banner.png");
  const eng::Color bannerBg(0.13f, 0.19f, 0.30f);
  // Samples 4 pixels inside the banner's corner and then 4 pixels to the left of it, so a banner
  // drawn too wide or shifted fails one of the two.
  EXPECT_TRUE(Near(s1.at(rect->x + 4, rect->y + 4), bannerBg));
  EXPECT_FALSE(Near(s1.at(rect->x - 4, rect->y + 4), bannerBg)) << "nothing drawn beside the banner";
  // The label is drawn over the banner's middle.
  int lighter = 0;
  // Scans two rows, at 30% and 70% of the height, and counts the columns where either has a red
  // value above 0.5. The background's red is 0.13, so only something lighter drawn over it can
  // count.
  for (float x = rect->x; x < rect->xMax(); x += 1)
    if (s1.at(x, rect->y + rect->height * 0.3f).r > 0.5f || s1.at(x, rect->y + rect->height * 0.7f).r > 0.5f)
      ++lighter;
  EXPECT_GT(lighter, 20);

  auto inter = admob::Interstitial::Create("inter-unit");
  inter->Load(admob::RequestBuilder().Build());
  engine_->RunSeconds(0.5);
  ASSERT_TRUE(inter->IsLoaded());
  inter->Show();
  engine_->RunSeconds(3);
  ASSERT_TRUE(ads::Simulation::FullScreenShowing()) << "in the window the person closes it";
  Shot s2 = Take("interstitial.png");
  EXPECT_TRUE(Near(s2.at(20, 20), eng::Color(0.04f, 0.05f, 0.08f), 0.08f));
  eng::GameObject* el = ads::AdOverlay::instance()->ElementFor(ads::Simulation::OnScreen().back().id);
  ASSERT_NE(el, nullptr);
  media::Rect close = el->transform()->Find("Close")->gameObject()->GetComponent<ui::RectTransform>()->screenRect();
  eng::Vec2 c{close.x + close.width / 2, close.y + close.height / 2};
  // Samples well above the control's centre: for a control 50 pixels high that is 20 up, 5 below
  // its top edge.
  EXPECT_GT(s2.at(c.x, c.y + close.height * 0.4f).r, 0.8f);  // the light Close control
  eng::Input::SetMouse(c, 0, true);
  // A click needs the button down on one frame and up on a later one. Without this step the
  // release would overwrite the press before a frame had seen it.
  engine_->Step();
  eng::Input::SetMouse(c, 0, false);
  engine_->RunFrames(3);
  EXPECT_FALSE(ads::Simulation::FullScreenShowing());
  EXPECT_EQ(ads::Ledger::Count("admob", "interstitial", "close"), 1u);
  EXPECT_EQ(ads::Ledger::Count("admob", "interstitial", "click"), 0u) << "the Close control is not the ad";
}

TEST_F(AdsWindowTest, NativeAdFillsTheGamesMediaAreaAndAVideoCountsDown) {
  // The game's own native panel: a canvas with a media area and a button.
  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->AddComponent<ui::Canvas>();
  eng::GameObject* media = eng::GameObject::Create("Media", canvasGo);
  // With anchor and pivot at the bottom left, the area covers x 80 to 500 and y 300 to 520. The
  // button below it covers x 80 to 280 and y 220 to 280, so the two do not overlap.
  ui::RectTransform::Of(media)->Place({0, 0}, {420, 220}, {80, 300}, {0, 0});
  eng::GameObject* cta = eng::GameObject::Create("Install", canvasGo);
  ui::RectTransform::Of(cta)->Place({0, 0}, {200, 60}, {80, 220}, {0, 0});
  auto* ctaImage = cta->AddComponent<ui::Image>();
  ctaImage->color = eng::Color(0.1f, 0.6f, 0.2f, 1);
  auto ad = fan::NativeAd::Create("fan-native-unit");
  ad->Register(canvasGo);
  ad->Load();
  engine_->RunSeconds(0.5);
  ASSERT_TRUE(ad->isValid());
  // The objects are handed over only after the ad is valid; from then on the cover appears in the
  // first and clicks on the second count for the ad.
  ad->RegisterGameObjectsForInteraction(media, cta);
  engine_->RunFrames(2);
  Shot s1 = Take("native.png");
  // The cover is drawn in the media area; the game's button stays visible.
  eng::Color cover = ad->coverImage()->GetPixel(300, 300);  // the road near the bottom
  // The point is x 80 + 210 = 290 and y 300 + 11 = 311, low in the media area, to match the cover
  // pixel taken near the bottom.
  EXPECT_TRUE(Near(s1.at(80 + 420 * 0.5f, 300 + 220 * 0.05f), cover, 0.1f));
  EXPECT_TRUE(Near(s1.at(90, 230), eng::Color(0.1f, 0.6f, 0.2f)));
  // A real click on the button is the ad's click.
  eng::Input::SetMouse({180, 250}, 0, true);
  // The mouse is at (180, 250), the middle of the button: 80 + 100 across and 220 + 30 up.
  engine_->Step();
  eng::Input::SetMouse({180, 250}, 0, false);
  engine_->RunFrames(3);
  auto clicks = ads::Ledger::Find("fan", "native", "click");
  ASSERT_EQ(clicks.size(), 1u);
  // The area tells which of the registered objects was hit.
  EXPECT_EQ(clicks[0].extra["area"], "call_to_action");

  auto& video = admob::RewardedVideo::Shared();
  video.Load(admob::RequestBuilder().Build(), "video-unit");
  engine_->RunSeconds(0.5);
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  engine_->RunSeconds(1);
  Take("video.png");
  eng::GameObject* el = ads::AdOverlay::instance()->ElementFor(ads::Simulation::OnScreen().back().id);
  ASSERT_NE(el, nullptr);
  // activeInHierarchy also needs every parent to be active, so this fails if the whole element is
  // switched off.
  EXPECT_TRUE(el->transform()->Find("Skip")->gameObject()->activeInHierarchy());
  // Only the start of the text is checked, so the test does not depend on how long the policy's
  // video is.
  EXPECT_EQ(el->transform()->Find("Countdown")->gameObject()->GetComponent<ui::Text>()->text.rfind("Video ends in ", 0),
            0u);
}

}  // namespace
