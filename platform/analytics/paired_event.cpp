// The paired app event over the Facebook and Flurry clients.
#include "platform/analytics/paired_event.h"

#include <exception>

#include "platform/analytics/facebook.h"
#include "platform/analytics/flurry.h"
#include "platform/engine/log.h"

namespace analytics {

// Sends one name to two clients, Facebook first and only while it is initialised, then Flurry.
// Each has its own try block, so a std::exception from Facebook is logged and Flurry still gets
// the event.
void LogPairedEvent(const std::string& name) {
  try {
    if (FacebookSdk::IsInitialized()) FacebookSdk::LogAppEvent(name, 1.0f);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Analytics: Facebook app event failed: ") + e.what());
  }
  try {
    Flurry::Instance().LogEvent(name);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Analytics: Flurry event failed: ") + e.what());
  }
}

}  // namespace analytics
