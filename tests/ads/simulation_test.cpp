/*
 * Tests what the ad networks share: the queue of delayed callbacks, the decision whether a load
 * fills, the rule of one full-screen ad at a time, and the ledger of events. The policy and the
 * seed settle the outcomes, and the engine's frames carry them out, so a test sets up a policy,
 * starts some ads, runs frames and then reads callbacks or ledger entries. Destroying the engine
 * ends the run and empties the simulation and the ledger, which is how one test can hold several
 * runs.
 */
#include <nlohmann/json.hpp>

#include "fixture.h"
#include "platform/ads/admob.h"
#include "platform/ads/fan.h"
#include "platform/ads/unityads.h"

using namespace ads;

TEST_F(AdsTest, PostedCallbacksRunOnLaterFramesInRealTimeEvenWhileGameTimeIsFrozen) {
  // Each entry pairs a label with the frame it ran on, so both order and spacing can be checked.
  std::vector<std::pair<std::string, uint64_t>> ran;
  uint64_t asked = eng::Time::frameCount();
  Simulation::Post(0, [&] {
    ran.push_back({"now", eng::Time::frameCount()});
    // Posted from a callback: still a later frame.
    Simulation::Post(0, [&] { ran.push_back({"chained", eng::Time::frameCount()}); });
  });
  Simulation::Post(1.0, [&] { ran.push_back({"1s", eng::Time::frameCount()}); });
  // The token ties the callback to an owner's lifetime. Its last reference goes before any frame
  // runs, so the callback is dropped and \"dead\" is missing from the three entries at the end.
  auto token = std::make_shared<int>(0);
  Simulation::Post(0, [&] { ran.push_back({"dead", 0}); }, token);
  token.reset();
  EXPECT_TRUE(ran.empty());
  eng::Time::setTimeScale(0);
  Step();
  // Only \"now\" has run, although the chained callback also has a delay of 0. Work added while
  // callbacks are running waits for the next frame, so a callback that keeps posting itself cannot
  // hold up a frame.
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].first, "now");
  EXPECT_GT(ran[0].second, asked);
  Step();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1].first, "chained");
  EXPECT_GT(ran[1].second, ran[0].second);
  Seconds(1.0);
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[2].first, "1s");
  EXPECT_GE(Now(), 1.0);
}

TEST_F(AdsTest, LoadOutcomesFollowThePolicyTable) {
  // Default fill is 0, so a load succeeds only where the table says so, and with chances of just 0
  // and 1 no outcome hangs on luck.
  Configure(R"({"defaults": {"fill": 0.0, "latency": 0.25},
                "admob": {"interstitial": {"fill": 1.0, "fail_units": ["dead-unit"]}},
                "fan": {"native": {"fill_units": ["sure-unit"]}},
                "empty_unit_fails": true})");
  struct Case {
    Network n;
    Format f;
    const char* unit;
    bool fill;
  };
  // The unit lists beat the chance: \"dead-unit\" fails although AdMob interstitials fill at 1.0,
  // and \"sure-unit\" fills although native ads have the default 0.0. The AdMob banner has no
  // entry of its own and takes that default too.
  const Case cases[] = {
      {Network::AdMob, Format::Interstitial, "any", true},
      {Network::AdMob, Format::Interstitial, "dead-unit", false},
      {Network::AdMob, Format::Interstitial, "", false},
      {Network::AdMob, Format::Banner, "any", false},
      {Network::AudienceNetwork, Format::Native, "sure-unit", true},
      {Network::AudienceNetwork, Format::Native, "other", false},
  };
  for (auto& c : cases) {
    auto o = Simulation::DecideLoad(c.n, c.f, c.unit);
    EXPECT_EQ(o.fill, c.fill) << NetworkName(c.n) << " " << FormatName(c.f) << " '" << c.unit << "'";
    EXPECT_DOUBLE_EQ(o.latency, 0.25);
    if (!o.fill) {
      EXPECT_FALSE(o.error.empty());
    }
  }
  EXPECT_EQ(Simulation::DecideLoad(Network::AdMob, Format::Interstitial, "").error, "Invalid ad unit id");
}

