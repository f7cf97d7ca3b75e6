// The whole game, headless, playing itself with every ad filling: after a
// level end the ledger holds interstitial impressions and the analytics file
// the "ADShow ..." events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

TEST(MediationEndToEnd, AutoplayWithEveryAdFillingShowsInterstitialsAfterTheLevelEnd) {
  char tmpl[] = "/tmp/parkade-med-e2e-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade --headless --autoplay --seed 3 --seconds 150" +
                    " --ads-sim " + PARKADE_SOURCE_DIR + "/assets/ads/fill_all.json --data-dir " + dir +
                    " --summary > " + dir + "/summary.json 2> " + dir + "/stderr.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // The frame of the first level end, from the analytics file.
  uint64_t levelEnd = 0;
  std::vector<std::string> adShows;
  for (auto& e : ReadLines(dir + "/analytics.jsonl")) {
    if (!e.is_object()) continue;
    std::string name = e.value("name", "");
    if (!levelEnd && name.rfind("level_completed_", 0) == 0) levelEnd = e.value("frame", uint64_t(0));
    if (name.rfind("ADShow ", 0) == 0) adShows.push_back(e.value("service", "") + ":" + name);
  }
  ASSERT_GT(levelEnd, 0u) << "no level was completed";
  EXPECT_FALSE(adShows.empty());
  bool flurry = false;
  for (auto& s : adShows) flurry = flurry || s.rfind("flurry:", 0) == 0;
  EXPECT_TRUE(flurry) << "ad events reach Flurry";

  size_t after = 0;
  for (auto& e : ReadLines(dir + "/ads.jsonl")) {
    if (!e.is_object()) continue;
    if (e.value("format", "") == "interstitial" && e.value("event", "") == "impression" &&
        e.value("frame", uint64_t(0)) > levelEnd)
      ++after;
  }
  EXPECT_GE(after, 1u) << "no interstitial was shown after the level end";
  std::filesystem::remove_all(dir);
}

}  // namespace
