// Analytics: event names of the level and menu events, the paired app event,
// the analytics.jsonl lines, and Firebase's asynchronous dependency check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "menu/FirebaseInitial.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/firebase.h"
#include "platform/analytics/flurry.h"
#include "platform/analytics/paired_event.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "shared/CustomAnalytics.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;
using analytics::EventLog;

namespace {

// Each test sends events and reads them back in up to three ways: EventLog::Names gives the names
// recorded for one service, FileLines parses what reached the file, and eng::Log holds the
// captured debug and error lines. The reset in SetUp has to come first, since the exact lists and
// counts compared below hold only when nothing is left from an earlier test.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    // Process id plus test name keeps parallel runs and neighbouring tests out of each other's
    // files. The folder is only removed here, not created, so the tests that read the file rely on
    // the code under test to make it.
    dir = fs::temp_directory_path() / ("parkade-analytics-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    eng::Application::setPersistentDataPath(dir.string());
    // Set explicitly because the readiness test finishes on its UnavailableMissing case.
    analytics::FirebaseApp::setSimulatedStatus(analytics::DependencyStatus::Available);
  }
  void TearDown() override {
    // The dependency check runs on a worker thread, so it has to be over before the folder goes
    // and the next test resets the shared state.
    analytics::FirebaseApp::WaitForPendingChecks();
    fs::remove_all(dir);
  }
  // Parses each line by itself. A malformed or blank line makes json::parse throw and fails the
  // test instead of being skipped, while a file that cannot be opened gives an empty vector.
  std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(EventLog::filePath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, LevelAndMenuEventsReachFirebaseUnderTheirNames) {
  // With two arguments both go into the name, so ("Success", "3") becomes
  // level_completed_Success_3. With three the first is left out of it: ("World 1", "Fail", "2")
  // becomes level_failed_Fail_2. Spaces are replaced one for one, which is why the double space in
  // "Garage Buy  Car" gives two underscores.
  CustomAnalytics::logLevelCompleted("Success", "3");
  CustomAnalytics::logLevelFailed("Fail", "10");
  CustomAnalytics::logLevelStarted("Rate Us", "MainMenu");
  CustomAnalytics::logLevelStarted("World 1", "Next Btn", "4");
  CustomAnalytics::logLevelFailed("World 1", "Fail", "2");
  CustomAnalytics::logLevelCompleted("World 1", "Success", "2");
  CustomAnalytics::logDesignEvent("Garage Buy  Car");
  // Comparing the whole vector also fixes the order of the events and shows that no call sends a
  // second Firebase event.
  EXPECT_EQ(EventLog::Names("firebase"),
            (std::vector<std::string>{"level_completed_Success_3", "level_failed_Fail_10",
                                      "level_started_Rate_Us_MainMenu", "level_started_Next_Btn_4",
                                      "level_failed_Fail_2", "level_completed_Success_2", "Garage_Buy__Car"}));
  // Debug lines of the two-argument start form and the three-argument fail form.
  EXPECT_TRUE(eng::Log::Contains("level  Rate_Us"));
  EXPECT_TRUE(eng::Log::Contains("Analytics: logLevelStarted:Rate_Us:MainMenu"));
  EXPECT_TRUE(eng::Log::Contains("Analytics: level_started_Rate_Us_MainMenu"));
  // The fail form logs its first argument as passed, space included, although the event name
  // leaves it out; the start form above logs its text with the underscore already in place.
  EXPECT_TRUE(eng::Log::Contains("Analytics: logLevelFailed:World 1:Fail:2"));
}

TEST_F(AnalyticsTest, EachEventIsOneJsonLineInTheDataFolder) {
  CustomAnalytics::logLevelStarted("Pause", "1");
  // No engine exists in this test, so the SDK is ready when Init returns. With an engine it would
  // wait for a later frame, and the paired event below would leave no Facebook line.
  analytics::FacebookSdk::Init();
  analytics::LogPairedEvent("Consent Check");
  // A name with bytes that are not UTF-8 still gives a valid line.
  analytics::Flurry::Instance().LogEvent("bad \xff name");
  auto lines = FileLines();
  // One line from the level start, two from the paired event (Facebook, then Flurry) and one from
  // the direct Flurry call. ASSERT stops the test here, since the indexes below need all four.
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& j : lines)
    for (const char* key : {"service", "name", "value", "frame", "game_time"}) EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(lines[0]["service"], "firebase");
  EXPECT_EQ(lines[0]["name"], "level_started_Pause_1");
  // An event without a value still writes the key, as null, so a reader of the file can count on
  // all five keys.
  EXPECT_TRUE(lines[0]["value"].is_null());
  EXPECT_EQ(lines[1]["service"], "facebook");
  EXPECT_EQ(lines[1]["name"], "Consent Check");
  EXPECT_DOUBLE_EQ(lines[1]["value"].get<double>(), 1.0);
  EXPECT_EQ(lines[2]["service"], "flurry");
  EXPECT_EQ(lines[2]["name"], "Consent Check");
  // The byte 0xFF cannot occur in UTF-8 and comes back as the replacement character U+FFFD, which
  // is EF BF BD in UTF-8. The JSON library's dump throws on such bytes by default.
  EXPECT_EQ(lines[3]["name"], "bad \xEF\xBF\xBD name");
}

