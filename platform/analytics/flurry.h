// Flurry analytics client: a plugin singleton with its Android side (API key,
// session, events) and the agent class "com.flurry.android.FlurryAgent" that
// the app package carries on the bridge (static onStartSession(activity),
// logEvent(String) returning a status object with ordinal()).
#pragma once
#include <string>

namespace analytics {

// FlurryEventRecordStatus ordinals.
enum class FlurryEventStatus { kFlurryEventFailed = 0, kFlurryEventRecorded = 1, kFlurryEventUniqueCountExceeded = 2,
                               kFlurryEventParamsCountExceeded = 3, kFlurryEventLogCountExceeded = 4,
                               kFlurryEventLoggingDelayed = 5, kFlurryEventAnalyticsDisabled = 6 };

class Flurry {
 public:
  static Flurry& Instance();

  // Android side initialisation with the API key.
  void InitAndroid(const std::string& apiKey);
  // Also reachable as FlurryAgent.onStartSession on the bridge.
  void StartSession();
  FlurryEventStatus LogEvent(const std::string& name);

  bool initialized() const { return initialized_; }
  bool sessionStarted() const { return sessionStarted_; }
  const std::string& apiKey() const { return apiKey_; }

  static void ResetState();

 private:
  Flurry() = default;
  bool initialized_ = false;
  bool sessionStarted_ = false;
  std::string apiKey_;
};

// Packages the agent class with the app (idempotent). Called by Flurry::Instance
// and by anything that calls the agent through the bridge.
void InstallFlurryAgentClass();

}  // namespace analytics