// One scripted session of loads on two networks; returns its ledger.
static std::vector<std::string> ScriptedRun(eng::Engine& engine) {
  auto inter = admob::Interstitial::Create("inter");
  auto banner = admob::BannerView::Create("banner", admob::AdSize::Banner(), admob::AdPosition::Bottom);
  auto fanInter = fan::InterstitialAd::Create("fan-inter");
  // Counts failures over the whole session. The first five each start another load and the sixth
  // does not, so a run of failures cannot go on for ever.
  int fanLoads = 0;
  fanInter->didLoad = [&] { fanInter->Show(); };
  fanInter->didFailWithError = [&](const std::string&) {
    if (++fanLoads < 6) fanInter->Load();
  };
  // These three handlers keep the interstitial going by itself: a fill shows it, and a failure or
  // a close loads it again. The loads in the loop below come on top of that.
  inter->onLoaded.Add([&] { inter->Show(); });
  inter->onFailedToLoad.Add([&](const admob::LoadError&) { inter->Load(admob::RequestBuilder().Build()); });
  inter->onClosed.Add([&] { inter->Load(admob::RequestBuilder().Build()); });
  // Five rounds of 6 seconds make a session of 30 seconds.
  for (int i = 0; i < 5; ++i) {
    inter->Load(admob::RequestBuilder().Build());
    banner->Load(admob::RequestBuilder().Build());
    fanInter->Load();
    engine.RunSeconds(6);
  }
  std::vector<std::string> out;
  for (auto& e : Ledger::Entries()) {
    // The frame number is part of the text, so two runs with the same events at different times do
    // not compare equal.
    out.push_back(e.network + " " + e.unitId + " " + e.event + " " + std::to_string(e.frame));
  }
  return out;
}

TEST_F(AdsTest, TheSeedMakesRunsRepeatable) {
  // Fill, latency, closing time and clicks all leave room for chance, so the seed has something to
  // decide.
  std::string lively = R"({"defaults": {"fill": 0.5, "latency": [0.5, 2.0]},
                           "viewer": {"close_after": [1, 4], "click_chance": 0.3}})";
  std::vector<std::vector<std::string>> runs;
  for (uint64_t seed : {7u, 7u, 8u}) {
    // The old engine goes first, so the new seed applies to a fresh run and its ledger does not
    // carry entries over from the one before.
    engine.reset();
    Configure(lively, seed);
    engine = std::make_unique<eng::Engine>();
    runs.push_back(ScriptedRun(*engine));
  }
  // Guards the comparison below: two empty or very short ledgers would match without proving
  // anything.
  ASSERT_GT(runs[0].size(), 20u);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0], runs[2]);
}

TEST_F(AdsTest, LedgerLinesAreAppendedToTheDataFolder) {
  auto inter = admob::Interstitial::Create("ca-app-pub-1/2");
  inter->Load(admob::RequestBuilder().Build());
  Until([&] { return inter->IsLoaded(); });
  inter->Show();
  Seconds(3);
  ASSERT_EQ(Count("admob", "interstitial", "close"), 1u);
  // The engine is still running here, so entries have to reach the file as they happen and not at
  // shutdown.
  std::ifstream in(dataDir + "/ads.jsonl");
  ASSERT_TRUE(in.good());
  std::vector<nlohmann::json> lines;
  std::vector<std::string> raw;
  for (std::string line; std::getline(in, line);) {
    raw.push_back(line);
    // Each line is a complete JSON object of its own; the file as a whole is not one document.
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 4u);
  const char* events[] = {"load_request", "fill", "impression", "close"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["network"], "admob");
    EXPECT_EQ(lines[i]["format"], "interstitial");
    EXPECT_EQ(lines[i]["unit_id"], "ca-app-pub-1/2");
    EXPECT_EQ(lines[i]["event"], events[i]);
    EXPECT_TRUE(lines[i]["frame"].is_number_unsigned());
    EXPECT_TRUE(lines[i]["real_time"].is_number());
    // The file holds the same text, in the same order, as the entries kept in memory.
    EXPECT_EQ(raw[i], Ledger::Entries()[i].line);
  }
  EXPECT_EQ(lines[3]["extra"]["reason"], "closed");
  EXPECT_LT(lines[0]["frame"].get<uint64_t>(), lines[1]["frame"].get<uint64_t>());
}

