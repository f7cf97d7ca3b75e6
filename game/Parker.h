// Parking detector on a vehicle: a short downward probe; when it stays over a
// parking target for two seconds of game time the objective is done.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphic.h"

class Parker : public eng::Component {
 public:
  uint32_t TargetLayer = 0;
  eng::Ref<ui::Image> FillBar;
  bool ParkingCheck = false;
  bool ParkedCheck = false;
  float RayLenth = 0.3f;

  // The hold in progress (read by the screens and tests).
  double StartTime = 0;
  float TimeToFill = 2.0f;
  float TimeToFillCount = 0;

  // Object name of the level's parking fill bar; a vehicle created without a
  // FillBar picks it up when it starts.
  static constexpr const char* kFillBarName = "ParkingFillBar";

  void Start() override;
  void Update() override;
  void Parked();

 private:
  eng::Routine Hold();
  void SetFill(float v);
  eng::RoutineHandle hold_;
};
