/*
 * Exercises the simulated Unity Ads interface: placements that become ready by themselves, shows
 * that end in a single result, and banners. Initialising with a game id starts the clock, and the
 * policy then says when each placement fills, fails or refills. State such as readiness changes at
 * the call itself, while callbacks come on later frames, so tests check the one at once and step
 * before checking the other.
 */
#include "fixture.h"
#include "platform/ads/unityads.h"

using namespace ads;
using unityads::Monetization;
using unityads::ShowResult;

TEST_F(AdsTest, UnityPlacementsBecomeReadyWhenThePolicySays) {
  EXPECT_TRUE(Monetization::IsSupported());
  EXPECT_FALSE(Monetization::IsReady("video"));
  // Before initialisation the content is a NoFill object and not null, so its type can be asked
  // for without a check.
  EXPECT_EQ(Monetization::GetPlacementContent("video")->type(), unityads::PlacementContent::Type::NoFill);
  Monetization::Initialize("1234567", false);
  Monetization::Initialize("other", false);  // the second initialisation changes nothing
  EXPECT_EQ(Monetization::gameId(), "1234567");
  double start = Now();
  ASSERT_TRUE(Until([] { return Monetization::IsReady("video"); }));
  // Both waits are measured from the same start: \"video\" is ready after 1 second and
  // \"rewardedVideo\" after 3, not 3 seconds after the first.
  EXPECT_NEAR(Now() - start, 1.0, 0.05);
  EXPECT_FALSE(Monetization::IsReady("rewardedVideo"));
  ASSERT_TRUE(Until([] { return Monetization::IsReady("rewardedVideo"); }));
  EXPECT_NEAR(Now() - start, 3.0, 0.05);
  EXPECT_FALSE(Monetization::IsReady("unknownPlacement"));
  auto fills = Ledger::Find("unityads", "", "fill");
  ASSERT_GE(fills.size(), 2u);
  // For this network the unit id holds the game id, and the placement has a field of its own.
  EXPECT_EQ(fills[0].unitId, "1234567");
  EXPECT_FALSE(fills[0].placement.empty());
  EXPECT_EQ(Ledger::Find("unityads", "rewarded_video", "fill")[0].placement, "rewardedVideo");

  // A new policy takes effect in the middle of a run, without a new engine.
  Configure(R"({"unityads": {"supported": false}})");
  EXPECT_FALSE(Monetization::IsSupported());
}

TEST_F(AdsTest, UnityShowReportsFinishedOrSkippedAndThePlacementRefills) {
  Monetization::Initialize("1234567", false);
  ASSERT_TRUE(Until([] { return Monetization::IsReady("rewardedVideo"); }));
  auto content = Monetization::GetPlacementContent("rewardedVideo");
  // Content comes back as its base type. The cast gives null for content that cannot be shown, so
  // it has to be checked before use.
  auto* show = dynamic_cast<unityads::ShowAdContent*>(content.get());
  ASSERT_NE(show, nullptr);
  EXPECT_TRUE(show->rewarded());
  std::vector<ShowResult> results;
  bool started = false;
  show->Show({[&](ShowResult r) { results.push_back(r); }, [&] { started = true; }});
  // The start callback waits for the next frame, but the placement is taken at once, so a second
  // show in the same frame cannot use it.
  EXPECT_FALSE(started);
  EXPECT_FALSE(Monetization::IsReady("rewardedVideo"));
  Step();
  EXPECT_TRUE(started);
  Seconds(6);
  ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_EQ(Count("unityads", "rewarded_video", "reward"), 1u);
  ASSERT_TRUE(Until([] { return Monetization::IsReady("rewardedVideo"); }));  // reready_after

  // Skipped: no reward. The same content object finishes Failed once its
  // placement is no longer ready.
  Configure(R"({"viewer": {"video_seconds": 4, "finish_chance": 0, "skip_after": 1}})");
  // With a finish chance of 0 the viewer skips, here after 1 second, so 2 seconds are enough. The
  // first show takes the placement and the older content object then finds it unready. Its Failed
  // arrives ahead of the Skipped that the running video gives later.
  Monetization::Show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }, nullptr});
  show->Show({[&](ShowResult r) { results.push_back(r); }, nullptr});
  Seconds(2);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1], ShowResult::Failed);
  EXPECT_EQ(results[2], ShowResult::Skipped);
  EXPECT_EQ(Count("unityads", "rewarded_video", "reward"), 1u);
}

TEST_F(AdsTest, UnityNeverReadyWithoutGameIdOrFill) {
  Configure(R"({"unityads": {"placements": {"video": {"ready_after": 0.5, "fill": 0, "retry_after": 1}}}})");
  Monetization::Initialize("1234567", false);
  Seconds(3.2);
  EXPECT_FALSE(Monetization::IsReady("video"));
  // Attempts come at 0.5, 1.5 and 2.5 seconds, and the next, at 3.5, falls outside the 3.2 seconds
  // run. The unrewarded \"video\" placement is recorded as an interstitial.
  EXPECT_EQ(Ledger::Count("unityads", "interstitial", "fail"), 3u);  // 0.5, 1.5, 2.5 s
  // A second Initialize in the same run is ignored, so the empty game id needs a run of its own.
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  Monetization::Initialize("", false);
  Seconds(5);
  EXPECT_FALSE(Monetization::IsReady("rewardedVideo"));
  EXPECT_FALSE(Monetization::IsReady("video"));
}

TEST_F(AdsTest, UnityBannerLoadShowHide) {
  std::vector<std::string> got;
  unityads::Banners::Load("banner", {[&] { got.push_back("load"); }, [&](const std::string& m) {
                                       got.push_back("error: " + m);
                                     }});
  Seconds(1);
  ASSERT_EQ(got.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests for a prefix.
  EXPECT_EQ(got[0].rfind("error: ", 0), 0u) << "not initialised";
  unityads::Banners::Initialize("1234567");
  unityads::Banners::SetPosition(unityads::BannerPosition::TopCenter);
  unityads::Banners::Load("banner", {[&] { got.push_back("load"); }, nullptr});
  ASSERT_TRUE(Until([] { return unityads::Banners::IsReady("banner"); }));
  Seconds(0.6);
  EXPECT_EQ(got.back(), "load");
  unityads::Banners::Show("banner", {[&] { got.push_back("show"); }, [&] { got.push_back("hide"); }, nullptr});
  EXPECT_TRUE(unityads::Banners::isShowing());
  EXPECT_NE(got.back(), "show") << "on a later frame";
  Step();
  EXPECT_EQ(got.back(), "show");
  auto r = Simulation::ItemScreenRect(*Simulation::FindItem(unityads::Banners::screenItem()));
  // Top centre on a 1280x720 screen: x is (1280 - 640) / 2 = 320, and since y counts from the
  // bottom, 720 - 100 = 620.
  EXPECT_EQ(*r, (media::Rect{320, 620, 640, 100}));
  unityads::Banners::Hide(false);
  EXPECT_FALSE(unityads::Banners::isShowing());
  // Hiding with false keeps the banner loaded, so only its showing state changes.
  EXPECT_TRUE(unityads::Banners::isLoaded());
  Step();
  EXPECT_EQ(got.back(), "hide");
  EXPECT_EQ(Ledger::Count("unityads", "banner", "impression"), 1u);
}
