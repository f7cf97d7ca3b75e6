// The main menu's rewards, wired into its scene: the welcome, rate and
// daily-reward screens and the timed gift over the menu, the rewarded-video
// button's coins, and (with --autoplay) the autopilot's hand on them.
#pragma once

namespace eng {
class GameObject;
}
namespace ui {
class Text;
}

namespace app {

// `canvas`: the menu's canvas; `garage`: the panel that holds the daily,
// gift and video buttons; `video`: the rewarded-video button (may be null);
// `balance`: the coin label (null: no feedback on it); `autopilotHost`:
// where the menu autopilot lives (null without --autoplay).
void AttachMenuRewards(eng::GameObject* canvas, eng::GameObject* garage, eng::GameObject* video,
                       ui::Text* balance, eng::GameObject* autopilotHost);

}  // namespace app
