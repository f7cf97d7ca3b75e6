// Flurry client and the agent class it brings into the app package.
#include "platform/analytics/flurry.h"

#include "platform/analytics/event_log.h"
#include "platform/analytics/naming.h"
#include "platform/android/bridge.h"
#include "platform/engine/log.h"

namespace analytics {
namespace {

// Offers event logging through two doors, the Flurry object and a Java agent class whose static
// methods forward to that same object. Creating the object also registers the class with the Java
// bridge. Events end up in EventLog under the service name flurry, and a Java caller gets a status
// object back.
constexpr const char* kAgentClass = "com.flurry.android.FlurryAgent";
constexpr const char* kStatusClass = "com.flurry.android.FlurryEventRecordStatus";

void DefineAgent(android::JavaVM::ClassDef& def) {
  def.staticMethods["onStartSession"] = [](const android::JavaArgs& args) -> android::JavaValue {
    // The type is tested before std::get, so a wrong argument raises a Java exception instead of
    // std::bad_variant_access.
    if (args.size() != 1 || !std::holds_alternative<android::JavaObject>(args[0]) ||
        std::get<android::JavaObject>(args[0]).isNull())
      throw android::JavaException("java.lang.IllegalArgumentException", "onStartSession needs a Context");
    Flurry::Instance().StartSession();
    return {};
  };
  def.staticMethods["logEvent"] = [](const android::JavaArgs& args) -> android::JavaValue {
    if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
      throw android::JavaException("java.lang.IllegalArgumentException", "logEvent needs a String");
    FlurryEventStatus st = Flurry::Instance().LogEvent(std::get<std::string>(args[0]));
    android::JavaObject status = android::JavaVM::NewObject(kStatusClass);
    // The ordinal method below reads this field, so the key must be the same in both places.
    status.instance()->fields["value"] = int(st);
    return status;
  };
  android::JavaVM::ClassDef& status = android::JavaVM::DefineClass(kStatusClass);
  status.methods["ordinal"] = [](android::JavaInstance& self, const android::JavaArgs&) -> android::JavaValue {
    return self.fields["value"];
  };
}

}  // namespace

void InstallFlurryAgentClass() { android::JavaVM::RegisterPackagedClass(kAgentClass, DefineAgent); }

Flurry& Flurry::Instance() {
  static Flurry* f = [] {
    InstallFlurryAgentClass();
    return new Flurry();
  }();
  return *f;
}

void Flurry::InitAndroid(const std::string& apiKey) {
  apiKey_ = apiKey;
  initialized_ = true;
  if (apiKey.empty()) eng::Log::Warning("Flurry: started without an API key; events stay on this device");
}

void Flurry::StartSession() {
  if (!initialized_) {
    eng::Log::Warning("Flurry: session start before initialisation is ignored");
    return;
  }
  sessionStarted_ = true;
}

// Neither initialisation nor a session is required; the event goes to the log either way, and the
// status returned is the same.
FlurryEventStatus Flurry::LogEvent(const std::string& name) {
  EventNameRules::Check(Service::Flurry, name);
  EventLog::Record("flurry", name);
  return FlurryEventStatus::kFlurryEventRecorded;
}

void Flurry::ResetState() {
  // Clears the fields in place, so references obtained from Instance stay valid and the class
  // stays registered.
  Flurry& f = Instance();
  f.initialized_ = false;
  f.sessionStarted_ = false;
  f.apiKey_.clear();
}

}  // namespace analytics
