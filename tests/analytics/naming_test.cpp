// The analytics services' naming rules: what breaks them, the warning once
// per name as events are sent, and every event name the game can send going
// through the check of its service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/firebase.h"
#include "platform/analytics/flurry.h"
#include "platform/analytics/naming.h"
#include "platform/engine/log.h"
#include "shared/AnalyticsNames.h"
#include "tests/support/engine_fixture.h"

namespace {

using analytics::EventNameRules;
using analytics::Service;

// Fixture for the tests that really send events. The reset matters because warnings are given once
// per name and distinct names are counted across calls: state left from another test would hide a
// warning or shift the exact counts. The plain NamingRules test needs none of this, as it only
// asks Problems and sends nothing.
class NamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-naming");
    eng::Application::setPersistentDataPath(dir_);
  }
  void TearDown() override { testsupport::RemoveScratchDir(dir_); }
  std::string dir_;
};

// Looks for a fragment in the whole list, because a name can break several rules and the expected
// text need not be the first or a complete message.
bool Has(const std::vector<std::string>& problems, const std::string& part) {
  for (auto& p : problems)
    if (p.find(part) != std::string::npos) return true;
  return false;
}

TEST(NamingRules, WhatEachServiceRefuses) {
  // Exactly at the limit of 40, so the same string serves as the longest accepted name and, with
  // one letter added, as the shortest refused one (41).
  const std::string forty(40, 'a');
  struct Case {
    Service service;
    std::string name;
    analytics::EventParameters params;
    const char* problem;  // nullptr: the name is fine
  };
  // The rows pair each limit with its neighbour and show where the services differ: a space is
  // refused by Firebase but accepted by Facebook and Flurry, and a hyphen is fine inside a
  // Facebook name but not at its start. Flurry accepts 255 characters and refuses 256.
  const Case cases[] = {
      {Service::Firebase, forty, {}, nullptr},
      {Service::Firebase, forty + "b", {}, "longer than 40 characters (41)"},
      {Service::Firebase, "firebase_level", {}, "reserved prefix \"firebase_\""},
      {Service::Firebase, "google_ads", {}, "reserved prefix \"google_\""},
      {Service::Firebase, "ga_session", {}, "reserved prefix \"ga_\""},
      {Service::Firebase, "level_started_Pause_3", {}, nullptr},
      {Service::Firebase, "1st_level", {}, "does not start with a letter"},
      {Service::Firebase, "_level", {}, "does not start with a letter"},
      {Service::Firebase, "Rate Us", {}, "contains a space"},
      {Service::Firebase, "level-1", {}, "contains \"-\""},
      {Service::Firebase, "session_start", {}, "keeps for its own events"},
      {Service::Firebase, "", {}, "is empty"},
      {Service::Firebase, "ok", {{"ga_key", "v"}}, "parameter \"ga_key\" starts with the reserved prefix"},
      {Service::Firebase, "ok", {{"key", std::string(101, 'v')}}, "value of parameter \"key\" longer than 100"},
      {Service::Facebook, "RateUs MainMenu", {}, nullptr},
      {Service::Facebook, "Level-1", {}, nullptr},
      {Service::Facebook, forty + "b", {}, "longer than 40 characters (41)"},
      {Service::Facebook, "-starts", {}, "starts with \"-\" or a space"},
      {Service::Facebook, "ADShow: Admob", {}, "contains \":\""},
      {Service::Flurry, "ADShow Not AT ALL", {}, nullptr},
      {Service::Flurry, std::string(255, 'x'), {}, nullptr},
      {Service::Flurry, std::string(256, 'x'), {}, "longer than 255 characters (256)"},
  };
  for (const Case& c : cases) {
    // All rows share the same two expectations, so the trace is what tells which service and name
    // failed.
    SCOPED_TRACE(std::string(analytics::ServiceName(c.service)) + " " + c.name);
    auto problems = EventNameRules::Problems(c.service, c.name, c.params);
    // The message after << is built only on failure. Here that means the list has an entry, so
    // front() is valid; in the other branch the list may be empty and is tested first.
    if (!c.problem)
      EXPECT_TRUE(problems.empty()) << problems.front();
    else
      EXPECT_TRUE(Has(problems, c.problem)) << (problems.empty() ? "no problem found" : problems.front());
  }
  // p0 to p10 is one more than the ten parameters Flurry takes. Firebase accepts the same map, so
  // the limit belongs to the service.
  analytics::EventParameters eleven;
  for (int i = 0; i < 11; ++i) eleven["p" + std::to_string(i)] = "v";
  EXPECT_TRUE(Has(EventNameRules::Problems(Service::Flurry, "ok", eleven), "more than 10 parameters"));
  EXPECT_TRUE(EventNameRules::Problems(Service::Firebase, "ok", eleven).empty());
}

