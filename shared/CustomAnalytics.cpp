// Level and menu events to Firebase Analytics, with their debug lines.
#include "shared/CustomAnalytics.h"

#include <exception>
#include <functional>

#include "platform/analytics/firebase.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace {

// Works on its own copy, so the caller's label is unchanged. Characters other than spaces pass
// through.
std::string Underscored(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// Analytics must never interrupt the level or menu action that reports it.
void Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::Log::Info(std::string("Analytics: Error in Analytics: ") + e.what());
  } catch (...) {
    // Exceptions not derived from std::exception carry no what(), so they get a fixed text.
    eng::Log::Info("Analytics: Error in Analytics: unknown error");
  }
}

// The log line follows the call, so an event whose LogEvent throws is not logged as sent; Guarded
// logs the error instead.
void Send(const std::string& eventName) {
  analytics::FirebaseAnalytics::LogEvent(eventName);
  eng::Log::Info("Analytics: " + eventName);
}

}  // namespace

// Label "Main Menu" with number "3" sends "level_started_Main_Menu_3". The number is appended
// without replacing spaces.
void CustomAnalytics::logLevelStarted(const std::string& level, const std::string& levelNo) {
  Guarded([&] {
    std::string l = Underscored(level);
    eng::Log::Info("level  " + l);
    Send("level_started_" + l + "_" + levelNo);
    eng::Log::Info("Analytics: logLevelStarted:" + l + ":" + levelNo);
  });
}

void CustomAnalytics::logLevelFailed(const std::string& level, const std::string& levelNo) {
  Guarded([&] { Send("level_failed_" + Underscored(level) + "_" + levelNo); });
}

void CustomAnalytics::logLevelCompleted(const std::string& level, const std::string& levelNo) {
  Guarded([&] { Send("level_completed_" + Underscored(level) + "_" + levelNo); });
}

// The world is not part of the event name, so this sends the same name as the two-argument
// overload.
void CustomAnalytics::logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo) {
  Guarded([&] { Send("level_started_" + Underscored(level) + "_" + levelNo); });
}

void CustomAnalytics::logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo) {
  Guarded([&] {
    std::string l = Underscored(level);
    Send("level_failed_" + l + "_" + levelNo);
    // The world appears in this debug line but not in the event.
    eng::Log::Info("Analytics: logLevelFailed:" + world + ":" + l + ":" + levelNo);
  });
}

void CustomAnalytics::logLevelCompleted(const std::string& world, const std::string& level,
                                        const std::string& levelNo) {
  Guarded([&] { Send("level_completed_" + Underscored(level) + "_" + levelNo); });
}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
  Guarded([&] { Send(Underscored(eventName)); });
}

// The stored value is read again on each call while the cached one is below 2, so a later change
// is picked up. Once the cache holds 2 or more, storage is no longer consulted.
int CustomAnalytics::getConsentValue() {
  if (ConsentValue < 2) ConsentValue = eng::PlayerPrefs::GetInt("ConsentValue", 0);
  return ConsentValue;
}
