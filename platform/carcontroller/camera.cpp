// Vehicle cameras: chase, top and hood views, the fading of decorations in
// the way, and the reversing camera.
#include "platform/carcontroller/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/ui/screen.h"

namespace car {

using eng::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
// Shared by all vehicle cameras: Awake copies it into `mode`, ChangeCamera writes it back. Setting
// it does not touch cameras that are already awake.
CameraMode g_runMode = CameraMode::Chase;

// Yaw 0 is +Z and grows towards +X, so (1,0,0) gives pi/2. YawDir is the inverse for flat unit
// vectors.
float YawOf(const Vec3& f) { return std::atan2(f.x, f.z); }
Vec3 YawDir(float yaw) { return {std::sin(yaw), 0, std::cos(yaw)}; }

float WrapPi(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// Share of the remaining gap to close in this step. Being exponential, two half steps close as
// much as one whole step, so smoothing does not depend on the frame rate; dt = 0 moves nothing.
float Ease(float rate, float dt) { return 1.f - std::exp(-rate * dt); }

}  // namespace

// The vehicle's body as the cameras see it.
struct BodyFrame {
  Vec3 pos;       // origin: on the ground under the middle of the body
  Vec3 fwd;       // flat, unit
  float heading;  // yaw of fwd
  // `top` is the roof's height above `pos`, not a world height.
  float length, width, top;
};

namespace {

// Pitch and roll are dropped. When the nose points almost straight up or down its flat part gives
// no usable heading, so the caller's fallback yaw is used.
BodyFrame FrameOf(Vehicle* v, float fallbackYaw) {
  BodyFrame b;
  eng::Transform* t = v->transform();
  b.pos = t->position();
  Vec3 f = t->forward();
  f.y = 0;
  b.heading = glm::length(f) > 1e-4f ? YawOf(f) : fallbackYaw;
  b.fwd = YawDir(b.heading);
  b.length = v->tuning.bodySize.z;
  b.width = v->tuning.bodySize.x;
  b.top = v->tuning.groundClearance + v->tuning.bodySize.y;
  return b;
}

// With no rigid body to compare against nothing counts as self, so every collider is treated as an
// obstacle.
bool IsSelf(const eng::Collider* c, const eng::Rigidbody* self) {
  return self && c && c->attachedRigidbody() == self;
}

// Anything solid (not the vehicle itself) inside the sphere?
bool Blocked(const Vec3& p, float r, const eng::Rigidbody* self) {
  for (eng::Collider* c : eng::Physics::OverlapSphere(p, r, eng::kDefaultRaycastLayers, eng::QueryTriggerInteraction::Ignore))
    if (!IsSelf(c, self)) return true;
  return false;
}

// Does the segment a-b pass through the box?
bool SegmentHitsBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
  // t0..t1 is the part of the segment inside all the axis slabs tested so far; once it is empty
  // the box is missed. From x = 0 to 10, a slab of 4 to 6 narrows it to 0.4..0.6.
  float t0 = 0, t1 = 1;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this slab: dividing by d[i] would blow up, and the segment is either within the
    // slab all along or never.
    if (std::fabs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float u = (lo[i] - a[i]) / d[i], w = (hi[i] - a[i]) / d[i];
    if (u > w) std::swap(u, w);
    t0 = std::max(t0, u);
    t1 = std::min(t1, w);
    if (t0 > t1) return false;
  }
  return true;
}

// Raw pointers, kept valid by OnEnable and OnDisable adding and removing each component.
std::vector<FadeForCamera*>& Fades() {
  static std::vector<FadeForCamera*> v;
  return v;
}

}  // namespace

// ---- main camera ----------------------------------------------------------

CameraMode VehicleCamera::RunMode() { return g_runMode; }
void VehicleCamera::SetRunMode(CameraMode m) { g_runMode = m; }

namespace {
std::vector<VehicleCamera*>& EnabledCameras() {
  static std::vector<VehicleCamera*> v;
  return v;
}
}  // namespace

void VehicleCamera::OnEnable() { EnabledCameras().push_back(this); }
void VehicleCamera::OnDisable() { std::erase(EnabledCameras(), this); }
VehicleCamera::~VehicleCamera() { std::erase(EnabledCameras(), this); }

