/*
 * Shows simulated ads under a window configuration and checks the game objects the overlay builds
 * for them. A test loads an ad, lets frames run until it is up, and asks the overlay for the
 * element that belongs to the ad's screen item id. It then reads the element's children by name or
 * presses their buttons, and compares the outcome with the simulation's on-screen list, the ad
 * callbacks or the ledger. Loads, shows and presses take effect on later frames, so frames must
 * run between an action and its check.
 */
#include <algorithm>

#include "fixture.h"
#include "platform/ads/admob.h"
#include "platform/ads/overlay.h"
#include "platform/engine/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

using namespace ads;

namespace {
admob::Request Empty() { return admob::RequestBuilder().Build(); }

// A null parent and a missing child both give null, so calls can be nested without checks between
// them. Tests that go straight on to GetComponent rely on the child being there.
eng::GameObject* ChildOf(eng::GameObject* go, const char* name) {
  auto* t = go ? go->transform()->Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// False covers a missing object, an object without a Button, and a click that ScriptClick reports
// as not taken, so one assertion checks all three.
bool Press(eng::GameObject* go) {
  auto* b = go ? go->GetComponent<ui::Button>() : nullptr;
  return b && b->ScriptClick();
}
}  // namespace

// In the window the person in front of it closes ads; the overlay draws them.
class OverlayTest : public AdsTest {
 protected:
  // The base set-up runs first, so this configuration is the one in force when the test body
  // starts.
  void SetUp() override {
    AdsTest::SetUp();
    Configure(SurePolicy(), 1, /*headless=*/false);
  }
};

TEST_F(OverlayTest, BannerIsDrawnAtItsPlaceWithTheTestAdLabel) {
  auto banner = admob::BannerView::Create("ca-app-pub-3940256099942544/6300978111", admob::AdSize::Banner(),
                                          admob::AdPosition::Bottom);
  banner->Load(Empty());
  Seconds(1);
  AdOverlay* overlay = AdOverlay::instance();
  ASSERT_NE(overlay, nullptr);
  // Living in this scene lets the overlay outlast the game's own scene changes.
  EXPECT_EQ(overlay->gameObject()->scene()->name(), "DontDestroyOnLoad");
  EXPECT_GT(overlay->canvas()->sortingOrder, 1000);
  eng::GameObject* el = overlay->ElementFor(banner->screenItem());
  ASSERT_NE(el, nullptr);
  auto* label = ChildOf(el, "Label")->GetComponent<ui::Text>();
  EXPECT_NE(label->text.find("Test ad"), std::string::npos);
  EXPECT_NE(label->text.find("AdMob"), std::string::npos);
  EXPECT_NE(label->text.find("ca-app-pub-3940256099942544/6300978111"), std::string::npos);
  media::Rect r = ui::RectTransform::Of(el)->screenRect();
  // A standard 320x50 banner drawn at twice its size is 640x100. Centred on a 1280-wide screen it
  // starts at (1280 - 640) / 2 = 320, and y 0 is the bottom edge because y grows upward.
  EXPECT_NEAR(r.x, 320, 0.5);
  EXPECT_NEAR(r.y, 0, 0.5);
  EXPECT_NEAR(r.width, 640, 0.5);
  EXPECT_NEAR(r.height, 100, 0.5);
  banner->Hide();
  Step();
  // After Hide and one frame the id no longer leads to an element; the lookup gives null, not a
  // hidden object.
  EXPECT_EQ(overlay->ElementFor(banner->screenItem()), nullptr);
}

// Every line of a banner's label stays inside the banner, the thin smart
// banner included.
TEST_F(OverlayTest, BannerLabelsFitTheirBanners) {
  for (admob::AdSize size : {admob::AdSize::Banner(), admob::AdSize::SmartBanner()}) {
    auto banner = admob::BannerView::Create("ca-app-pub-3940256099942544/6300978111", size, admob::AdPosition::Top);
    banner->Load(Empty());
    Seconds(1);
    eng::GameObject* el = AdOverlay::instance()->ElementFor(banner->screenItem());
    ASSERT_NE(el, nullptr);
    auto* label = ChildOf(el, "Label")->GetComponent<ui::Text>();
    // The preferred height covers the lines as written, so dividing it by newlines plus one gives
    // the height of one line. Wrapping can add lines: a text with one newline counts as 2 here,
    // but if it wraps into 3 it needs one and a half times the preferred height, and that is what
    // must fit the banner.
    size_t breaks = size_t(std::count(label->text.begin(), label->text.end(), '\n')) + 1;
    float lineH = label->preferredSize().y / float(breaks);
    float height = ui::RectTransform::Of(el)->rect().height;
    EXPECT_LE(lineH * float(label->WrappedLines().size()), height + 0.5f) << height;
    EXPECT_NE(label->text.find("banner"), std::string::npos);
    banner->Hide();
    Step();
  }
}

// A full-screen ad's lines stay on the screen at every window shape: a
// portrait phone is narrower than the unit id line.
TEST_F(OverlayTest, FullScreenTextStaysOnScreenAtEveryShape) {
  // A failed ASSERT returns from the test at once. Restoring the size in a destructor means later
  // tests still get 1280x720.
  struct Restore {
    ~Restore() { ui::Screen::SetSize(1280, 720); }
  } restore;
  auto inter = admob::Interstitial::Create("ca-app-pub-3940256099942544/1033173712");
  inter->Load(Empty());
  ASSERT_TRUE(Until([&] { return inter->IsLoaded(); }));
  inter->Show();
  Seconds(1);
  eng::GameObject* el = AdOverlay::instance()->ElementFor(Simulation::OnScreen().back().id);
  ASSERT_NE(el, nullptr);
  // The element found before the loop is used for every shape, so the layout has to follow a
  // resize within a single frame.
  for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {1920, 1080}}) {
    ui::Screen::SetSize(w, h);
    Step();
    for (const char* part : {"Label", "Info"}) {
      auto* text = ChildOf(el, part)->GetComponent<ui::Text>();
      media::Rect r = ui::RectTransform::Of(text->gameObject())->screenRect();
      EXPECT_GE(r.x, 0) << part << " at " << w << "x" << h;
      EXPECT_LE(r.x + r.width, float(w)) << part << " at " << w << "x" << h;
      // Each wrapped line is measured alone, with the same size and style, and the widest is held
      // against rect(), the text's own layout width. A word too long to break would stick out here
      // even though the rectangle itself is on the screen.
      float widest = 0;
      for (const std::string& line : text->WrappedLines()) {
        ui::Text probe;
        probe.text = line;
        probe.fontSize = text->fontSize;
        probe.fontStyle = text->fontStyle;
        widest = std::max(widest, probe.preferredSize().x);
      }
      EXPECT_LE(widest, ui::RectTransform::Of(text->gameObject())->rect().width + 0.5f) << part << " at " << w << "x" << h;
    }
  }
}

