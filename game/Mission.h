// Authored records of a level: a mission is a time limit, a briefing text and
// an ordered list of parking objectives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

enum class ObjectiveTypes : int32_t { Park = 0 };

struct Objective {
  std::string name;
  ObjectiveTypes ObjectiveType = ObjectiveTypes::Park;
  eng::Ref<eng::GameObject> TargetVehicleStartPoint;
  // Keep the parked vehicle in the scene after the objective.
  bool DonotDisableAfter = false;
  eng::Template TargetVehicle;
  eng::Ref<eng::GameObject> TargetVehicleInstanced;  // runtime
  eng::Ref<eng::GameObject> ParkingPoint;
  bool UseGlobalParkingTruck = false;
  bool UseThisParkingTruck = false;
  eng::Ref<eng::GameObject> ParkingTruck;
  // Placement given to whichever truck the objective uses.
  eng::Ref<eng::GameObject> TruckParkingPoint;
  bool DisableAgain = false;
  std::vector<eng::Ref<eng::GameObject>> AssociatedObjectsToEnable;
  bool EnableAgain = false;
  std::vector<eng::Ref<eng::GameObject>> AssociatedObjectsToDisable;
};

struct Mission {
  std::string name;
  float TimeToFail = 0;
  std::string MissionStatment;
  std::vector<Objective> objectives;
};
