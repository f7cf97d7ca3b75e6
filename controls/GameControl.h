// Input hub of the motorbike control set on "BikeControllerCanvas": steers the
// motorbike by the stored control scheme ("SelectedControlIndex": 1 wheel,
// 2 arrows, 3 tilt) and passes its pedals on.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Steering;

namespace car {
class Vehicle;
}

class GameControl : public eng::Component {
 public:
  static GameControl* instance;

  eng::Ref<eng::GameObject> SteeringWheel;  // shown for scheme 1 only
  eng::Ref<Steering> steering;              // the wheel's component (found below when empty)
  eng::Ref<car::Vehicle> bike;              // the motorbike steered (optional)
  float SteerValue = 0;                     // the motorbike's steering value
  int ControlIndex = 1;                     // scheme read when created

  // A steering request with an amount (the arrows' -1, 0 or 1).
  void Steer(float amount);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

namespace eng {
class GameObject;
}
// Builds "BikeControllerCanvas" with the hub, its wheel, arrows and pedals.
// Levels without a motorbike keep it inactive.
eng::GameObject* BuildBikeControllerCanvas(eng::GameObject* parent = nullptr, bool active = false);
