// Objective sequencing of a mission.
#include "game/ObjectivesHandler.h"

#include "game/CarParkingItem.h"
#include "game/GameManager.h"
#include "game/Timer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_search.h"
#include "shared/GameKeys.h"

namespace {

// An empty or expired reference is skipped, so optional scene objects need no check by the caller.
void Show(const eng::Ref<eng::GameObject>& r, bool on) {
  if (eng::GameObject* go = r.get()) go->SetActive(on);
}

// The truck is moved before it is activated, so it doesn't show at its old place. Without a
// placement it appears where it already stands.
void PlaceAndShow(eng::GameObject* truck, eng::GameObject* placement) {
  if (placement) {
    truck->transform()->setPosition(placement->transform()->position());
    truck->transform()->setRotation(placement->transform()->rotation());
  }
  truck->SetActive(true);
}

}  // namespace

ObjectivesHandler* ObjectivesHandler::Instance() { return eng::KeepOrFind(instance_); }

// The shared instance is set on each call, but the level and progress are read only the first
// time, so a repeated Awake doesn't restart the mission.
void ObjectivesHandler::Awake() {
  instance_.reset(this);
  if (created_) return;
  created_ = true;
  CurrentMission = game::GameKeys::SelectedLevelIndex();
  Progress = 0;
}

// Returns null for an index out of range on either side. The pointer goes into the vector itself,
// so it holds only until Missions or its objectives are resized.
Objective* ObjectivesHandler::ObjectiveAt(int mission, int progress) {
  if (mission < 0 || mission >= int(Missions.size())) return nullptr;
  auto& objs = Missions[mission].objectives;
  if (progress < 0 || progress >= int(objs.size())) return nullptr;
  return &objs[progress];
}

Objective* ObjectivesHandler::CurrentObjective() { return ObjectiveAt(CurrentMission, Progress); }

// Sets up the objective at Progress in mission `index`; Progress must already point at it.
void ObjectivesHandler::InitObjective(int index) {
  Objective* o = ObjectiveAt(index, Progress);
  if (!o) {
    eng::Log::Error("ObjectivesHandler: no objective " + std::to_string(Progress) + " in mission " +
                    std::to_string(index));
    return;
  }
  // 1. The vehicle the player drives.
  if (o->TargetVehicle) {
    eng::Vec3 pos{0, 0, 0};
    // The quaternion is written w first, so this is no rotation: without a start point the vehicle
    // appears at the origin, unturned.
    eng::Quat rot{1, 0, 0, 0};
    if (eng::GameObject* sp = o->TargetVehicleStartPoint.get()) {
      pos = sp->transform()->position();
      rot = sp->transform()->rotation();
    }
    o->TargetVehicleInstanced.reset(eng::Instantiate(o->TargetVehicle, pos, rot));
  }
  // 2. Its target.
  Show(o->ParkingPoint, true);
  // 3. Objects tied to the objective.
  for (auto& g : o->AssociatedObjectsToEnable) Show(g, true);
  // Hiding comes after showing, so an object in both lists ends up hidden.
  for (auto& g : o->AssociatedObjectsToDisable) Show(g, false);
  // 4. The truck, first rule that applies.
  if (ParkingTruck && o->UseGlobalParkingTruck) {
    // The shared truck wins when both truck flags are set and both trucks exist.
    PlaceAndShow(ParkingTruck.get(), o->TruckParkingPoint.get());
  } else if (o->ParkingTruck && o->UseThisParkingTruck) {
    PlaceAndShow(o->ParkingTruck.get(), o->TruckParkingPoint.get());
  }
  // 5. The countdown covers the whole mission.
  if (Progress == 0 && index >= 0 && index < int(Missions.size()))
    if (Timer* t = Timer::Instance()) t->Init(Missions[index].TimeToFail);
}

// Undoes what InitObjective set up, and must run while Progress still names the finished
// objective.
void ObjectivesHandler::ClearPreviousObjective(int index) {
  Objective* o = ObjectiveAt(index, Progress);
  if (!o) return;
  if (eng::GameObject* v = o->TargetVehicleInstanced.get()) {
    if (!o->DonotDisableAfter) eng::Destroy(v);
    // The destroy happens at the end of the frame, so the vehicle still answers.
    if (auto* item = v->GetComponent<CarParkingItem>()) item->Parked();
  }
  // The associated objects are put back only when their "again" flag is set; otherwise they stay
  // as the objective left them.
  Show(o->ParkingPoint, false);
  if (o->DisableAgain)
    for (auto& g : o->AssociatedObjectsToEnable) Show(g, false);
  if (o->EnableAgain)
    for (auto& g : o->AssociatedObjectsToDisable) Show(g, true);
  // Indexing is in range here because ObjectiveAt has already accepted `index`.
  int count = int(Missions[index].objectives.size());
  // The shared truck stays in view after the last objective. With three objectives it is hidden
  // after Progress 0 and 1, but not after 2.
  if (ParkingTruck && o->UseGlobalParkingTruck && Progress < count - 1) ParkingTruck->SetActive(false);
}

void ObjectivesHandler::Progressed() {
  // Clearing comes before the increment because it looks up the objective through Progress.
  ClearPreviousObjective(CurrentMission);
  Progress += 1;
  // An invalid mission counts as having no objectives.
  int count = (CurrentMission >= 0 && CurrentMission < int(Missions.size()))
                  ? int(Missions[CurrentMission].objectives.size())
                  : 0;
  if (Progress < count) {
    InitObjective(CurrentMission);
  } else if (GameManager* gm = GameManager::Instance()) {
    gm->Success();
  }
}
