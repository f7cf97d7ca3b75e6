// adconfig report over a small ledger of two sessions: fill rates,
// impressions per session, rewards, the time between interstitials, tests
// and broken lines apart; and the command's table and --json.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/engine_fixture.h"
#include "tools/adconfig/Report.h"

namespace {

std::string Line(const char* network, const char* format, const char* event, int frame, double t,
                 const char* placement = nullptr, bool test = false) {
  nlohmann::ordered_json j = {{"network", network}, {"format", format}, {"unit_id", "u"}, {"event", event},
                              {"frame", frame}, {"real_time", t}};
  if (placement) j["ad_placement"] = placement;
  if (test) j["test"] = true;
  return j.dump() + "\n";
}

std::string Ledger() {
  std::string s;
  // Session 1: GP interstitials from the Audience Network at 10 s and 40 s, one failed AdMob load.
  s += Line("fan", "interstitial", "load_request", 10, 1.0, "GP");
  s += Line("fan", "interstitial", "fill", 12, 1.5, "GP");
  s += Line("fan", "interstitial", "impression", 100, 10.0, "GP");
  s += Line("admob", "interstitial", "load_request", 101, 10.1, "GP");
  s += Line("admob", "interstitial", "fail", 105, 10.5, "GP");
  s += Line("fan", "interstitial", "load_request", 110, 11.0, "GP");
  s += Line("fan", "interstitial", "fill", 112, 11.5, "GP");
  s += Line("fan", "interstitial", "impression", 400, 40.0, "GP");
  s += Line("admob", "rewarded_video", "impression", 500, 50.0, "rewarded video");
  s += Line("admob", "rewarded_video", "reward", 800, 65.0, "rewarded video");
  s += "not a ledger line\n";
  s += Line("fan", "interstitial", "impression", 810, 66.0, "GP", true);  // a test: apart
  // Session 2 (the frame count starts again): one GP interstitial from Unity Ads 5 s in.
  s += Line("unityads", "interstitial", "fill", 20, 2.0);
  s += Line("unityads", "interstitial", "impression", 50, 5.0, "GP");
  return s;
}

const adconfig::ReportRow* Row(const adconfig::LedgerReport& r, const std::string& network, const std::string& placement,
                               const std::string& format) {
  for (const auto& row : r.rows)
    if (row.network == network && row.placement == placement && row.format == format) return &row;
  return nullptr;
}

TEST(AdconfigReport, SumsTheLedgerPerNetworkAndPlacement) {
  std::istringstream in(Ledger());
  adconfig::LedgerReport r = adconfig::ReportLedger(in);
  EXPECT_EQ(r.sessions, 2);
  EXPECT_EQ(r.lines, 13);
  EXPECT_EQ(r.badLines, 1);
  EXPECT_EQ(r.testLines, 1);

  const auto* fan = Row(r, "fan", "GP", "interstitial");
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->requests, 2);
  EXPECT_DOUBLE_EQ(fan->fillRate, 1.0);
  EXPECT_EQ(fan->impressions, 2);  // the test's is not counted
  EXPECT_DOUBLE_EQ(fan->impressionsPerSession, 1.0);
  EXPECT_DOUBLE_EQ(fan->meanSecondsBetween, 30.0);
  const auto* admob = Row(r, "admob", "GP", "interstitial");
  ASSERT_NE(admob, nullptr);
  EXPECT_DOUBLE_EQ(admob->fillRate, 0.0);
  EXPECT_EQ(Row(r, "admob", "rewarded video", "rewarded_video")->rewards, 1);
  EXPECT_EQ(Row(r, "unityads", "-", "interstitial")->fills, 1);  // the service readies itself for no placement

  // Interstitials of every network: 10 s and 40 s in the first session, 5 s
  // in the second; the gap across sessions does not count.
  ASSERT_EQ(r.interstitials.size(), 1u);
  EXPECT_EQ(r.interstitials[0].placement, "GP");
  EXPECT_EQ(r.interstitials[0].shown, 3);
  EXPECT_DOUBLE_EQ(r.interstitials[0].meanSecondsBetween, 30.0);
  EXPECT_DOUBLE_EQ(r.interstitials[0].minSecondsBetween, 30.0);
}

TEST(AdconfigReport, CommandPrintsTheTableOrJson) {
  std::string dir = testsupport::MakeScratchDir("parkade-report");
  std::string file = dir + "/ads.jsonl";
  std::ofstream(file) << Ledger();
  auto run = [&](const std::string& args, int& rc) {
    std::string cmd = std::string(PARKADE_BIN_DIR) + "/adconfig report " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = pclose(p);
    return out;
  };
  int rc = 0;
  std::string table = run(file, rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(table.find("13 ledger lines in 2 sessions"), std::string::npos) << table;
  EXPECT_NE(table.find("3 shown, 30.0 s apart on average"), std::string::npos) << table;
  std::string json = run(file + " --json", rc);
  EXPECT_EQ(rc, 0);
  auto j = nlohmann::json::parse(json, nullptr, false);
  ASSERT_TRUE(j.is_object()) << json;
  EXPECT_EQ(j["sessions"], 2);
  EXPECT_EQ(j["interstitials"][0]["shown"], 3);
  run(dir + "/missing.jsonl", rc);
  EXPECT_NE(rc, 0);
  testsupport::RemoveScratchDir(dir);
}

}  // namespace
