// The scene's helper that waits the configured delay in real time before it
// asks the manager for an interstitial, and hides the big banner.
#pragma once
#include <optional>
#include <string>

#include "mediation/AdType.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class AdCallingHelper : public eng::Component {
 public:
  static inline eng::Ref<AdCallingHelper> AdCallingHelper_ins;
  // An in-level panel with a native ad is up.
  static inline bool PanelActivate = false;

  void OnEnable() override;

  void ShowAd(AdType order);
  void HideBigBanner();
  eng::Routine AdCalled(AdType order);

  // Seconds of a delay text ("1", " 0.5 "); empty when it is not a number.
  static std::optional<float> ParseDelay(const std::string& text);

 private:
  bool registered_ = false;
};
