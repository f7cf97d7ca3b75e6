// A tour of the game that writes a screenshot of every screen and every
// level: consent, splash, the garage with each vehicle, the menu's panels,
// the loading screen, the briefing, every level's lot, pause, success and
// fail. `make screenshots` runs it under Xvfb into build/screenshots/.
#pragma once
#include <string>

namespace app {

// Starts the tour on the running engine (it quits the run when done); the
// run should begin at the consent screen with a fresh data folder.
void StartScreenshotTour(const std::string& dir);

}  // namespace app
