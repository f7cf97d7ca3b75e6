/*
 * Checks how a fill policy is read from JSON and what it answers afterwards: which level of the
 * document wins, which documents are refused, and how random ranges are drawn. Parse reports a
 * refusal through its result and an error text. Load falls back to the built-in policy when a file
 * cannot be used, and tells which one it gave through the policy's source and the log.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/ads/policy.h"
#include "platform/engine/log.h"

using namespace ads;

TEST(FillPolicyTest, DocumentOverridesDefaultsPerNetworkAndFormat) {
  FillPolicy p;
  std::string err;
  // The same setting appears at several levels on purpose: fill is 0.5 in the defaults but 0.1 for
  // AdMob interstitials, and close_after is 7 for viewers in general but 1 to 2 for AdMob.
  ASSERT_TRUE(FillPolicy::Parse(R"({
      "defaults": {"fill": 0.5, "latency": [1, 3]},
      "viewer": {"close_after": 7, "finish_chance": 0.25},
      "admob": {"interstitial": {"fill": 0.1, "fail_units": ["bad"], "fill_units": ["good"], "error": "E"},
                "viewer": {"close_after": [1, 2]}},
      "fan": {"native": {"latency": 0.2}},
      "unityads": {"supported": false, "placements": {"video": {"ready_after": 4, "rewarded": false},
                                                      "extra": {"fill": 1}}},
      "viewer_in_window": "policy", "admop": {}})",
                                p, &err))
      << err;
  EXPECT_DOUBLE_EQ(p.format(Network::AdMob, Format::Interstitial).fill, 0.1);
  EXPECT_EQ(p.format(Network::AdMob, Format::Interstitial).failUnits, std::vector<std::string>{"bad"});
  EXPECT_EQ(p.format(Network::AdMob, Format::Interstitial).fillUnits, std::vector<std::string>{"good"});
  EXPECT_EQ(p.format(Network::AdMob, Format::Interstitial).error, "E");
  EXPECT_DOUBLE_EQ(p.format(Network::AdMob, Format::Banner).fill, 0.5);  // from "defaults"
  // A single number becomes a range with equal ends, so 0.2 gives min 0.2 and max 0.2, while the
  // pair [1, 3] sets the two ends apart.
  EXPECT_DOUBLE_EQ(p.format(Network::AudienceNetwork, Format::Native).latency.min, 0.2);
  EXPECT_DOUBLE_EQ(p.format(Network::AudienceNetwork, Format::Native).latency.max, 0.2);
  // Marking a network as unsupported does not stop its formats from taking the defaults.
  EXPECT_DOUBLE_EQ(p.format(Network::UnityAds, Format::Banner).latency.max, 3);
  EXPECT_DOUBLE_EQ(p.viewer(Network::AdMob).closeAfter.max, 2);        // network viewer wins
  EXPECT_DOUBLE_EQ(p.viewer(Network::AudienceNetwork).closeAfter.min, 7);  // top viewer
  EXPECT_DOUBLE_EQ(p.viewer(Network::UnityAds).finishChance, 0.25);
  EXPECT_FALSE(p.networks[int(Network::UnityAds)].supported);
  ASSERT_NE(p.placement("video"), nullptr);
  EXPECT_DOUBLE_EQ(p.placement("video")->readyAfter.min, 4);
  ASSERT_NE(p.placement("rewardedVideo"), nullptr);  // default placements stay
  EXPECT_TRUE(p.placement("rewardedVideo")->rewarded);
  // This placement exists only in the document, so naming an unknown placement adds it to the
  // built-in ones.
  EXPECT_DOUBLE_EQ(p.placement("extra")->fill, 1.0);
  // A placement that nobody defined gives null, so callers have to check before reading it.
  EXPECT_EQ(p.placement("nothing"), nullptr);
  EXPECT_TRUE(p.viewerInWindow);
  EXPECT_EQ(p.unknownKeys, std::vector<std::string>{"admop"});  // a typo is reported, not fatal
}

TEST(FillPolicyTest, BadDocumentsAreRefusedAndAFileFallsBackToTheDefault) {
  struct Case {
    const char* text;
    const char* error;  // part of the message
  };
  // Messages give the path to the value, with an index for a list element, as in latency[1]. The
  // 1e39 case is larger than a float can hold, so a value narrowed before the check could not be
  // reported as 1e+39.
  const Case cases[] = {
      {"{not json", "not a JSON"},
      {"[1, 2]", "object"},
      // Each names the field and the value; numbers are checked for their
      // range as they are read, never clamped or narrowed first.
      {R"({"admob": {"banner": {"fill": "high"}}})", "admob.banner.fill is \"high\": expected a chance from 0 to 1"},
      {R"({"admob": {"banner": {"fill": 1.5}}})", "admob.banner.fill is 1.5: expected a chance from 0 to 1"},
      {R"({"unityads": {"placements": {"video": {"fill": -0.1}}}})", "unityads.placements.video.fill is -0.1"},
      {R"({"fan": {"interstitial": {"latency": [1, 2, 3]}}})", "fan.interstitial.latency is [1,2,3]"},
      {R"({"fan": {"interstitial": {"latency": [1, 1e39]}}})", "fan.interstitial.latency[1] is 1e+39"},
      {R"({"defaults": {"latency": -2}})", "defaults.latency is -2: expected seconds from 0 to 3600"},
      {R"({"viewer": {"video_seconds": 1e300}})", "viewer.video_seconds is 1e+300"},
      {R"({"admob": {"banner": {"fail_units": "x"}}})", "admob.banner.fail_units is \"x\""},
      {R"({"admob": {"banner": {"error": 404}}})", "admob.banner.error is 404: expected a text"},
      {R"({"unityads": {"supported": "no"}})", "unityads.supported is \"no\": expected true or false"},
      {R"({"viewer_in_window": "sometimes"})", "viewer_in_window is \"sometimes\""},
  };
  for (auto& c : cases) {
    FillPolicy p;
    // Set by hand so that the check after Parse can tell whether a failed parse wrote to the
    // output.
    p.emptyUnitFails = false;
    std::string err;
    EXPECT_FALSE(FillPolicy::Parse(c.text, p, &err)) << c.text;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " -> " << err;
    EXPECT_FALSE(p.emptyUnitFails) << "a refused document leaves the output alone";
  }
  eng::Log::SetEcho(false);
  // The capture starts empty, so the messages found below come from the loads in this test.
  eng::Log::ClearCapture();
  FillPolicy p = FillPolicy::Load("/nonexistent/fill.json");
  EXPECT_EQ(p.source, "built-in");
  EXPECT_TRUE(eng::Log::Contains("not found"));
  // A device in the policy's place is refused without reading it.
  EXPECT_EQ(FillPolicy::Load("/dev/zero").source, "built-in");
  // Reading /dev/zero would never reach an end, so the kind of file has to be checked before its
  // content.
  EXPECT_TRUE(eng::Log::Contains("fill policy /dev/zero unreadable (not a regular file)"));
}

TEST(FillPolicyTest, ShippedPoliciesParse) {
  for (const char* name : {"fill_policy.json", "fill_all.json", "fill_none.json"}) {
    // Cleared for each file, so a complaint about one is not blamed on the next.
    eng::Log::ClearCapture();
    FillPolicy p = FillPolicy::Load(std::string(PARKADE_SOURCE_DIR) + "/assets/ads/" + name);
    EXPECT_NE(p.source, "built-in") << name;
    EXPECT_FALSE(eng::Log::Contains("not valid")) << name;
  }
  FillPolicy all = FillPolicy::Load(std::string(PARKADE_SOURCE_DIR) + "/assets/ads/fill_all.json");
  FillPolicy none = FillPolicy::Load(std::string(PARKADE_SOURCE_DIR) + "/assets/ads/fill_none.json");
  // The loops turn plain numbers into enum values, which needs networks and formats to be numbered
  // from 0 without gaps.
  for (int n = 0; n < kNetworkCount; ++n)
    for (int f = 0; f < kFormatCount; ++f) {
      EXPECT_DOUBLE_EQ(all.format(Network(n), Format(f)).fill, 1.0);
      // The upper end is checked, so even the slowest draw from this policy fills within half a
      // second.
      EXPECT_LE(all.format(Network(n), Format(f)).latency.max, 0.5);
      EXPECT_DOUBLE_EQ(none.format(Network(n), Format(f)).fill, 0.0);
    }
  EXPECT_DOUBLE_EQ(all.viewer(Network::AdMob).finishChance, 1.0);
  EXPECT_DOUBLE_EQ(none.placement("video")->fill, 0.0);
}

TEST(FillPolicyTest, RangeDrawsStayInside) {
  // A fixed seed gives the same sequence of numbers on every run, so a failure here can be
  // repeated.
  std::mt19937_64 rng(3);
  Range r{0.5, 2.0};
  for (int i = 0; i < 200; ++i) {
    double v = r.Draw(rng);
    EXPECT_GE(v, 0.5);
    EXPECT_LE(v, 2.0);
  }
  // A range of no width must give its value exactly, which lets other tests compare latencies
  // without a tolerance.
  EXPECT_DOUBLE_EQ((Range{1.5, 1.5}).Draw(rng), 1.5);
}
