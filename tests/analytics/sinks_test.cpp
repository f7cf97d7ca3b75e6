// The device log, the analytics events and the ad ledger keep only their last
// few thousand entries in memory while their files keep every one; the
// analytics file has each event as soon as it is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ads/ledger.h"
#include "platform/analytics/event_log.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;

namespace {

size_t LinesIn(const std::string& path) {
  std::ifstream in(path);
  size_t n = 0;
  for (std::string l; std::getline(in, l);) ++n;
  return n;
}

class SinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = (fs::temp_directory_path() / ("parkade-sinks-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    eng::Application::setPersistentDataPath(dir_);
  }
  void TearDown() override {
    eng::Log::SetFile("");
    analytics::EventLog::Close();
    fs::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(SinksTest, MemoryKeepsTheLastFewThousandWhileFilesKeepEverything) {
  constexpr size_t kMany = 12000;
  struct Sink {
    const char* name;
    std::string file;
    std::function<void(size_t)> record;
    std::function<size_t()> inMemory;
    std::function<bool(size_t)> lastIs;  // the newest entry in memory is number i
  } sinks[] = {
      {"device log", dir_ + "/device.log", [](size_t i) { eng::Log::Info("line " + std::to_string(i)); },
       [] { return eng::Log::Lines().size(); },
       [](size_t i) { return eng::Log::Lines().back().text == "line " + std::to_string(i); }},
      {"analytics", dir_ + "/analytics.jsonl",
       [](size_t i) { analytics::EventLog::Record("flurry", "event_" + std::to_string(i)); },
       [] { return analytics::EventLog::Events().size(); },
       [](size_t i) { return analytics::EventLog::Events().back().name == "event_" + std::to_string(i); }},
      {"ad ledger", dir_ + "/ads.jsonl",
       [](size_t i) {
         ads::Ledger::Record(ads::Network::AdMob, ads::Format::Interstitial, "unit-" + std::to_string(i),
                             ads::ev::kLoadRequest);
         if (i % 100 == 99) ads::Ledger::Flush();
       },
       [] { return ads::Ledger::Entries().size(); },
       [](size_t i) { return ads::Ledger::Entries().back().unitId == "unit-" + std::to_string(i); }},
  };
  eng::Log::SetFile(dir_ + "/device.log");
  for (const Sink& s : sinks) {
    SCOPED_TRACE(s.name);
    size_t most = 0;
    for (size_t i = 0; i < kMany; ++i) {
      s.record(i);
      most = std::max(most, s.inMemory());
    }
    ads::Ledger::Flush();
    EXPECT_TRUE(s.lastIs(kMany - 1));
    EXPECT_GE(s.inMemory(), 4096u);
    EXPECT_LE(most, 4096u + 1024u);
    // The device log also holds the analytics events' lines.
    EXPECT_GE(LinesIn(s.file), kMany);
  }
}

TEST_F(SinksTest, AnalyticsFileHasEachEventAsSoonAsItIsRecordedAndFollowsTheDataFolder) {
  const std::string first = dir_ + "/analytics.jsonl";
  for (int i = 1; i <= 3; ++i) {
    analytics::EventLog::Record("firebase", "level_start");
    EXPECT_EQ(LinesIn(first), size_t(i));  // flushed, not waiting for a close
  }
  const std::string other = dir_ + "/other";
  fs::create_directories(other);
  eng::Application::setPersistentDataPath(other);
  analytics::EventLog::Record("firebase", "moved");
  EXPECT_EQ(LinesIn(other + "/analytics.jsonl"), 1u);
  EXPECT_EQ(LinesIn(first), 3u);
  // A folder that cannot take the file is reported once, and events go on
  // being kept in memory.
  eng::Application::setPersistentDataPath(dir_ + "/missing/deeper/file-in-the-way");
  std::ofstream(dir_ + "/missing") << "a file where a folder should be";
  eng::Log::ClearCapture();
  analytics::EventLog::Record("firebase", "lost1");
  analytics::EventLog::Record("firebase", "lost2");
  EXPECT_EQ(eng::Log::Count("Analytics: cannot append to"), 1u);
  EXPECT_EQ(analytics::EventLog::Names("firebase").back(), "lost2");
}

}  // namespace
