// The level scene "Day": the lot, the ten levels' missions read from
// assets/levels/, the level screens, the driving controls and cameras, the
// vehicle templates the objectives create, and (with --autoplay) the driver.
#pragma once
#include <string>
#include <vector>

#include "game/LevelData.h"
#include "game/LevelPaths.h"

namespace eng {
class GameObject;
}

namespace app {

// Registers the scene "Day" at the given build index and the level's
// vehicle and marker templates.
void RegisterLevelScene(int buildIndex);

// The levels as read for the scene (read once per process).
const std::vector<game::LevelLayout>& LevelLayouts();
// Forgets the levels read and the --level option applied.
void ResetState();

// Layers of the level: parking-target zones (the detector's mask) and the
// mini-map's markers (seen only by the map camera).
int ParkingTargetLayer();
int MiniMapLayer();

// Builds a container truck (cab, container with ramp, door on an animator,
// the two door zones) under `root`, origin on the ground under its middle,
// cab towards +Z, the container opening towards -Z.
void BuildContainerTruck(eng::GameObject* root);
// Container geometry shared with the level data: floor height and the
// z of the door line (local to the truck).
inline constexpr float kContainerFloor = 0.6f;
inline constexpr float kContainerDoorZ = -4.0f;

}  // namespace app
