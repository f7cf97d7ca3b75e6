// Facebook SDK app-events client.
#include "platform/analytics/facebook.h"

#include "platform/analytics/event_log.h"
#include "platform/analytics/naming.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace analytics {
namespace {

// Keeps the client's state in one static object and lets activation and app events through only
// after initialisation has completed. Init posts the completion to a running engine or finishes at
// once without one; accepted events go on to EventLog under the service name facebook. ResetState
// drops the whole state, the application ids included.
struct FbState {
  std::vector<std::string> appIds;
  bool initialized = false;
  bool activated = false;
  bool initPending = false;
};

FbState& St() {
  static FbState s;
  return s;
}

void CompleteInit(const std::function<void()>& cb) {
  St().initPending = false;
  // Set before the callback runs, so the callback can already activate the app or log events.
  St().initialized = true;
  eng::Log::Info("Facebook SDK initialised with app id " + FacebookSdk::AppId());
  if (cb) cb();
}

}  // namespace

std::vector<std::string>& FacebookSdk::AppIds() { return St().appIds; }
std::string FacebookSdk::AppId() { return St().appIds.empty() ? std::string() : St().appIds.front(); }
bool FacebookSdk::IsInitialized() { return St().initialized; }
bool FacebookSdk::IsActivated() { return St().activated; }

void FacebookSdk::Init(std::function<void()> onInitComplete) {
  if (St().initialized) {
    if (onInitComplete) onInitComplete();
    return;
  }
  St().initPending = true;
  if (eng::Engine* e = eng::Engine::current()) {
    e->Post([cb = std::move(onInitComplete)] { CompleteInit(cb); });
  } else {
    CompleteInit(onInitComplete);
  }
}

void FacebookSdk::ActivateApp() {
  if (!St().initialized) {
    eng::Log::Warning("Facebook SDK: ActivateApp before initialisation is ignored");
    return;
  }
  St().activated = true;
}

void FacebookSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                              const std::map<std::string, std::string>& parameters) {
  // Names are checked even for events that the test below then drops.
  EventNameRules::Check(Service::Facebook, name, parameters);
  if (!St().initialized) {
    eng::Log::Warning("Facebook SDK: app event before initialisation is ignored: " + name);
    return;
  }
  // Widening to double keeps the float's value: 2.5f is recorded as 2.5, and an absent value stays
  // absent.
  EventLog::Record("facebook", name, valueToSum ? std::optional<double>(*valueToSum) : std::nullopt);
}

void FacebookSdk::ResetState() { St() = FbState{}; }

}  // namespace analytics
