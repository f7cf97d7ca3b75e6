// What the three screen components share: the reachability test and their
// subscription to the manager's cross-button event.
#pragma once
#include <functional>

#include "platform/engine/component.h"

namespace mediation {

// Some network reachability (carrier or local network).
bool Reachable();

// A crossbtn subscription that ends when the component is disabled.
class CrossBtnSubscription {
 public:
  void Subscribe(std::function<void()> handler);
  void Unsubscribe();
  bool subscribed() const { return id_ != 0; }

 private:
  int id_ = 0;
};

}  // namespace mediation
