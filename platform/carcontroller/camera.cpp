// Chase and top-down vehicle cameras.
#include "platform/carcontroller/camera.h"

#include <cmath>
#include <vector>

#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace car {

using eng::Vec3;

VehicleCamera* VehicleCamera::Main() {
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i) {
    eng::Scene* s = eng::SceneManager::GetSceneAt(i);
    if (!s) continue;
    for (eng::GameObject* root : s->GetRootGameObjects())
      for (auto* c : root->GetComponentsInChildren<VehicleCamera>())
        if (c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

void VehicleCamera::SetTarget(Vehicle* v, bool snap) {
  target.reset(v);
  if (snap) Snap();
}

void VehicleCamera::ChangeCamera() { SetMode(mode == CameraMode::Chase ? CameraMode::Top : CameraMode::Chase); }

void VehicleCamera::SetMode(CameraMode m) {
  mode = m;
  Snap();
}

void VehicleCamera::Snap() { Follow(0, true); }

namespace {

float YawOf(const Vec3& f) { return std::atan2(f.x, f.z); }

float WrapPi(float a) {
  while (a > 3.14159265f) a -= 6.2831853f;
  while (a < -3.14159265f) a += 6.2831853f;
  return a;
}

// Nearest solid hit along a ray that is not part of the target vehicle.
bool SolidHit(const Vec3& from, const Vec3& dir, float len, const eng::Rigidbody* self, eng::RaycastHit& out) {
  auto hits = eng::Physics::RaycastAll(from, dir, len, eng::kDefaultRaycastLayers, eng::QueryTriggerInteraction::Ignore);
  for (auto& h : hits) {
    if (self && h.rigidbody == self) continue;
    out = h;
    return true;
  }
  return false;
}

}  // namespace

void VehicleCamera::Follow(float dt, bool snap) {
  Vehicle* v = target.get();
  if (!v) return;
  eng::Transform* vt = v->transform();
  Vec3 pivot = vt->position() + Vec3(0, lookHeight, 0);
  Vec3 fwd = vt->forward();
  fwd.y = 0;
  float targetYaw = glm::length(fwd) > 1e-4f ? YawOf(fwd) : yaw_;
  if (snap || !placed_)
    yaw_ = targetYaw;
  else
    yaw_ += WrapPi(targetYaw - yaw_) * (1.f - std::exp(-yawSmoothing * dt));
  const eng::Rigidbody* self = v->rigidbody();

  Vec3 desired;
  if (mode == CameraMode::Top) {
    desired = vt->position() + Vec3(0, topHeight, 0);
  } else {
    Vec3 back(-std::sin(yaw_), 0, -std::cos(yaw_));
    desired = pivot + back * chaseDistance + Vec3(0, chaseHeight - lookHeight, 0);
  }

  eng::Transform* ct = transform();
  Vec3 pos = (snap || !placed_) ? desired : ct->position() + (desired - ct->position()) * (1.f - std::exp(-positionSmoothing * dt));
  if (mode == CameraMode::Top) pos = Vec3(desired.x, pos.y, desired.z);  // no lag across the map from above

  // Walls between the vehicle and the camera pull it in.
  Vec3 toCam = pos - pivot;
  float dist = glm::length(toCam);
  eng::RaycastHit hit;
  if (dist > 1e-3f && SolidHit(pivot, toCam / dist, dist + clearance, self, hit))
    pos = pivot + toCam / dist * std::max(0.f, hit.distance - clearance);
  // And the ground under it pushes it up.
  if (SolidHit(pos + Vec3(0, 50, 0), Vec3(0, -1, 0), 50 + minHeightAboveGround, self, hit))
    pos.y = std::max(pos.y, hit.point.y + minHeightAboveGround);

  ct->setPosition(pos);
  if (mode == CameraMode::Top) {
    // Looking straight down with the vehicle's heading up on the screen.
    ct->setRotation(glm::angleAxis(yaw_, Vec3(0, 1, 0)) * glm::angleAxis(1.5707963f, Vec3(1, 0, 0)));
  } else {
    ct->LookAt(pivot);
  }
  placed_ = true;
}

void VehicleCamera::LateUpdate() {
  if (switchWithKey && eng::Input::GetKeyDown(eng::Key::C)) ChangeCamera();
  Follow(eng::Time::deltaTime(), false);
}

}  // namespace car
