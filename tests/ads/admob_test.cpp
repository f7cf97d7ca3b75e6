/*
 * Drives the AdMob interface against the ad simulation and checks two records of each run: the
 * callbacks the app receives and the events in the ledger. The usual path is to create an ad
 * object, attach handlers, load, then step frames until the answer arrives, because neither
 * loading nor showing calls back from inside the call. Timings follow the fixture's policy, such
 * as a 0.5 s load and a 2 s interstitial, unless a test configures its own. The rewarded video is
 * one shared object, so its handlers and state have to be released when the engine goes.
 */
#include "fixture.h"
#include "platform/ads/admob.h"

using namespace ads;

namespace {
admob::Request Empty() { return admob::RequestBuilder().Build(); }
}  // namespace

TEST_F(AdsTest, AdMobInterstitialAnswersOnALaterFrameThenShowsAndTheViewerClosesIt) {
  auto inter = admob::Interstitial::Create("inter-1");
  std::vector<std::string> got;
  double loadedAt = -1;
  inter->onLoaded.Add([&] {
    got.push_back("loaded");
    loadedAt = Now();
  });
  inter->onOpening.Add([&] { got.push_back("opening"); });
  inter->onClosed.Add([&] { got.push_back("closed"); });
  inter->Load(Empty());
  // The request is in the ledger straight away, but no handler may run before a later frame.
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(inter->IsLoaded());
  EXPECT_EQ(Count("admob", "interstitial", "load_request"), 1u);
  ASSERT_TRUE(Until([&] { return inter->IsLoaded(); }));
  // 0.5 is the policy's latency; the tiny slack absorbs rounding in the summed frame times.
  EXPECT_GE(loadedAt, 0.5 - 1e-9);
  EXPECT_EQ(got, std::vector<std::string>{"loaded"});

  inter->Show();
  EXPECT_EQ(got.size(), 1u) << "showing answers on a later frame";
  // Show uses up the loaded ad immediately, one frame before the opening callback.
  EXPECT_FALSE(inter->IsLoaded());
  Step();
  EXPECT_EQ(got.back(), "opening");
  EXPECT_TRUE(Simulation::FullScreenShowing());
  EXPECT_EQ(Count("admob", "interstitial", "impression"), 1u);
  double shownAt = Now();
  ASSERT_TRUE(Until([&] { return got.back() == "closed"; }));
  // Closing happens on a frame boundary, hence the tolerance around the policy's 2 s.
  EXPECT_NEAR(Now() - shownAt, 2.0, 0.05);  // close_after
  EXPECT_FALSE(Simulation::FullScreenShowing());
  auto closes = Ledger::Find("admob", "interstitial", "close");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].extra["reason"], "closed");
  inter->Show();  // nothing loaded: nothing shown
  Step();
  EXPECT_FALSE(Simulation::FullScreenShowing());
}

TEST_F(AdsTest, AdMobInterstitialDestroyedWhileOnScreenStaysUpSilently) {
  auto inter = admob::Interstitial::Create("inter-1");
  int closed = 0;
  inter->onClosed.Add([&] { ++closed; });
  inter->Load(Empty());
  ASSERT_TRUE(Until([&] { return inter->IsLoaded(); }));
  inter->Show();
  // The app's pattern: request the next one at once, destroying the shown one.
  inter->Destroy();
  inter = admob::Interstitial::Create("inter-2");
  inter->Load(Empty());
  Step();
  EXPECT_TRUE(Simulation::FullScreenShowing());
  // 2.5 s covers both the 2 s until the viewer closes the first ad and the 0.5 s load of the
  // second, which goes on behind it.
  Seconds(2.5);
  EXPECT_FALSE(Simulation::FullScreenShowing());
  // The handler belonged to the destroyed object, so it stays silent although the ledger still
  // records the close of inter-1.
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(Ledger::Count("admob", "interstitial", "close", "inter-1"), 1u);
  EXPECT_TRUE(inter->IsLoaded());
}

