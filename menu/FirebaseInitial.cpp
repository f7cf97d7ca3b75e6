// Starts Firebase's dependency check when the object is created.
#include "menu/FirebaseInitial.h"

#include "platform/analytics/firebase.h"
#include "platform/engine/log.h"

void FirebaseInitial::Awake() {
  // The continuation only writes log lines, so it does not touch this
  // component (which may be gone by then).
  analytics::FirebaseApp::CheckAndFixDependenciesAsync([](analytics::DependencyStatus status) {
    if (status == analytics::DependencyStatus::Available) {
      eng::Log::Error("FirebaseApp is Ready");
    } else {
      eng::Log::Error("FirebaseApp is Not to use");
      eng::Log::Error(std::string("Could not resolve all Firebase dependencies: ") + analytics::ToString(status));
    }
  });
}
