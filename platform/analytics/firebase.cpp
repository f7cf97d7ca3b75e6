// Firebase Analytics client. The dependency check runs on its own thread as
// the real SDK's does; the threads are joined before the process ends.
#include "platform/analytics/firebase.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/analytics/event_log.h"
#include "platform/analytics/naming.h"
#include "platform/engine/engine.h"

namespace analytics {
namespace {

struct CheckState {
  std::mutex mu;
  std::condition_variable cv;
  int pending = 0;
  std::atomic<DependencyStatus> simulated{DependencyStatus::Available};
  std::vector<std::thread> threads;
  ~CheckState() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
};

CheckState& St() {
  static CheckState s;
  return s;
}

}  // namespace

const char* ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  CheckState& s = St();
  std::lock_guard<std::mutex> lk(s.mu);
  // Reap finished checks so the list stays short.
  if (s.pending == 0) {
    for (auto& t : s.threads)
      if (t.joinable()) t.join();
    s.threads.clear();
  }
  ++s.pending;
  DependencyStatus status = s.simulated.load();
  s.threads.emplace_back([done = std::move(done), status] {
    // The continuation runs where the SDK hands it over: on the main thread
    // of a running engine (posted), otherwise on this worker.
    if (eng::Engine* e = eng::Engine::current()) {
      if (done) e->Post([done, status] { done(status); });
    } else if (done) {
      done(status);
    }
    CheckState& st = St();
    std::lock_guard<std::mutex> l(st.mu);
    --st.pending;
    st.cv.notify_all();
  });
}

void FirebaseApp::setSimulatedStatus(DependencyStatus s) { St().simulated = s; }

void FirebaseApp::WaitForPendingChecks() {
  CheckState& s = St();
  std::unique_lock<std::mutex> lk(s.mu);
  s.cv.wait(lk, [&] { return s.pending == 0; });
}

void FirebaseAnalytics::LogEvent(const std::string& name) {
  EventNameRules::Check(Service::Firebase, name);
  EventLog::Record("firebase", name);
}

}  // namespace analytics
