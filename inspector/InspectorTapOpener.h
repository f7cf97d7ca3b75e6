// Five taps within two seconds (real time) on the object this sits on open
// the ad inspector: the phone's way in, put on the coin label by app/. The
// object needs a graphic that takes the pointer (raycastTarget).
#pragma once
#include <deque>

#include "platform/engine/component.h"
#include "platform/ui/pointer.h"

namespace inspector {

class InspectorTapOpener : public eng::Component, public ui::IPointerHandler {
 public:
  static constexpr int kTaps = 5;
  static constexpr double kWithinSeconds = 2.0;

  void OnPointerClick(const ui::PointerEventData& e) override;
  // A tap now (the pointer's click, or a test).
  void Tap();

 private:
  std::deque<double> taps_;
};

}  // namespace inspector