TEST_F(OverlayTest, InterstitialWaitsForTheCloseControl) {
  auto inter = admob::Interstitial::Create("inter-unit");
  int closed = 0;
  inter->onClosed.Add([&] { ++closed; });
  inter->Load(Empty());
  ASSERT_TRUE(Until([&] { return inter->IsLoaded(); }));
  inter->Show();
  // Ten seconds without a press leave the ad up, so time alone does not close it in this mode.
  Seconds(10);
  ASSERT_TRUE(Simulation::FullScreenShowing());
  uint64_t id = Simulation::OnScreen().back().id;
  eng::GameObject* el = AdOverlay::instance()->ElementFor(id);
  ASSERT_NE(el, nullptr);
  // An interstitial has no Skip child at all, while a video has both controls and switches which
  // one is active.
  EXPECT_EQ(ChildOf(el, "Skip"), nullptr);
  ASSERT_TRUE(Press(ChildOf(el, "Close")));
  Step();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Simulation::FullScreenShowing());
}

TEST_F(OverlayTest, VideoCountsDownThenOffersClose) {
  auto& video = admob::RewardedVideo::Shared();
  int rewards = 0;
  video.onRewarded.Add([&](const admob::Reward&) { ++rewards; });
  video.Load(Empty(), "video-unit");
  ASSERT_TRUE(Until([&] { return video.IsLoaded(); }));
  video.Show();
  Step(2);
  uint64_t id = Simulation::OnScreen().back().id;
  eng::GameObject* el = AdOverlay::instance()->ElementFor(id);
  ASSERT_NE(el, nullptr);
  // The text shows whole seconds: it reads 4 two frames in and 3 after another 1.5 seconds.
  EXPECT_EQ(ChildOf(el, "Countdown")->GetComponent<ui::Text>()->text, "Video ends in 4 s");
  Seconds(1.5);
  EXPECT_EQ(ChildOf(el, "Countdown")->GetComponent<ui::Text>()->text, "Video ends in 3 s");
  EXPECT_TRUE(ChildOf(el, "Skip")->activeSelf());
  EXPECT_FALSE(ChildOf(el, "Close")->activeSelf());
  Seconds(5);
  // The reward is paid when the video ends, before Close is pressed; closing afterwards must not
  // pay again.
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Simulation::FullScreenShowing()) << "a finished video waits for the person";
  EXPECT_FALSE(ChildOf(el, "Skip")->activeSelf());
  ASSERT_TRUE(ChildOf(el, "Close")->activeSelf());
  EXPECT_TRUE(Press(ChildOf(el, "Close")));
  Step();
  EXPECT_FALSE(Simulation::FullScreenShowing());
  EXPECT_EQ(Ledger::Find("admob", "rewarded_video", "close").back().extra["reason"], "closed");

  // Skipping before the end pays nothing.
  video.Load(Empty(), "video-unit");
  ASSERT_TRUE(Until([&] { return video.IsLoaded(); }));
  video.Show();
  Step(2);
  // The first video's element went with its ad, so the new ad's element has to be looked up
  // afresh.
  el = AdOverlay::instance()->ElementFor(Simulation::OnScreen().back().id);
  ASSERT_TRUE(Press(ChildOf(el, "Skip")));
  // Five seconds is longer than the countdown had left, so a reward still pending after the skip
  // would show up in the count.
  Seconds(5);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Ledger::Find("admob", "rewarded_video", "close").back().extra["reason"], "skipped");
}

