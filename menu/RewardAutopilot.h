// The autopilot's hand on the menu's rewards: takes the welcome gift, leaves
// the rate prompt for later, claims the day's reward, opens the timed gift
// when it is due, and watches the menu's rewarded video once per visit,
// each when nothing full screen lies over the menu. MenuAutopilot on the
// same object waits for it before it starts a level.
#pragma once
#include <string>

#include "platform/engine/component.h"

class RewardAutopilot : public eng::Component {
 public:
  std::string canvasPath = "MenuCanvas";          // the reward screens' canvas
  std::string buttonsPath = "MenuCanvas/GaragePanel";  // where the daily, gift and video buttons are
  std::string videoButton = "WatchVideoButton";
  float firstDelay = 1.f;    // real seconds before the first look
  float interval = 0.6f;     // real seconds between presses
  float adSettle = 2.f;      // real seconds for a screen's interstitial to come up first
  float videoTimeout = 60.f;  // real seconds the video may take

  bool done() const { return done_; }
  bool videoWatched() const { return videoWatched_; }

  void Start() override;

 private:
  eng::Routine Run();
  bool Shown(const std::string& path) const;
  bool Press(const std::string& path);
  static bool FullScreenOver();
  bool done_ = false;
  bool videoWatched_ = false;
};