TEST_F(AdsTest, AdMobAlwaysFailingUnitReportsTheMessage) {
  Configure(R"({"admob": {"interstitial": {"fail_units": ["broken"], "error": "No fill", "latency": 0.2}}})");
  auto inter = admob::Interstitial::Create("broken");
  std::string message;
  inter->onFailedToLoad.Add([&](const admob::LoadError& e) { message = e.message; });
  for (int i = 0; i < 3; ++i) {
    // Clearing the text makes the wait below end only on a new failure, which proves that the same
    // object can be loaded again after failing.
    message.clear();
    inter->Load(Empty());
    ASSERT_TRUE(Until([&] { return !message.empty(); }));
    EXPECT_EQ(message, "No fill");
  }
  EXPECT_FALSE(inter->IsLoaded());
  EXPECT_EQ(Count("admob", "interstitial", "fail"), 3u);
  EXPECT_EQ(Count("admob", "interstitial", "fill"), 0u);
}

TEST_F(AdsTest, AdMobBannerShowsItselfOnceLoadedUnlessHidden) {
  auto a = admob::BannerView::Create("normal", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  auto b = admob::BannerView::Create("hidden", admob::AdSize::Banner(), admob::AdPosition::Top);
  int loaded = 0;
  a->onLoaded.Add([&] { ++loaded; });
  b->onLoaded.Add([&] { ++loaded; });
  a->Load(Empty());
  b->Load(Empty());
  // Hiding before the answer arrives does not cancel the load: onLoaded still fires, but there is
  // no screen item and no impression until Show.
  b->Hide();
  ASSERT_TRUE(Until([&] { return loaded == 2; }));
  EXPECT_TRUE(a->visible());
  EXPECT_NE(a->screenItem(), 0u);
  EXPECT_FALSE(b->visible());
  EXPECT_EQ(b->screenItem(), 0u);
  EXPECT_EQ(Ledger::Count("admob", "banner", "impression", "normal"), 1u);
  EXPECT_EQ(Ledger::Count("admob", "banner", "impression", "hidden"), 0u);
  b->Show();
  b->Hide();
  b->Show();
  EXPECT_TRUE(b->visible());
  EXPECT_EQ(Ledger::Count("admob", "banner", "impression", "hidden"), 1u) << "one impression per loaded ad";
  // The banner is visible at this point, so the new ad counts its own impression without another
  // Show.
  b->Load(Empty());
  Seconds(1);
  EXPECT_EQ(Ledger::Count("admob", "banner", "impression", "hidden"), 2u);
  uint64_t item = a->screenItem();
  a->Destroy();
  EXPECT_EQ(Simulation::FindItem(item), nullptr);
  // After Destroy both calls do nothing: the banner stays invisible and the ledger keeps a single
  // load request.
  a->Show();
  a->Load(Empty());
  Seconds(1);
  EXPECT_FALSE(a->visible());
  EXPECT_EQ(Ledger::Count("admob", "banner", "load_request", "normal"), 1u);
}

TEST_F(AdsTest, AdMobBannerSizesAndAnchorsOnA1280x720Screen) {
  // The short side is 360 dp: 2 pixels per dp.
  ASSERT_FLOAT_EQ(Simulation::Density(), 2.f);
  struct Case {
    admob::AdSize size;
    admob::AdPosition pos;
    media::Rect rect;  // pixels, origin bottom-left
  };
  // Sizes double from dp to pixels: a 320x50 banner becomes 640x100, centred at x = (1280 - 640) /
  // 2 = 320, and at the top its lower edge is y = 720 - 100 = 620. The smart banner takes the full
  // width, and the 300x250 rectangle becomes 600x500.
  const Case cases[] = {
      {admob::AdSize::Banner(), admob::AdPosition::Bottom, {320, 0, 640, 100}},
      {admob::AdSize::Banner(), admob::AdPosition::Top, {320, 620, 640, 100}},
      {admob::AdSize::SmartBanner(), admob::AdPosition::Bottom, {0, 0, 1280, 64}},
      {admob::AdSize::SmartBanner(), admob::AdPosition::Top, {0, 656, 1280, 64}},
      {admob::AdSize::MediumRectangle(), admob::AdPosition::TopLeft, {0, 220, 600, 500}},
      {admob::AdSize::MediumRectangle(), admob::AdPosition::TopRight, {680, 220, 600, 500}},
      {admob::AdSize::MediumRectangle(), admob::AdPosition::Center, {340, 110, 600, 500}},
  };
  std::vector<std::shared_ptr<admob::BannerView>> views;
  for (auto& c : cases) {
    views.push_back(admob::BannerView::Create("u", c.size, c.pos));
    views.back()->Load(Empty());
  }
  Seconds(1);
  for (size_t i = 0; i < views.size(); ++i) {
    // The views overlap on screen, so each one is found by its own item id; index i pairs it with
    // its case.
    const ScreenItem* item = Simulation::FindItem(views[i]->screenItem());
    ASSERT_NE(item, nullptr) << i;
    auto r = Simulation::ItemScreenRect(*item);
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(*r, cases[i].rect) << "case " << i << ": " << r->x << "," << r->y << " " << r->width << "x"
                                 << r->height;
    EXPECT_FLOAT_EQ(views[i]->widthInPixels(), cases[i].rect.width) << i;
    EXPECT_FLOAT_EQ(views[i]->heightInPixels(), cases[i].rect.height) << i;
  }
}

TEST_F(AdsTest, AdMobBannerClickOpensLeavesAndComesBack) {
  auto a = admob::BannerView::Create("normal", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  std::vector<std::string> got;
  a->onOpening.Add([&] { got.push_back("opening"); });
  a->onLeftApplication.Add([&] { got.push_back("left"); });
  a->onClosed.Add([&] { got.push_back("closed"); });
  a->Load(Empty());
  Seconds(1);
  // The banner spans x 320 to 960 and y 0 to 100, so x = 10 misses it and (640, 50) hits its
  // centre.
  EXPECT_FALSE(Simulation::ClickAt({10, 10})) << "outside the banner";
  ASSERT_TRUE(Simulation::ClickAt({640, 50}));
  EXPECT_TRUE(got.empty());
  // The viewer returns after 1 s under the policy, so 2 s is enough for all three callbacks.
  Seconds(2);
  EXPECT_EQ(got, (std::vector<std::string>{"opening", "left", "closed"}));
  EXPECT_EQ(Count("admob", "banner", "click"), 1u);
}

TEST_F(AdsTest, AdMobSharedRewardedVideoPaysOncePerFinishedVideo) {
  auto& video = admob::RewardedVideo::Shared();
  EXPECT_EQ(&video, &admob::RewardedVideo::Shared());
  std::vector<std::string> got;
  int rewards = 0;
  // Handlers are added once, outside the loop, because they stay attached across loads; adding
  // them each round would count every reward more than once.
  video.onLoaded.Add([&] { got.push_back("loaded"); });
  video.onOpening.Add([&] { got.push_back("opening"); });
  video.onStarted.Add([&] { got.push_back("started"); });
  video.onRewarded.Add([&](const admob::Reward&) {
    ++rewards;
    got.push_back("rewarded");
  });
  video.onClosed.Add([&] { got.push_back("closed"); });
  for (int round = 1; round <= 2; ++round) {
    got.clear();
    video.Load(Empty(), "video-unit");
    video.Load(Empty(), "video-unit");  // a repeated request answers once
    ASSERT_TRUE(Until([&] { return video.IsLoaded(); }));
    // The extra 60 frames give a second answer time to arrive, which would show up as another
    // "loaded" in the list.
    Step(60);
    video.Show();
    EXPECT_FALSE(video.IsLoaded());
    // The 4 s video and the 0.5 s before closing fit into these 6 s.
    Seconds(6);
    EXPECT_EQ(got, (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
    EXPECT_EQ(rewards, round);
  }
  EXPECT_EQ(Count("admob", "rewarded_video", "reward"), 2u);

  // A viewer who skips earns nothing.
  Configure(R"({"viewer": {"video_seconds": 4, "finish_chance": 0, "skip_after": 1}})");
  video.Load(Empty(), "video-unit");
  ASSERT_TRUE(Until([&] { return video.IsLoaded(); }));
  video.Show();
  Seconds(2);
  // The count is still 2 from the finished rounds; the skip after 1 s closes the video without
  // adding to it.
  EXPECT_EQ(rewards, 2);
  EXPECT_FALSE(video.showing());
  EXPECT_EQ(Ledger::Find("admob", "rewarded_video", "close").back().extra["reason"], "skipped");

  // The end of a run lets go of the handlers.
  engine.reset();
  // The shared object outlives this test while its handlers capture the test's locals by
  // reference, so handlers left attached would later touch dead variables.
  EXPECT_EQ(video.onRewarded.count(), 0);
  EXPECT_FALSE(video.IsLoaded());
  engine = std::make_unique<eng::Engine>();
}
