/*
 * Paints a bay's outline and floor from two shared pairs of unlit decal materials, following the
 * flags of the Parker found under the active player vehicle. Update refreshes inside_ and passes
 * it to Show, which touches the renderers only when the state changes. Complete can be reached
 * from Update or from OnDisable, and done_ keeps it to one burst until OnEnable clears the flag.
 */
#include "game/TargetBayLook.h"

#include <cmath>

#include "game/Parker.h"
#include "game/SuccessBurst.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/render/material.h"

namespace {

std::shared_ptr<render::Material> Paint(eng::Color c, eng::Color glow, float alpha = 1.f) {
  auto m = render::Material::Create(eng::Color(c.r, c.g, c.b, alpha));
  m->unlit = true;
  m->emission = glow;
  m->decal = true;
  if (alpha < 1.f) m->transparent = true;
  return m;
}

}  // namespace

std::shared_ptr<render::Material> TargetBayLook::Waiting() {
  static auto m = Paint(eng::Color(1.0f, 0.68f, 0.1f), eng::Color(0.25f, 0.14f, 0.f));
  return m;
}
std::shared_ptr<render::Material> TargetBayLook::Inside() {
  static auto m = Paint(eng::Color(0.3f, 1.0f, 0.42f), eng::Color(0.1f, 0.35f, 0.12f));
  return m;
}
std::shared_ptr<render::Material> TargetBayLook::WaitingFloor() {
  static auto m = Paint(eng::Color(1.0f, 0.7f, 0.15f), eng::Color::Black(), 0.22f);
  return m;
}
std::shared_ptr<render::Material> TargetBayLook::InsideFloor() {
  static auto m = Paint(eng::Color(0.2f, 1.0f, 0.4f), eng::Color::Black(), 0.35f);
  return m;
}

// Clearing shown_ first gets Show past its early return, so a target that is enabled again is
// repainted whatever colour it had last.
void TargetBayLook::OnEnable() {
  inside_ = done_ = false;
  shown_ = false;
  Show(false);
}

Parker* TargetBayLook::PlayerParker() {
  car::VehicleSceneManager* vsm = car::VehicleSceneManager::Instance();
  car::Vehicle* v = vsm ? vsm->activePlayerVehicle.get() : nullptr;
  if (!v) return nullptr;
  // The search runs again when the cached Parker is gone or no longer sits under the active
  // vehicle, as after a change of vehicle.
  if (!parker_ || !parker_->gameObject()->transform()->IsChildOf(v->transform()))
    parker_.reset(v->GetComponentInChildren<Parker>());
  return parker_.get();
}

void TargetBayLook::Show(bool inside) {
  if (shown_ && shownInside_ == inside) return;
  shown_ = true;
  shownInside_ = inside;
  auto line = inside ? Inside() : Waiting();
  for (auto& r : outline)
    if (r) r->material = line;
  if (floor) floor->material = inside ? InsideFloor() : WaitingFloor();
}

void TargetBayLook::Update() {
  if (done_) return;
  Parker* p = PlayerParker();
  // Only one target waits at a time, so the player's detector holding over
  // a target is holding over this one.
  inside_ = p && p->ParkingCheck;
  Show(inside_);
  if (p && p->ParkedCheck) Complete();
}

void TargetBayLook::Complete() {
  if (done_) return;
  done_ = true;
  Show(true);
  SuccessBurst::Play(transform()->position(), width);
}

// The target may be switched off after ParkedCheck is set but before Update sees it. inside_ still
// holds the last Update's answer, so the burst plays here only if the vehicle was holding then.
void TargetBayLook::OnDisable() {
  if (!done_ && inside_ && parker_ && parker_->ParkedCheck) Complete();
}
