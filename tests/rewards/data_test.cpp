// The authored rewards: the shipped file, and broken documents falling back
// entry by entry with a log line.
#include <gtest/gtest.h>

#include "menu/RewardData.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "tests/support/process_state.h"

namespace {

// Reward data is loaded from the assets folder or parsed from short JSON texts, then compared with
// the built-in rewards that stand in for unusable parts. The log is checked along with the values,
// since a document that fell back entirely would have the same values as the built-in ones.
// RewardFile keeps its loaded data between calls, so it is reset before the load and again after
// the last use of the reference.
TEST(RewardDataTest, ShippedFileMatchesTheBuiltInRewards) {
  testsupport::ResetProcessState();
  eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
  menu::RewardFile::ResetState();
  const menu::RewardData& shipped = menu::RewardFile::Loaded();
  menu::RewardData builtIn = menu::DefaultRewardData();
  EXPECT_TRUE(eng::Log::Lines().empty());
  EXPECT_EQ(shipped.welcomeCoins, builtIn.welcomeCoins);
  EXPECT_EQ(shipped.giftIntervalHours, 6);
  EXPECT_EQ(shipped.giftMinCoins, 20);
  EXPECT_EQ(shipped.giftMaxCoins, 50);
  ASSERT_EQ(shipped.days.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(shipped.days[i].type, builtIn.days[i].type) << i;
    EXPECT_EQ(shipped.days[i].reward, builtIn.days[i].reward) << i;
    EXPECT_EQ(shipped.days[i].prefName, builtIn.days[i].prefName) << i;
    EXPECT_NE(shipped.days[i].sprite, nullptr) << i;
  }
  menu::RewardFile::ResetState();
}

TEST(RewardDataTest, BrokenDocumentsKeepWhatIsUsable) {
  eng::Log::SetEcho(false);
  struct Case {
    const char* json;
    int welcome;
    size_t days;
    int giftMax;
    // Null means that the document is accepted without a single log line.
    const char* logged;
  } cases[] = {
      {"<html>", 200, 7, 50, "is not a JSON object"},
      {R"({"welcome": -5})", 200, 7, 50, "\"welcome\" must be"},
      {R"({"gift": {"hours": 0, "min": 1, "max": 2}})", 200, 7, 50, "\"gift\" needs"},
      {R"({"gift": {"hours": 3, "min": 9, "max": 2}})", 200, 7, 50, "\"gift\" needs"},
      {R"({"days": [{"reward": 10}, {"reward": "x"}, 3, {"type": "gem", "reward": 1}]})", 200, 1, 50, "skipped"},
      {R"({"days": [{"type": "else", "unit": "Van"}]})", 200, 7, 50, "no usable day"},
      {R"({"welcome": 0, "gift": {"hours": 12, "min": 5, "max": 5}, "days": [{"reward": 0}]})", 0, 1, 5, nullptr},
  };
  for (const Case& c : cases) {
    // Otherwise a line from an earlier case could satisfy this one.
    eng::Log::ClearCapture();
    menu::RewardData d = menu::ParseRewardData(c.json, "test.json");
    EXPECT_EQ(d.welcomeCoins, c.welcome) << c.json;
    EXPECT_EQ(d.days.size(), c.days) << c.json;
    EXPECT_EQ(d.giftMaxCoins, c.giftMax) << c.json;
    if (c.logged)
      EXPECT_TRUE(eng::Log::Contains(c.logged)) << c.json;
    else
      EXPECT_TRUE(eng::Log::Lines().empty()) << c.json;
  }
}

}  // namespace