VehicleCamera* VehicleCamera::Main() {
  // One enabled camera (the usual case) is the first; with several, or none
  // listed yet (a scene still being built), the first in the scenes' order.
  const auto& enabled = EnabledCameras();
  // The list is in the order of enabling, not of the scenes, so it only answers when it holds a
  // single camera.
  if (enabled.size() == 1 && enabled[0]->isActiveAndEnabled() && !enabled[0]->destroyPending()) return enabled[0];
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i) {
    eng::Scene* s = eng::SceneManager::GetSceneAt(i);
    if (!s) continue;
    for (eng::GameObject* root : s->GetRootGameObjects())
      for (auto* c : root->GetComponentsInChildren<VehicleCamera>())
        if (c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

// Overwrites any mode set before the camera woke.
void VehicleCamera::Awake() { mode = g_runMode; }

void VehicleCamera::SetTarget(Vehicle* v, bool snap) {
  // The chase view starts behind the new vehicle's tail, whatever the old one was doing. Without
  // `snap` the camera glides over from its present place.
  target.reset(v);
  travelSign_ = 1;
  reverseFor_ = forwardFor_ = 0;
  if (snap) Snap();
}

void VehicleCamera::ChangeCamera() {
  // From Hood, (2 + 1) % 3 leads back to Chase. SetMode alone changes just this camera; the run's
  // choice is stored here.
  SetMode(CameraMode((int(mode) + 1) % kCameraModeCount));
  g_runMode = mode;
}

void VehicleCamera::SetMode(CameraMode m) {
  mode = m;
  Snap();
}

// Without a target this does nothing and placed_ stays as it was, so a camera never placed still
// jumps on its first real Follow.
void VehicleCamera::Snap() { Follow(0, true); }

void VehicleCamera::SetFocus(const Vec3& p, float radius) {
  focus_ = p;
  focusRadius_ = std::max(0.f, radius);
  hasFocus_ = true;
}

// Each timer clears the other, so at most one is running. Between -swingKmh and +swingKmh both
// hold their value: reversing for 0.3 s, stopping, then reversing for 0.2 s more reaches the 0.5 s
// delay.
void VehicleCamera::UpdateTravel(float dt, bool snap) {
  Vehicle* v = target.get();
  if (!v || snap) return;
  const float kmh = v->speedKmh();
  if (kmh < -swingKmh) {
    reverseFor_ += dt;
    forwardFor_ = 0;
  } else if (kmh > swingKmh) {
    forwardFor_ += dt;
    reverseFor_ = 0;
  }
  if (reverseFor_ >= swingDelay) travelSign_ = -1;
  if (forwardFor_ >= swingDelay * 0.5f) travelSign_ = 1;
}

Vec3 VehicleCamera::KeepClear(const Vec3& anchorIn, const Vec3& want, float dt, bool snap) {
  Vehicle* v = target.get();
  const eng::Rigidbody* self = v ? v->rigidbody() : nullptr;
  Vec3 anchor = anchorIn;
  if (Blocked(anchor, clearance, self) && v) {
    // Something low over the roof: start from inside the body instead.
    anchor = v->transform()->position() + Vec3(0, (v->tuning.groundClearance + v->tuning.bodySize.y) * 0.5f, 0);
  }
  const Vec3 d = want - anchor;
  const float len = glm::length(d);
  // The wanted place is the anchor itself, so there is no direction to sweep in.
  if (len < 1e-3f) return anchor;
  const Vec3 dir = d / len;
  float free = len;
  for (auto& h : eng::Physics::SphereCastAll(anchor, clearance, dir, len, eng::kDefaultRaycastLayers,
                                             eng::QueryTriggerInteraction::Ignore)) {
    // The first hit that is not the vehicle ends the search, which relies on the hits coming
    // nearest first. The 2 cm taken off keeps the sphere from touching the surface.
    if (IsSelf(h.collider, self)) continue;
    free = std::max(0.f, h.distance - 0.02f);
    break;
  }
  // Pulling in is immediate, going out is limited: with 2 m allowed, 5 m free and dt = 0.02, the
  // eye moves to 2.06 m. A snap or first placement takes the free distance at once.
  allowed_ = (snap || !placed_) ? free : std::min(free, allowed_ + recoverSpeed * dt);
  allowed_ = std::min(allowed_, len);
  Vec3 pos = anchor + dir * allowed_;
  // The sweep cannot see what it starts inside; step back if the eye still
  // overlaps something.
  for (int k = 1; k <= 4 && Blocked(pos, clearance * 0.6f, self); ++k) pos = anchor + dir * allowed_ * (1.f - k / 4.f);
  return pos;
}

void VehicleCamera::PlaceEye(const BodyFrame& b, const Vec3& want, float dt, bool snap) {
  // Swept out from just over the roof.
  const Vec3 anchor = b.pos + Vec3(0, b.top + clearance + 0.1f, 0);
  eng::Transform* ct = transform();
  ct->setPosition(KeepClear(anchor, want, dt, snap));
  // Aimed after the move, because the sweep may have left the eye short of `want`. Callers must
  // set look_ first.
  ct->LookAt(look_);
}

void VehicleCamera::FollowChase(float dt, bool snap) {
  Vehicle* v = target.get();
  const BodyFrame b = FrameOf(v, yaw_);
  UpdateTravel(dt, snap);
  const float kmh = std::fabs(v->speedKmh());
  // Speed is taken without sign, so fast reversing also widens the view. With the defaults 13 km/h
  // gives 0.5; the floor of 1 avoids dividing by zero when both speeds are equal.
  const float wantZoom = std::clamp((kmh - slowKmh) / std::max(1.f, fastKmh - slowKmh), 0.f, 1.f);
  const float wantYaw = b.heading + (travelSign_ < 0 ? kPi : 0.f);
  if (snap || !placed_) {
    zoom_ = wantZoom;
    yaw_ = wantYaw;
  } else {
    zoom_ += (wantZoom - zoom_) * Ease(zoomSmoothing, dt);
    yaw_ = WrapPi(yaw_ + WrapPi(wantYaw - yaw_) * Ease(yawSmoothing, dt));
  }
  // A long body is followed from further back and higher up than its own
  // size alone would give, so that it does not fill the picture.
  const float scale = std::clamp(b.length / 4.3f, 1.f, 2.f);
  // The gap grows with scale to the power 1.5: a body of 8.6 m has scale 2, turning the near gap
  // of 3.4 m into about 9.6 m and adding 2.5 m of height below.
  const float gap = (nearGap + (farGap - nearGap) * zoom_) * scale * std::sqrt(scale);
  const float height = b.top * (nearHeight + (farHeight - nearHeight) * zoom_) + (scale - 1.f) * 2.5f;
  const Vec3 facing = YawDir(yaw_);
  const Vec3 want = b.pos - facing * (b.length * 0.5f + gap) + Vec3(0, height, 0);
  // `facing` is the direction of travel, so once the view has swung round the aim leads towards
  // the tail.
  look_ = b.pos + Vec3(0, b.top * 0.55f, 0) + facing * (b.length * lookAhead);
  PlaceEye(b, want, dt, snap);
}

void VehicleCamera::FollowHood(float dt, bool snap) {
  Vehicle* v = target.get();
  const BodyFrame b = FrameOf(v, yaw_);
  // A much quicker rate than the chase view's, so the view stays close to the nose and only small
  // jerks are smoothed.
  yaw_ = (snap || !placed_) ? b.heading : WrapPi(yaw_ + WrapPi(b.heading - yaw_) * Ease(12.f, dt));
  const Vec3 facing = YawDir(yaw_);
  const float eyeY = b.top + 0.3f;
  const Vec3 want = b.pos + facing * (b.length * 0.2f) + Vec3(0, eyeY, 0);
  // Aims 10 m ahead and 60% of the eye height down: an eye at 1.8 m looks at a point 0.72 m above
  // the ground.
  look_ = want + facing * 10.f - Vec3(0, eyeY * 0.6f, 0);
  PlaceEye(b, want, dt, snap);
}

void VehicleCamera::FollowTop(float dt, bool snap) {
  Vehicle* v = target.get();
  const BodyFrame b = FrameOf(v, yaw_);
  yaw_ = (snap || !placed_) ? b.heading : WrapPi(yaw_ + WrapPi(b.heading - yaw_) * Ease(topSmoothing, dt));
  // Screen axes on the ground: right and up (the vehicle's heading).
  const Vec3 up = YawDir(yaw_);
  // `up` turned a quarter on the ground: a heading of +Z gives +X.
  const Vec3 right(up.z, 0, -up.x);
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  // Grows the frame, measured from the vehicle along the screen axes, to hold a circle of radius r
  // round p.
  auto add = [&](const Vec3& p, float r) {
    const Vec3 d = p - b.pos;
    const float u = glm::dot(d, right), w = glm::dot(d, up);
    lo[0] = std::min(lo[0], u - r), hi[0] = std::max(hi[0], u + r);
    lo[1] = std::min(lo[1], w - r), hi[1] = std::max(hi[1], w + r);
  };
  // Half the body's diagonal as radius covers it at any heading, so the frame does not change size
  // as the vehicle turns.
  add(b.pos, 0.5f * std::sqrt(b.length * b.length + b.width * b.width));
  if (hasFocus_) add(focus_, focusRadius_);
  const float cu = (lo[0] + hi[0]) * 0.5f, cw = (lo[1] + hi[1]) * 0.5f;
  const float halfU = (hi[0] - lo[0]) * 0.5f * (1.f + topMargin), halfW = (hi[1] - lo[1]) * 0.5f * (1.f + topMargin);
  float fov = 55.f, aspect = 16.f / 9.f;
  if (auto* cam = GetComponent<render::Camera>()) {
    fov = cam->fieldOfView;
    aspect = cam->aspect(std::max(1, ui::Screen::width()), std::max(1, ui::Screen::height()));
  }
  const float tanHalf = std::tan(fov * 0.5f * eng::math::kDeg2Rad);
  // The greater of the heights needed for the vertical and the horizontal extent. At 55 degrees
  // and 16:9, half extents of 10 m need 19.2 m vertically and 10.8 m horizontally, so 19.2 wins;
  // topMaxHeight can still cut the frame short.
  const float need = std::max(halfW / tanHalf, halfU / (tanHalf * std::max(0.1f, aspect)));
  const float wantH = std::clamp(need, topMinHeight, topMaxHeight);
  const Vec3 wantCentre = b.pos + right * cu + up * cw;
  if (snap || !placed_) {
    topCentre_ = wantCentre;
    topH_ = wantH;
  } else {
    const float k = Ease(topSmoothing, dt);
    topCentre_ += (wantCentre - topCentre_) * k;
    topH_ += (wantH - topH_) * k;
  }
  // Not used for aiming here; FadeOccluders tests the line from the eye to this point. The
  // position is set directly, without the sweep of PlaceEye.
  look_ = b.pos;
  eng::Transform* ct = transform();
  ct->setPosition(topCentre_ + Vec3(0, topH_, 0));
  // Looking straight down with the vehicle's heading up on the screen.
  ct->setRotation(glm::angleAxis(yaw_, Vec3(0, 1, 0)) * glm::angleAxis(kPi / 2, Vec3(1, 0, 0)));
}

void VehicleCamera::Follow(float dt, bool snap) {
  if (!target.get()) return;
  switch (mode) {
    case CameraMode::Chase: FollowChase(dt, snap); break;
    case CameraMode::Top: FollowTop(dt, snap); break;
    case CameraMode::Hood: FollowHood(dt, snap); break;
  }
  // Set after the view has run, since the views and KeepClear read it to tell a first placement,
  // which jumps, from later ones, which ease.
  placed_ = true;
  // Runs once eye and look_ are final. The huge step on a snap completes any fade at once.
  FadeOccluders(snap ? 1e3f : dt);
}

void VehicleCamera::FadeOccluders(float dt) {
  const Vec3 eye = transform()->position();
  // Iterates over a copy, so a component joining or leaving the list meanwhile cannot upset the
  // loop.
  for (FadeForCamera* f : std::vector<FadeForCamera*>(Fades())) {
    // Starts inside out so the first bounds replace it. With no mesh to measure, `any` stays false
    // and the decoration goes back to opaque.
    Vec3 lo(1e9f), hi(-1e9f);
    bool any = false;
    for (auto* r : f->gameObject()->GetComponentsInChildren<render::MeshRenderer>()) {
      if (!r->mesh) continue;
      const render::Bounds bb = r->worldBounds();
      lo = glm::min(lo, bb.min);
      hi = glm::max(hi, bb.max);
      any = true;
    }
    bool inWay = false;
    if (any) {
      // The padding, 0.6 m by default, also catches decorations that are beside the eye without
      // crossing the line of sight.
      const Vec3 pad(clearance + 0.25f);
      inWay = SegmentHitsBox(eye, look_, lo - pad, hi + pad);
    }
    f->Apply(inWay ? f->fadedAlpha : 1.f, dt);
  }
}

void VehicleCamera::LateUpdate() {
  if (switchWithKey && eng::Input::GetKeyDown(eng::Key::C)) ChangeCamera();
  Follow(eng::Time::deltaTime(), false);
}

// ---- fading decorations -----------------------------------------------------

const std::vector<FadeForCamera*>& FadeForCamera::All() { return Fades(); }

void FadeForCamera::OnEnable() { Fades().push_back(this); }

void FadeForCamera::OnDisable() {
  std::erase(Fades(), this);
  alpha_ = 0;
  // A step this large reaches full alpha in one call at the default speed, so the original
  // materials are back before the component goes idle.
  Apply(1.f, 1e3f);
}

void FadeForCamera::Apply(float want, float dt) {
  // A fade that has reached its target needs no work. At full alpha the call still goes on while
  // faded_ has entries, as those materials must be put back.
  if (alpha_ == want && (want < 1.f || faded_.empty())) return;
  alpha_ = eng::math::MoveTowards(alpha_, want, fadeSpeed * dt);
  if (alpha_ >= 1.f) {
    // Only renderers still wearing the faded copy are restored; a material set by other code in
    // the meantime is kept, and destroyed renderers are skipped.
    for (auto& e : faded_)
      if (auto* r = e.renderer.get(); r && r->material == e.faded) r->material = e.original;
    faded_.clear();
    return;
  }
  for (auto* r : gameObject()->GetComponentsInChildren<render::MeshRenderer>()) {
    auto it = std::find_if(faded_.begin(), faded_.end(), [r](const Faded& e) { return e.renderer.get() == r; });
    if (it == faded_.end() || r->material != it->faded) {
      // New, or its material was changed by someone else meanwhile.
      if (!r->material) continue;
      if (it != faded_.end()) faded_.erase(it);
      Faded e;
      e.renderer.reset(r);
      e.original = r->material;
      // A copy, because the original may be shared with other renderers, which would otherwise
      // fade too.
      e.faded = std::make_shared<render::Material>(*r->material);
      r->material = e.faded;
      faded_.push_back(std::move(e));
      // The erase and push_back above invalidate `it`, so it is taken again.
      it = faded_.end() - 1;
    }
    // Always worked out from the original's alpha, so repeated steps do not compound: 0.5 faded to
    // 0.2 ends at 0.1.
    it->faded->color.a = it->original->color.a * alpha_;
    it->faded->transparent = true;
  }
}

// ---- reversing camera ---------------------------------------------------------

void RearViewCamera::Awake() {
  if (auto* cam = GetComponent<render::Camera>()) cam->setEnabled(false);
}

void RearViewCamera::LateUpdate() {
  Vehicle* v = target.get();
  // The fallback is looked up anew each frame and not stored in `target`, so the view follows a
  // change of player vehicle.
  if (!v)
    if (auto* m = VehicleSceneManager::Instance()) v = m->activePlayerVehicle.get();
  showing_ = v && v->isActiveAndEnabled() && v->gear() == Gear::Reverse;
  auto* cam = GetComponent<render::Camera>();
  // Camera and display are switched only when their state differs from showing_, and this comes
  // before the early return so that both go off too.
  if (cam && cam->enabled() != showing_) cam->setEnabled(showing_);
  if (eng::GameObject* d = display.get(); d && d->activeSelf() != showing_) d->SetActive(showing_);
  if (!showing_) return;
  const BodyFrame b = FrameOf(v, 0);
  eng::Transform* t = transform();
  // Just over the roof, 0.3 m in from the back edge, aimed at the ground 4 m behind it: for a 4.3
  // m body the eye is 1.85 m and the aim 6.15 m behind the middle.
  t->setPosition(b.pos + Vec3(0, b.top + 0.15f, 0) - b.fwd * (b.length * 0.5f - 0.3f));
  t->LookAt(b.pos - b.fwd * (b.length * 0.5f + 4.f));
}

RearViewCamera* BuildRearViewCamera(eng::GameObject* parent, int width, int height) {
  eng::GameObject* g = eng::GameObject::Create("RearViewCamera", parent);
  auto* cam = g->AddComponent<render::Camera>();
  cam->fieldOfView = 70.f;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 200.f;
  cam->depth = -2;
  cam->targetTexture = std::make_shared<render::RenderTexture>(width, height);
  // Added after the render camera, which its Awake looks up to switch off.
  auto* rv = g->AddComponent<RearViewCamera>();
  rv->texture = cam->targetTexture;
  return rv;
}

}  // namespace car
