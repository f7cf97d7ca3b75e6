// The game itself with --inspect-ads: the state it writes at the end, read
// back and held against the run's own ad ledger and analytics files; and
// the same seeded run with the inspector open from start to end, which
// must make the very same ad decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "shared/AnalyticsNames.h"
#include "tests/support/engine_fixture.h"

namespace {

std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InspectRun : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& d : dirs_) testsupport::RemoveScratchDir(d);
  }
  // A seeded headless run of the whole game playing itself; returns its data folder.
  std::string Run(const std::string& extra) {
    std::string dir = testsupport::MakeScratchDir("parkade-inspect");
    dirs_.push_back(dir);
    std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade --headless --autoplay --seed 5 --seconds 200 --config-port 0" +
                      " --ads-sim " + PARKADE_SOURCE_DIR + "/assets/ads/fill_policy.json --data-dir " + dir +
                      " --inspect-ads " + dir + "/inspect.json " + extra + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dir;
  }
  std::vector<std::string> dirs_;
};

TEST_F(InspectRun, WrittenStateMatchesTheRunsLedger) {
  const std::string dir = Run("");
  const nlohmann::json s = nlohmann::json::parse(ReadFile(dir + "/inspect.json"), nullptr, false);
  ASSERT_TRUE(s.is_object());
  const auto ledger = ReadLines(dir + "/ads.jsonl");
  ASSERT_FALSE(ledger.empty());

  // (ad_placement, network, format, event) -> lines of the file.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, int> counted;
  for (const auto& l : ledger)
    ++counted[{l.value("ad_placement", ""), l.value("network", ""), l.value("format", ""), l.value("event", "")}];
  int impressions = 0;
  for (const auto& p : s["placements"])
    for (const auto& r : p["networks"]) {
      const std::string placement = p["name"], network = r["ledger_network"], format = r["format"];
      SCOPED_TRACE(placement + " " + network + " " + format);
      auto n = [&](const char* event) { return counted[{placement, network, format, event}]; };
      EXPECT_EQ(r["ledger"]["requests"], n("load_request"));
      EXPECT_EQ(r["ledger"]["fills"], n("fill"));
      EXPECT_EQ(r["ledger"]["fails"], n("fail"));
      EXPECT_EQ(r["ledger"]["impressions"], n("impression"));
      EXPECT_EQ(r["ledger"]["clicks"], n("click"));
      EXPECT_EQ(r["ledger"]["rewards"], n("reward"));
      if (p["name"] != "native Splash" && p["name"] != "native Panal") impressions += r["ledger"]["impressions"].get<int>();
    }
  EXPECT_GT(impressions, 0);
  EXPECT_EQ(s["ledger"]["lines"], ledger.size());

  // The walks of the run, in words, and the configuration as read.
  ASSERT_FALSE(s["decisions"].empty());
  for (const auto& d : s["decisions"]) EXPECT_FALSE(d["text"].get<std::string>().empty());
  ASSERT_EQ(s["config"]["documents"].size(), 3u);
  for (const auto& d : s["config"]["documents"]) EXPECT_TRUE(d["parsed"].get<bool>()) << d.dump();
  EXPECT_TRUE(s["config"]["errors"].empty());
  EXPECT_EQ(s["placements"][1]["order_from"]["document"], "global");

  // Every event name the run sent is one the game's list knows, and none broke its service's rules.
  std::set<std::pair<std::string, std::string>> known;
  for (const auto& n : shared::AllAnalyticsNames()) known.insert({analytics::ServiceName(n.service), n.name});
  for (const auto& e : ReadLines(dir + "/analytics.jsonl"))
    EXPECT_TRUE(known.count({e["service"], e["name"]})) << e["service"] << " \"" << e["name"] << "\" is not in AllAnalyticsNames";
  EXPECT_TRUE(s["analytics"]["warnings"].empty()) << s["analytics"]["warnings"].dump();
}

// The startup's fetches go over real HTTP, so a frame or two of its timing
// may differ between any two runs; what was decided may not.
TEST_F(InspectRun, AnOpenInspectorChangesNoAdDecision) {
  auto decided = [](const std::string& dir) {
    std::vector<nlohmann::json> lines = ReadLines(dir + "/ads.jsonl");
    for (auto& l : lines) {
      l.erase("frame");
      l.erase("real_time");
    }
    nlohmann::json s = nlohmann::json::parse(ReadFile(dir + "/inspect.json"));
    for (auto& d : s["decisions"]) {
      d.erase("frame");
      d.erase("real_time");
    }
    return std::make_tuple(lines, s["decisions"], s["counters"]);
  };
  const auto closed = decided(Run(""));
  const auto open = decided(Run("--inspector placements"));
  EXPECT_EQ(std::get<0>(open), std::get<0>(closed));
  EXPECT_EQ(std::get<1>(open), std::get<1>(closed));
  EXPECT_EQ(std::get<2>(open), std::get<2>(closed));
  EXPECT_FALSE(std::get<1>(closed).empty());
}

}  // namespace
