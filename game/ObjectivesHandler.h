// Runs the mission of the selected level objective by objective: creates the
// vehicle to park, shows its target and the objects tied to it, places the
// truck, and reports success after the last objective.
#pragma once
#include <vector>

#include "game/Mission.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class ObjectivesHandler : public eng::Component {
 public:
  // The vehicle camera; the car-controller package aims it at new vehicles itself.
  eng::Ref<eng::GameObject> Cam;
  // The truck shared by the objectives that ask for it (optional).
  eng::Ref<eng::GameObject> ParkingTruck;
  std::vector<Mission> Missions;  // indexed by level
  int CurrentMission = 0;
  int Progress = 0;

  static ObjectivesHandler* Instance();

  void InitObjective(int index);
  void ClearPreviousObjective(int index);
  void Progressed();

  void Awake() override;

  // The objective being played, or null.
  Objective* CurrentObjective();

 private:
  Objective* ObjectiveAt(int mission, int progress);
  static inline eng::Ref<ObjectivesHandler> instance_;
  bool created_ = false;
};
