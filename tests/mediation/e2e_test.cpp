// The whole game, headless, playing itself for ten levels and more with
// every ad filling, read from its files as the studio reads them: one
// interstitial request per level end and never two full-screen ads at once,
// the level frozen behind its end panel, every ad event in both analytics
// services.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) out.push_back(std::move(j));
    }
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(MediationEndToEnd, TenLevelsWithEveryAdFillingGetOneInterstitialPerLevelEnd) {
  char tmpl[] = "/tmp/parkade-med-e2e-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade --headless --autoplay --seed 3 --seconds 600" +
                    " --config-port 0 --ads-sim " + PARKADE_SOURCE_DIR + "/assets/ads/fill_all.json --data-dir " +
                    dir + " --summary > " + dir + "/summary.json 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const auto events = ReadLines(dir + "/analytics.jsonl");
  const auto ledger = ReadLines(dir + "/ads.jsonl");

  // Level ends and what follows each until the next one.
  struct End {
    uint64_t frame;
    double gameTime;
    size_t requests = 0;       // "Direct Ad Calling Without Mopub" is logged twice per request
    double leftAt = -1;        // game time of the button that left the end panel
    size_t impressions = 0;    // interstitials shown
  };
  std::vector<End> ends;
  for (auto& e : events) {
    const std::string name = e.value("name", "");
    if (StartsWith(name, "level_completed_") || StartsWith(name, "level_failed_"))
      ends.push_back({e.value("frame", uint64_t(0)), e.value("game_time", 0.0)});
  }
  ASSERT_GE(ends.size(), 10u) << "ten level ends";
  auto endOf = [&](uint64_t frame) -> End* {
    End* at = nullptr;
    for (auto& end : ends)
      if (end.frame <= frame) at = &end;
    return at;
  };
  for (auto& e : events) {
    const std::string name = e.value("name", "");
    End* end = endOf(e.value("frame", uint64_t(0)));
    if (!end) continue;
    if (name == "Direct Ad Calling Without Mopub" && e.value("service", "") == "flurry") ++end->requests;
    if (end->leftAt < 0 && (StartsWith(name, "level_started_NextBtn") || StartsWith(name, "level_started_RestartBtn")))
      end->leftAt = e.value("game_time", 0.0);
  }
  int open = 0, most = 0;
  for (auto& l : ledger) {
    const std::string format = l.value("format", ""), event = l.value("event", "");
    if (format != "interstitial" && format != "rewarded_video") continue;
    if (event == "impression") {
      most = std::max(most, ++open);
      if (format == "interstitial")
        if (End* end = endOf(l.value("frame", uint64_t(0)))) ++end->impressions;
    }
    if (event == "close") open = std::max(0, open - 1);
  }
  EXPECT_EQ(most, 1) << "most full-screen ads open at once";
  for (size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE("level end " + std::to_string(i));
    EXPECT_EQ(ends[i].requests, 2u) << "one interstitial request";
    EXPECT_EQ(ends[i].impressions, 1u);
    if (ends[i].leftAt >= 0) {
      EXPECT_DOUBLE_EQ(ends[i].leftAt, ends[i].gameTime) << "the level's clock stood still behind the end panel";
    }
  }

  // Every ad event reaches both services: Flurry always, Facebook (with the
  // value 1) once its SDK is up, which the startup sees to right after its
  // startup ad (whose own event Facebook therefore never sees).
  std::map<std::string, int> flurry, facebook;
  bool facebookUp = false;
  for (auto& e : events) {
    const std::string name = e.value("name", ""), service = e.value("service", "");
    if (service == "facebook") facebookUp = true;
    if (!StartsWith(name, "ADShow") && name != "Direct Ad Calling Without Mopub") continue;
    if (service == "flurry" && facebookUp) ++flurry[name];
    if (service == "facebook") {
      ++facebook[name];
      EXPECT_EQ(e.value("value", 0.0), 1.0) << name;
    }
  }
  EXPECT_FALSE(flurry.empty());
  EXPECT_EQ(facebook, flurry);
  std::filesystem::remove_all(dir);
}

}  // namespace