// The menu's EXIT sits in the top-right corner, where a close control would
// go: a quick second tap on the spot that closed the ad must not reach it
// (or any other game button) and open the next ad.
TEST_F(OverlayTest, CloseAndSkipControlsStayClearOfTheGamesButtons) {
  eng::GameObject* canvas = eng::GameObject::Create("GameCanvas");
  canvas->AddComponent<ui::Canvas>();
  ui::RectTransform::Of(canvas)->Stretch();
  auto button = [&](const char* name, eng::Vec2 anchor, eng::Vec2 size) {
    eng::GameObject* go = eng::GameObject::Create(name, canvas);
    ui::RectTransform::Of(go)->Place(anchor, size, {0, 0});
    go->AddComponent<ui::Image>();
    go->AddComponent<ui::Button>();
    return go;
  };
  // These three take the top-right, top-left and bottom-right corners, which leaves only the
  // bottom left for the ad's control.
  std::vector<eng::GameObject*> game = {button("Exit", {1, 1}, {160, 90}), button("Settings", {0, 1}, {160, 90}),
                                        button("WatchVideo", {1, 0}, {240, 80})};
  eng::GameObject* hidden = button("HiddenCorner", {0, 0}, {160, 90});
  hidden->SetActive(false);  // an inactive button takes no tap

  auto inter = admob::Interstitial::Create("inter-unit");
  auto& video = admob::RewardedVideo::Shared();
  inter->Load(Empty());
  video.Load(Empty(), "video-unit");
  ASSERT_TRUE(Until([&] { return inter->IsLoaded() && video.IsLoaded(); }));
  // Both ads are loaded beforehand but shown in turn. Each pass must close its ad, or the next
  // show would be refused.
  for (const char* kind : {"interstitial", "video"}) {
    SCOPED_TRACE(kind);
    if (std::string(kind) == "video") video.Show();
    else inter->Show();
    Step(2);
    eng::GameObject* el = AdOverlay::instance()->ElementFor(Simulation::OnScreen().back().id);
    ASSERT_NE(el, nullptr);
    eng::GameObject* control = ChildOf(el, std::string(kind) == "video" ? "Skip" : "Close");
    ASSERT_TRUE(control && control->activeSelf());
    media::Rect c = ui::RectTransform::Of(control)->screenRect();
    for (eng::GameObject* b : game) {
      media::Rect r = ui::RectTransform::Of(b)->screenRect();
      // Two rectangles are apart when one ends before the other begins on either axis. Touching
      // edges count as apart: a control ending at x 100 passes beside a button starting at 100.
      bool apart = c.xMax() <= r.x || r.xMax() <= c.x || c.yMax() <= r.y || r.yMax() <= c.y;
      EXPECT_TRUE(apart) << b->name();
    }
    EXPECT_NEAR(c.x, 12 * 2, 0.5) << "the free corner, bottom left";
    EXPECT_NEAR(c.y, 12 * 2, 0.5);
    ASSERT_TRUE(Press(control));
    Step();
    EXPECT_FALSE(Simulation::FullScreenShowing());
  }
}
