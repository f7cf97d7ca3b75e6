// Vehicle cameras. The main one has three views, cycled by a button
// (ChangeCamera) or the C key, and the view chosen is kept for the rest of
// the run (every later level starts in it):
// - chase: behind the direction of travel (it swings round once the vehicle
//   has been reversing for a moment), closer at parking speed than at speed,
//   higher and further back for long or tall vehicles;
// - top: straight down, heading up, framing the vehicle together with the
//   focus point the game gives it (the bay being parked in);
// - hood: over the front of the roof, looking ahead.
// The eye never enters a collider: it is swept as a sphere from over the
// vehicle's roof out to where it wants to be and stops in front of whatever
// is in the way, and decorations without colliders that carry
// `FadeForCamera` turn see-through while they are between the eye and the
// vehicle or too close to the eye.
//
// `RearViewCamera` is the reversing camera: over the back of the roof,
// looking back and down, drawing into a texture the HUD shows while the
// vehicle is in reverse.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace render {
class Camera;
class Material;
class MeshRenderer;
class RenderTexture;
}  // namespace render

namespace car {

class Vehicle;
struct BodyFrame;

enum class CameraMode { Chase = 0, Top = 1, Hood = 2 };
inline constexpr int kCameraModeCount = 3;

class VehicleCamera : public eng::Component {
 public:
  eng::Ref<Vehicle> target;
  CameraMode mode = CameraMode::Chase;  // set from the run's choice when the camera wakes
  bool switchWithKey = true;            // C cycles the views

  // Chase view, for a car-sized body; longer bodies scale the gaps and the
  // height follows the body's top.
  float nearGap = 3.4f;          // metres behind the body's back end, at parking speed
  float farGap = 4.8f;           // and at `fastKmh` and above
  float nearHeight = 1.65f;      // eye height as a multiple of the body's top
  float farHeight = 1.9f;
  float slowKmh = 6.f, fastKmh = 20.f;
  float lookAhead = 0.15f;       // the aim leads the body by this share of its length
  float yawSmoothing = 3.5f;     // 1/s
  float zoomSmoothing = 1.5f;    // 1/s
  // Reversing faster than this (km/h) for `swingDelay` seconds turns the
  // chase view round; driving forward as fast for half that turns it back.
  float swingKmh = 1.5f;
  float swingDelay = 0.5f;

  // Top view.
  float topMinHeight = 14.f;
  float topMaxHeight = 70.f;
  float topMargin = 0.35f;       // extra room round what it frames, share of its size
  float topSmoothing = 3.f;      // 1/s

  // Keeping clear: the eye is a sphere of this radius (it holds the near
  // clipping plane); pulled in at once, it goes back out at `recoverSpeed`.
  float clearance = 0.35f;
  float recoverSpeed = 3.f;      // m/s

  void SetTarget(Vehicle* v, bool snap = true);
  // Next view in the cycle, kept as the run's choice.
  void ChangeCamera();
  void SetMode(CameraMode m);
  // Moves the camera to its place at once.
  void Snap();

  // The point the top view frames together with the vehicle.
  void SetFocus(const eng::Vec3& p, float radius = 3.f);
  void ClearFocus() { hasFocus_ = false; }
  bool hasFocus() const { return hasFocus_; }
  eng::Vec3 focus() const { return focus_; }

  // +1 while the chase view looks along the vehicle's nose, -1 once it has
  // swung round behind a reversing vehicle.
  float travelDirection() const { return travelSign_; }
  // Where the chase view aims.
  eng::Vec3 lookPoint() const { return look_; }

  // The view chosen this run (Chase until the player picks another).
  static CameraMode RunMode();
  static void SetRunMode(CameraMode m);
  static void ResetState() { SetRunMode(CameraMode::Chase); }

  // The first enabled vehicle camera of the loaded scenes.
  static VehicleCamera* Main();

  void Awake() override;
  // Enabled vehicle cameras are listed, so Main() finds the usual single
  // one without walking the scenes.
  void OnEnable() override;
  void OnDisable() override;
  ~VehicleCamera() override;
  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  void FollowChase(float dt, bool snap);
  void FollowTop(float dt, bool snap);
  void FollowHood(float dt, bool snap);
  void UpdateTravel(float dt, bool snap);
  // Puts the eye as near `want` as the way out from the roof allows, aimed at look_.
  void PlaceEye(const BodyFrame& b, const eng::Vec3& want, float dt, bool snap);
  // Sweeps the eye from `anchor` towards `want`; returns where it may be.
  eng::Vec3 KeepClear(const eng::Vec3& anchor, const eng::Vec3& want, float dt, bool snap);
  void FadeOccluders(float dt);

  float yaw_ = 0;
  float zoom_ = 0;  // 0 near .. 1 far
  float allowed_ = 1e9f;
  float travelSign_ = 1;
  float reverseFor_ = 0, forwardFor_ = 0;
  eng::Vec3 look_{0, 0, 0};
  eng::Vec3 topCentre_{0, 0, 0};
  float topH_ = 0;
  eng::Vec3 focus_{0, 0, 0};
  float focusRadius_ = 3.f;
  bool hasFocus_ = false;
  bool placed_ = false;
};

// Put on a decoration without a collider that may come between the chase
// camera and the vehicle (a sign, a tree's crown): the camera fades its
// renderers to `fadedAlpha` while it is in the way, and back afterwards.
class FadeForCamera : public eng::Component {
 public:
  float fadedAlpha = 0.2f;
  float fadeSpeed = 5.f;  // alpha per second
  float alpha() const { return alpha_; }

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<FadeForCamera*>& All();

 private:
  friend class VehicleCamera;
  void Apply(float want, float dt);
  struct Faded {
    eng::Ref<render::MeshRenderer> renderer;
    std::shared_ptr<render::Material> original, faded;
  };
  std::vector<Faded> faded_;
  float alpha_ = 1.f;
};

class RearViewCamera : public eng::Component {
 public:
  eng::Ref<Vehicle> target;  // empty: the scene's player vehicle
  std::shared_ptr<render::RenderTexture> texture;
  eng::Ref<eng::GameObject> display;  // shown while the camera shows (the HUD's inset)
  // Shown from the moment R is engaged until the vehicle drives forward again.
  bool showing() const { return showing_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  bool showing_ = false;
};

// A rear-view rig ("RearViewCamera": a render camera into a texture of the
// given size, off until the vehicle reverses).
RearViewCamera* BuildRearViewCamera(eng::GameObject* parent = nullptr, int width = 320, int height = 180);

}  // namespace car
