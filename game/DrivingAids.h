// Builders for the level screens' driving aids and results: the off-screen
// target arrow, the reversing camera's inset, the stars on the success card
// and the briefing's plan and objective list. Each makes its UI elements
// under the panel it is given and returns the component that runs them.
#pragma once
#include <cstdint>

#include "game/LevelData.h"

namespace eng {
class GameObject;
}
namespace car {
class RearViewCamera;
}
class LevelScore;
class ResultDisplay;
class TargetGuide;

namespace game {

// "TargetGuide" under the driving panel: the arrow marker ("TargetArrow",
// with "Pointer" and "Distance") and the guide that places it.
TargetGuide* BuildTargetGuide(eng::GameObject* drivingPanel);

// The reversing camera (a scene object drawing only `cullingMask`) and its
// inset "RearView" at the top left of the driving panel, shown while the
// player's vehicle is in reverse.
car::RearViewCamera* BuildRearView(eng::GameObject* drivingPanel, uint32_t cullingMask);

// The stars row and the best result on the success panel's card
// ("Card/Stars/Star1..3", "Card/Best"); the card's result line ("Card/Result")
// tells the time and the contacts, and moves up with the title to make room.
ResultDisplay* BuildResultRows(eng::GameObject* successPanel, LevelScore* score);

// The briefing's plan ("Plan/Preview") and objective list ("Plan/Objectives")
// on the mission panel: the card widens to hold them in a column beside the
// text, or they go above the card when the screen is too narrow for that.
void BuildBriefingPlan(eng::GameObject* missionPanel, const LevelLayout& level);

}  // namespace game