TEST_F(AnalyticsTest, PairedEventReachesFlurryEvenWithoutFacebook) {
  analytics::LogPairedEvent("RateUs MainMenu");
  EXPECT_TRUE(EventLog::Names("facebook").empty());
  EXPECT_EQ(EventLog::Names("flurry"), std::vector<std::string>{"RateUs MainMenu"});

  analytics::FacebookSdk::Init();
  ASSERT_TRUE(analytics::FacebookSdk::IsInitialized());
  analytics::LogPairedEvent("RateUs MainMenu");
  // One entry, not two: the paired event sent before Init was dropped for Facebook, not queued for
  // later. Flurry has both.
  EXPECT_EQ(EventLog::Names("facebook"), std::vector<std::string>{"RateUs MainMenu"});
  EXPECT_EQ(EventLog::Names("flurry").size(), 2u);
}

TEST_F(AnalyticsTest, AnUnwritableDataFolderNeverInterruptsTheCaller) {
  // The data "folder" is a plain file: nothing can be appended below it.
  fs::create_directories(dir);
  fs::path blocker = dir / "not-a-folder";
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // data path points at it.
  std::ofstream(blocker) << "x";
  eng::Application::setPersistentDataPath(blocker.string());
  EXPECT_NO_THROW(CustomAnalytics::logLevelCompleted("Success", "1"));
  EXPECT_NO_THROW(analytics::LogPairedEvent("ADShow fullscreen"));
  // The names are still kept in memory when the file cannot be written; only the log line below
  // tells of the failure.
  EXPECT_EQ(EventLog::Names("firebase"), std::vector<std::string>{"level_completed_Success_1"});
  EXPECT_EQ(EventLog::Names("flurry"), std::vector<std::string>{"ADShow fullscreen"});
  EXPECT_TRUE(eng::Log::Contains("Analytics: cannot append to"));
}

TEST_F(AnalyticsTest, FirebaseReadinessArrivesOnTheMainThreadOfARunningEngine) {
  struct Case {
    analytics::DependencyStatus status;
    std::vector<std::string> lines;
  } cases[] = {
      {analytics::DependencyStatus::Available, {"FirebaseApp is Ready"}},
      {analytics::DependencyStatus::UnavailableMissing,
       {"FirebaseApp is Not to use", "Could not resolve all Firebase dependencies: UnavailableMissing"}},
  };
  for (const auto& c : cases) {
    eng::Log::ClearCapture();
    analytics::FirebaseApp::setSimulatedStatus(c.status);
    // Built inside the loop so that each case has its own engine and object, and declared before
    // the component, whose result is delivered by this engine's frame.
    eng::Engine engine;
    eng::GameObject::Create("Firebase")->AddComponent<FirebaseInitial>();
    // The worker has finished at this point, so the missing lines checked next show that the
    // result waits for Step, not that the check is merely slow.
    analytics::FirebaseApp::WaitForPendingChecks();
    for (const auto& l : c.lines) EXPECT_FALSE(eng::Log::Contains(l)) << "before the frame: " << l;
    engine.Step();
    for (const auto& l : c.lines) {
      // Both outcomes, even "Ready", are expected at Error level, so text and level are matched on
      // the same line.
      bool errorLevel = false;
      for (const auto& line : eng::Log::Lines())
        if (line.text == l && line.level == eng::LogLevel::Error) errorLevel = true;
      EXPECT_TRUE(errorLevel) << l;
    }
    if (c.status == analytics::DependencyStatus::Available) {
      EXPECT_FALSE(eng::Log::Contains("FirebaseApp is Not to use"));
    }
  }
}

TEST_F(AnalyticsTest, WithoutAnEngineTheCheckCompletesOnItsWorkerThread) {
  std::thread::id main = std::this_thread::get_id(), seen;
  std::atomic<bool> done{false};
  analytics::FirebaseApp::CheckAndFixDependenciesAsync([&](analytics::DependencyStatus s) {
    // The order matters: seen is a plain variable, so it is written before the atomic done, and
    // the test reads it only after done was found true.
    seen = std::this_thread::get_id();
    done = true;
  });
  // The callback holds references to locals of this test, so the check must end before they go out
  // of scope.
  analytics::FirebaseApp::WaitForPendingChecks();
  ASSERT_TRUE(done);
  EXPECT_NE(seen, main);
}

TEST_F(AnalyticsTest, FacebookInitialisesOnALaterFrame) {
  eng::Engine engine;
  bool completed = false;
  analytics::FacebookSdk::AppIds() = {"123456"};
  // With an engine alive, the callback and the initialised state both wait for the next Step.
  analytics::FacebookSdk::Init([&] { completed = true; });
  EXPECT_FALSE(analytics::FacebookSdk::IsInitialized());
  analytics::FacebookSdk::LogAppEvent("early", 1.0f);  // ignored, not recorded
  engine.Step();
  EXPECT_TRUE(completed);
  EXPECT_TRUE(analytics::FacebookSdk::IsInitialized());
  analytics::FacebookSdk::ActivateApp();
  EXPECT_TRUE(analytics::FacebookSdk::IsActivated());
  EXPECT_EQ(analytics::FacebookSdk::AppId(), "123456");
  // Covers two things: the early event was not held back and sent after start-up, and ActivateApp
  // records no event of its own.
  EXPECT_TRUE(EventLog::Names("facebook").empty());
}

}  // namespace
