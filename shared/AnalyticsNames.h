// Every analytics event name the game can send, by the service it goes to:
// the level and menu events to Firebase (CustomAnalytics), the ad events and
// the other paired events to Facebook app events and Flurry, and the few that
// go to one service only. The names are the game's own and stay as they are;
// the services' naming rules are checked as events are sent
// (platform/analytics/naming.h) and against this list by the tests.
#pragma once
#include <string>
#include <vector>

#include "platform/analytics/naming.h"

namespace shared {

struct AnalyticsName {
  analytics::Service service;
  std::string name;
};

// Levels are numbered 0 to 9 in the events; the next-level event after the
// last level says 10.
constexpr int kLastLevelNumberInEvents = 10;

std::vector<AnalyticsName> AllAnalyticsNames();

}  // namespace shared
