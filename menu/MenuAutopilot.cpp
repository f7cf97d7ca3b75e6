// Scripted presses of the menu autopilot.
#include "menu/MenuAutopilot.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "menu/RewardAutopilot.h"

// With 8 levels and unlockedLevels 3, a request for 5 gives 3, 2 stays 2, and -1 gives 3. The
// inner max keeps the clamp range valid when count is 0.
int MenuAutopilot::ChooseLevel(int requested, int unlockedLevels, int count) {
  int highest = std::clamp(unlockedLevels, 0, std::max(0, count - 1));
  if (requested < 0) return highest;
  if (requested > highest) {
    eng::Log::Warning("Autopilot: level " + std::to_string(requested) + " is locked; playing level " +
                      std::to_string(highest));
    return highest;
  }
  return requested;
}

void MenuAutopilot::Start() { StartCoroutine(Run(), "Autopilot"); }

eng::Routine MenuAutopilot::Run() {
  // The rewards on offer come first.
  co_await eng::WaitUntil([this] {
    // Without a RewardAutopilot on this object there is nothing to wait for.
    auto* r = GetComponent<RewardAutopilot>();
    return !r || r->done();
  });
  co_await eng::WaitForSecondsRealtime(firstDelay);
  for (const std::string& path : presses) {
    // A failed press is only logged; the run goes on with the next path after the usual interval.
    if (!eng::ScriptedInput::Press(path)) eng::Log::Warning("Autopilot: could not press " + path);
    co_await eng::WaitForSecondsRealtime(interval);
  }
}
