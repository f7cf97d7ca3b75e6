// Firebase Analytics client: the asynchronous dependency check and event
// logging. The check runs on a worker thread; its continuation is posted to
// the main thread when an engine runs, otherwise it runs on the worker.
#pragma once
#include <functional>
#include <string>

namespace analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* ToString(DependencyStatus s);

class FirebaseApp {
 public:
  // Starts the check-and-fix of the dependencies; `done` receives the status.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // The status the emulated services report (Available by default).
  static void setSimulatedStatus(DependencyStatus s);
  // Waits until every started check has handed over its result (tests, exit).
  static void WaitForPendingChecks();
};

class FirebaseAnalytics {
 public:
  static void LogEvent(const std::string& name);
};

}  // namespace analytics
