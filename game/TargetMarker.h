// A floating marker over a parking target or a vehicle: turns slowly and
// bobs up and down so it catches the eye.
#pragma once
#include "platform/engine/component.h"

class TargetMarker : public eng::Component {
 public:
  float bobHeight = 0.25f;
  float bobPerSecond = 0.8f;
  float spinDegreesPerSecond = 90.f;
  void Start() override;
  void Update() override;

 private:
  float baseY_ = 0;
  float phase_ = 0;
};
