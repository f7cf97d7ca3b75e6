// The lot every level is played on and the level props on it: textured
// asphalt with worn lanes and painted lines, the perimeter walls, the town
// round it, the light and the sky; bays, walls, kerbs, garages, docks,
// cones, parked cars, parking targets and container trucks as the level
// data asks for them. Solid things keep plain box colliders; their looks
// come from the generated models and the shape kit.
#pragma once
#include "game/LevelData.h"

namespace eng {
class GameObject;
}

namespace app::lot {

// Sun, sky, fog and ambient light of the level scene.
void LightTheLevel();
// Ground, walls, lane markings and the town (under an object "Lot").
void BuildLot();

eng::GameObject* BuildBay(eng::GameObject* parent, const game::PropBay& b);
eng::GameObject* BuildBox(eng::GameObject* parent, const game::PropBox& b);
eng::GameObject* BuildCone(eng::GameObject* parent, const game::PropCone& c);
eng::GameObject* BuildParkedCar(eng::GameObject* parent, const game::PropCar& c);
// A parking target: painted outline and floor (amber waiting, green with
// the vehicle inside), its sign on a pole, its map marker and its zone on
// `targetLayer`. Built hidden; the objective shows it.
eng::GameObject* BuildParkingPoint(eng::GameObject* parent, const game::TargetData& t, int targetLayer, int mapLayer);
// The container truck (see app::BuildContainerTruck).
void BuildContainerTruck(eng::GameObject* root);

}  // namespace app::lot