TEST_F(AdsTest, EndOfRunForgetsPendingCallbacksAndScreenItems) {
  bool called = false;
  auto banner = admob::BannerView::Create("b", admob::AdSize::Banner(), admob::AdPosition::Top);
  banner->Load(admob::RequestBuilder().Build());
  Seconds(1);
  ASSERT_TRUE(banner->visible());
  Simulation::Post(0.5, [&] { called = true; });
  engine.reset();  // the run ends
  EXPECT_TRUE(Simulation::OnScreen().empty());
  EXPECT_TRUE(Ledger::Entries().empty());
  // The callback was due after 0.5 seconds. The new run lasts a full second, so it would fire here
  // if it had survived.
  engine = std::make_unique<eng::Engine>();
  Seconds(1);
  EXPECT_FALSE(called);
  banner.reset();  // outliving the run is harmless
}

// One full-screen ad at a time, whatever the networks: a show while another
// ad is up (or opening this frame) is refused with a reason, and the refused
// ad stays loaded for later.
TEST_F(AdsTest, FullScreenShowsAreRefusedWhileAnotherNetworksAdIsUp) {
  auto inter = admob::Interstitial::Create("admob-inter");
  auto fanInter = fan::InterstitialAd::Create("fan-inter");
  auto& video = admob::RewardedVideo::Shared();
  std::vector<std::string> refused;
  video.onFailedToShow.Add([&](const admob::LoadError& e) { refused.push_back("admob video: " + e.message); });
  std::vector<unityads::ShowResult> unity;
  inter->Load(admob::RequestBuilder().Build());
  fanInter->Load();
  video.Load(admob::RequestBuilder().Build(), "admob-video");
  unityads::Monetization::Initialize("1234567", false);
  ASSERT_TRUE(Until([&] {
    return inter->IsLoaded() && fanInter->isValid() && video.IsLoaded() && unityads::Monetization::IsReady("video");
  }));

  inter->Show();  // opens on the next frame; the others ask before that
  // Busy is already true between Show and the frame on which the ad opens; that is what turns the
  // next calls away.
  EXPECT_TRUE(Simulation::FullScreenBusy());
  // The networks report a refusal in their own ways: this one returns false, Unity passes Failed
  // to its callback, and the AdMob video raises onFailedToShow.
  EXPECT_FALSE(fanInter->Show());
  unityads::Monetization::Show("video", {[&](unityads::ShowResult r) { unity.push_back(r); }, nullptr});
  Step(2);
  EXPECT_EQ(Simulation::OnScreen().size(), 1u);
  video.Show();
  Step();
  EXPECT_EQ(unity, std::vector<unityads::ShowResult>{unityads::ShowResult::Failed});
  ASSERT_EQ(refused.size(), 1u);
  // The message names the ad that is in the way by network, format and unit.
  EXPECT_NE(refused[0].find("admob interstitial admob-inter"), std::string::npos) << refused[0];
  auto fails = Ledger::Find("", "", "show_fail");
  // One entry for each refused show: the Audience Network interstitial, the Unity placement and
  // the AdMob video.
  ASSERT_EQ(fails.size(), 3u);
  for (auto& f : fails) EXPECT_NE(f.extra["reason"].get<std::string>().find("Another full-screen ad"), std::string::npos);
  EXPECT_EQ(Ledger::Count("", "", "impression"), 1u);

  // Once it has closed, the refused ads are still there to show.
  ASSERT_TRUE(Until([] { return !Simulation::FullScreenBusy(); }));
  EXPECT_TRUE(fanInter->isValid());
  EXPECT_TRUE(video.IsLoaded());
  EXPECT_TRUE(unityads::Monetization::IsReady("video"));
  // No new load was made, so this shows the very ad that was refused earlier.
  EXPECT_TRUE(fanInter->Show());
  Step(2);
  EXPECT_EQ(Ledger::Count("fan", "interstitial", "impression"), 1u);
}