// The clients send a breaking name as before and warn once per name.
TEST_F(NamingTest, BreakingNameWarnsOncePerNameAndIsStillSent) {
  // "level_started_" has 14 characters, and 14 + 27 = 41, one past the limit.
  const std::string tooLong = "level_started_" + std::string(27, 'x');  // 41 characters
  analytics::FirebaseAnalytics::LogEvent(tooLong);
  analytics::FirebaseAnalytics::LogEvent(tooLong);
  analytics::FirebaseAnalytics::LogEvent("ga_reserved");
  analytics::Flurry::Instance().LogEvent("Fine Name");
  EXPECT_EQ(eng::Log::Count("Analytics: event \"" + tooLong + "\" breaks the Firebase naming rules: longer than 40 characters (41)"), 1u);
  EXPECT_EQ(eng::Log::Count("breaks the Firebase naming rules: starts with the reserved prefix \"ga_\""), 1u);
  // Two warnings in all: the repeated long name adds none, and "Fine Name" may contain a space
  // because it goes to Flurry.
  EXPECT_EQ(eng::Log::Count("naming rules"), 2u);
  ASSERT_EQ(EventNameRules::Warnings().size(), 2u);
  EXPECT_EQ(EventNameRules::Warnings()[0].name, tooLong);
  EXPECT_EQ(analytics::EventLog::Names("firebase").size(), 3u);  // warned, not dropped
  // Counts distinct names, not sends: three Firebase events were sent under two names.
  EXPECT_EQ(EventNameRules::CheckedNames(Service::Firebase), 2u);
  EXPECT_EQ(EventNameRules::CheckedNames(Service::Flurry), 1u);
}

TEST_F(NamingTest, FlurryWarnsPastThreeHundredDistinctNames) {
  // The names run from "event 0" to "event 300". The first 300 fit, and the 301st, "event 300", is
  // the one that gets the warning, although nothing is wrong with the name itself.
  for (int i = 0; i < 301; ++i) analytics::Flurry::Instance().LogEvent("event " + std::to_string(i));
  EXPECT_EQ(eng::Log::Count("more than 300 distinct event names"), 1u);
  EXPECT_TRUE(eng::Log::Contains("Analytics: event \"event 300\" breaks the Flurry naming rules"));
}

// Every name the game can produce goes through its service's check without a warning.
TEST_F(NamingTest, EveryEventNameOfTheGamePassesItsService) {
  // Facebook ignores events sent before Init, so its names could not go the normal way without
  // this.
  analytics::FacebookSdk::Init();
  size_t sent = 0;
  for (const shared::AnalyticsName& n : shared::AllAnalyticsNames()) {
    switch (n.service) {
      case Service::Firebase: analytics::FirebaseAnalytics::LogEvent(n.name); break;
      case Service::Facebook: analytics::FacebookSdk::LogAppEvent(n.name, 1.0f); break;
      case Service::Flurry: analytics::Flurry::Instance().LogEvent(n.name); break;
    }
    ++sent;
  }
  // Without a lower bound an empty list of names would pass this test unnoticed.
  EXPECT_GT(sent, 100u);
  // Reports each offending name as its own failure with its first problem, so one run shows them
  // all.
  for (const auto& w : EventNameRules::Warnings())
    ADD_FAILURE() << analytics::ServiceName(w.service) << " \"" << w.name << "\": " << w.problems.front();
  EXPECT_EQ(eng::Log::Count("naming rules"), 0u);
}

}  // namespace
