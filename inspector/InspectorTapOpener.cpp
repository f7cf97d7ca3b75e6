// Counting the taps that open the inspector.
#include "inspector/InspectorTapOpener.h"

#include "inspector/AdInspector.h"
#include "platform/engine/time.h"

namespace inspector {

void InspectorTapOpener::OnPointerClick(const ui::PointerEventData&) { Tap(); }

// Keeps a sliding window: taps at 0, 0.5, 1, 1.5 and 2.0 s open the inspector, while a fifth at
// 2.1 s finds the first dropped.
void InspectorTapOpener::Tap() {
  const double now = eng::Time::realtimeSinceStartup();
  taps_.push_back(now);
  while (!taps_.empty() && now - taps_.front() > kWithinSeconds) taps_.pop_front();
  if (int(taps_.size()) >= kTaps) {
    // Emptied so that a sixth quick tap starts a new count.
    taps_.clear();
    AdInspector::Open();
  }
}

}  // namespace inspector
