// Shared parts of the screen components.
#include "mediation/ScreenAds.h"

#include "mediation/AdsMainManagerController.h"
#include "platform/engine/application.h"

namespace mediation {

// Tests for any reachability and ties a screen to the manager's cross-button event by a
// subscription id, 0 meaning none.
bool Reachable() { return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable; }

void CrossBtnSubscription::Subscribe(std::function<void()> handler) {
  // Overwriting id_ without this would leave the earlier handler registered with no id to remove
  // it by.
  Unsubscribe();
  id_ = AdsMainManagerController::crossbtn.Add([handler](void*, void*) { handler(); });
}

void CrossBtnSubscription::Unsubscribe() {
  if (id_) AdsMainManagerController::crossbtn.Remove(id_);
  id_ = 0;
}

}  // namespace mediation
