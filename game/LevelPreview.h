// The briefing's picture of a level and its list of what the level asks.
// The picture is a small top-down plan drawn with UI shapes from the level
// data: kerbs, walls and docks, parked cars, trucks, cones and painted bays
// round the start, each target in green with its number in play order, and
// the start with an arrow for its heading. It is turned so that the first
// start's heading points up, the way the player first sees the lot.
#pragma once
#include <string>
#include <vector>

#include "game/LevelData.h"
#include "platform/engine/math.h"

namespace eng {
class GameObject;
}

namespace game {

// Builds the plan as a UI element "Preview" of `size` (reference units)
// under `parent`; the targets are named "Target1", "Target2", ... and the
// starts "Start1", ...
eng::GameObject* BuildLevelPreview(eng::GameObject* parent, const LevelLayout& level, eng::Vec2 size);

// One line per objective ("1. Park straight ahead"), with what it takes
// ("reversing in", "in the truck", "into the container"), and a last line
// with what three stars take.
std::vector<std::string> ObjectiveLines(const LevelLayout& level);

// A time as the briefing writes it: whole minutes and two-digit seconds
// ("1:00", "0:30").
std::string Clock(float seconds);

// Where a target is on the lot: its own pose, or inside the truck it sits in.
Pose TargetPlace(const LevelLayout& level, const ObjectiveData& objective);

}  // namespace game
