// Level and menu events to Firebase Analytics as plain event names
// ("level_started_" + label + "_" + level, ...). Failures never reach the caller.
#pragma once
#include <string>

class CustomAnalytics {
 public:
  static inline int ConsentValue = -1;

  static void logLevelStarted(const std::string& level, const std::string& levelNo);
  static void logLevelFailed(const std::string& level, const std::string& levelNo);
  static void logLevelCompleted(const std::string& level, const std::string& levelNo);
  static void logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo);
  static void logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo);
  static void logLevelCompleted(const std::string& world, const std::string& level, const std::string& levelNo);
  static void logDesignEvent(const std::string& eventName);

  static int getConsentValue();
};
