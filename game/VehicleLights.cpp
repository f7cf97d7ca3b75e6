#include "game/VehicleLights.h"

#include <cmath>

#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/render/material.h"
#include "platform/render/model_library.h"

void VehicleLights::Awake() {
  if (!vehicle) vehicle.reset(GetComponent<car::Vehicle>());
}

void VehicleLights::LateUpdate() {
  car::Vehicle* v = vehicle.get();
  if (v) {
    // The pedal brakes while it pushes against the way the vehicle rolls
    // (as the vehicle itself decides), and the handbrake always.
    const float pedal = v->input().vertical, kmh = v->speedKmh();
    braking_ = v->input().handbrake || (pedal > 0.01f && kmh < -1.f) || (pedal < -0.01f && kmh > 1.f);
    reversing_ = v->gear() == car::Gear::Reverse && (pedal < -0.01f || kmh < -0.5f);
  } else {
    braking_ = reversing_ = false;
  }
  if (!tailLight && model && model->built()) {
    tailLight = model->material("TailLight");
    reverseLight = model->material("ReverseLight");
  }
  if (tailLight) tailLight->emission = braking_ ? tailBraking : tailLit;
  if (reverseLight) reverseLight->emission = reversing_ ? reverseOn : reverseOff;
  // Idle wheels sit where the model put them and turn as the one they follow.
  for (auto& [wheel, leader] : followers) {
    if (!wheel || !leader) continue;
    eng::Transform* w = wheel->transform();
    eng::Transform* l = leader->transform();
    w->setRotation(l->rotation());
    eng::Vec3 p = w->localPosition();
    eng::Vec3 lp = w->parent() && l->parent() == w->parent() ? l->localPosition() : p;
    w->setLocalPosition({p.x, lp.y, p.z});
  }
}
