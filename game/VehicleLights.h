// The lights and the idle wheels of a vehicle model, following its driving:
// tail lights brighter while it brakes, reverse lights while it backs up,
// and wheels on axles the physics does not roll (a truck's second rear
// axle) turning with the driven wheel ahead of them. Each vehicle has its
// own copies of the light materials, so one braking lights no other.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace car {
class Vehicle;
}
namespace render {
class Material;
class ModelSlot;
}

class VehicleLights : public eng::Component {
 public:
  eng::Ref<car::Vehicle> vehicle;  // defaults to the one on this object
  // The model's own light materials, taken from its slot once it is built
  // (or set directly).
  eng::Ref<render::ModelSlot> model;
  std::shared_ptr<render::Material> tailLight, reverseLight;
  // Emission of the tail lights when only lit and when braking; of the
  // reverse lights when off and on.
  eng::Color tailLit{0.31f, 0.02f, 0.02f, 1};
  eng::Color tailBraking{1.0f, 0.12f, 0.1f, 1};
  eng::Color reverseOff{0, 0, 0, 1};
  eng::Color reverseOn{0.95f, 0.95f, 0.92f, 1};
  // (wheel that turns, wheel it follows)
  std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<eng::GameObject>>> followers;

  bool braking() const { return braking_; }
  bool reversing() const { return reversing_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  bool braking_ = false;
  bool reversing_ = false;
};
