// On-screen driving controls, the dashboard and the controller canvas.
#include "platform/carcontroller/mobile_controls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/settings.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace car {

using eng::Vec2;

namespace {

// Provides the touch controls and the canvas that holds them. Enabled buttons and wheels list
// themselves in two process-wide lists, which the input code reads through ControlButton::All and
// SteeringWheel::Active; pointer events change only the control's own state. MobileControls shows
// the set that fits the settings and moves the dashboard when the canvas width changes, while
// Dashboard copies the vehicle's speed and gear into the texts. BuildControllerCanvas creates the
// objects and connects them.
std::vector<ControlButton*>& Buttons() {
  static std::vector<ControlButton*> v;
  return v;
}
std::vector<SteeringWheel*>& Wheels() {
  static std::vector<SteeringWheel*> v;
  return v;
}

// Shown, and every canvas above it enabled.
bool LiveOnCanvas(const eng::Component* c) {
  if (!c->isActiveAndEnabled()) return false;
  // The walk starts at the component's own object, so a canvas on the control itself counts as
  // well.
  for (const eng::Transform* t = c->transform(); t; t = t->parent())
    for (auto* cv : t->gameObject()->GetComponents<ui::Canvas>())
      if (!cv->enabled()) return false;
  return true;
}

// Brings an angle difference into -180..180, so a drag across the atan2 seam stays small: from 179
// to -179 is -358, which becomes 2.
float WrapDeg(float a) {
  while (a > 180.f) a -= 360.f;
  while (a < -180.f) a += 360.f;
  return a;
}

}  // namespace

// ---- buttons ----

const std::vector<ControlButton*>& ControlButton::All() { return Buttons(); }

bool ControlButton::live() const { return LiveOnCanvas(this); }

// A count rather than a flag, so with two fingers on the button lifting one keeps it pressed.
void ControlButton::OnPointerDown(const ui::PointerEventData&) { ++pressed_; }
// The floor at 0 covers a release that arrives after OnDisable has already cleared the count.
void ControlButton::OnPointerUp(const ui::PointerEventData&) { pressed_ = std::max(0, pressed_ - 1); }
bool ControlButton::ScriptSetValue(float v) {
  forced_ = v != 0.f;
  return true;
}
// The search keeps the button from being listed twice.
void ControlButton::OnEnable() {
  if (std::find(Buttons().begin(), Buttons().end(), this) == Buttons().end()) Buttons().push_back(this);
}
void ControlButton::OnDisable() {
  // A hidden button cannot be released by its pointer any more.
  pressed_ = 0;
  forced_ = false;
  // The list holds plain pointers, so a button must leave it before it goes away.
  std::erase(Buttons(), this);
}

// ---- steering wheel ----

SteeringWheel* SteeringWheel::Active() {
  for (SteeringWheel* w : Wheels())
    if (w->live()) return w;
  return nullptr;
}

bool SteeringWheel::live() const { return LiveOnCanvas(this); }

float SteeringWheel::outputValue() const {
  // Guards the division; with a maximum of 200, an angle of 100 gives 0.5.
  if (maximumSteeringAngle <= 0) return 0;
  return std::clamp(angle_ / maximumSteeringAngle, -1.f, 1.f);
}

// Angle in degrees of a screen point around the wheel's centre. The rectangle's middle is used
// when there is one, so the pivot does not matter; otherwise the transform's position serves.
float SteeringWheel::PointerAngle(eng::Vec2 screen) const {
  Vec2 centre = transform()->position();
  if (auto* rt = gameObject()->GetComponent<ui::RectTransform>()) {
    media::Rect r = rt->rect();
    centre = ui::Apply(rt->localToScreen(), Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
  }
  Vec2 d = screen - centre;
  return std::atan2(d.y, d.x) * eng::math::kRad2Deg;
}

void SteeringWheel::OnPointerDown(const ui::PointerEventData& e) {
  // The first finger keeps the wheel; a second one is ignored until it lets go.
  if (held_) return;
  held_ = true;
  pointer_ = e.pointerId;
  // Only the starting angle is noted, so grabbing the rim anywhere does not make the wheel jump.
  lastPointerAngle_ = PointerAngle(e.position);
}

void SteeringWheel::OnDrag(const ui::PointerEventData& e) {
  if (!held_ || e.pointerId != pointer_) return;
  float a = PointerAngle(e.position);
  // Screen angles grow anticlockwise; turning the wheel clockwise steers right.
  angle_ = std::clamp(angle_ - WrapDeg(a - lastPointerAngle_), -maximumSteeringAngle, maximumSteeringAngle);
  // Kept even when the wheel is at its stop, so dragging back turns it at once instead of first
  // undoing the extra travel. A pointer going from 90 to 80 degrees adds 10 to the angle, which is
  // 0.05 of output at a maximum of 200.
  lastPointerAngle_ = a;
  Apply();
}

void SteeringWheel::OnPointerUp(const ui::PointerEventData& e) {
  // Another finger lifting must not release the wheel.
  if (e.pointerId != pointer_) return;
  held_ = false;
  pointer_ = -99;
}

void SteeringWheel::Update() {
  // At 350 degrees per second a full turn of 200 takes about 0.57 seconds to come back;
  // MoveTowards stops at 0 without passing it.
  if (!held_ && angle_ != 0.f) {
    // Real time: the wheel comes back even while the game is paused.
    angle_ = eng::math::MoveTowards(angle_, 0.f, wheelReleasedSpeed * eng::Time::unscaledDeltaTime());
    Apply();
  }
}

// The angle is positive to the right, while a positive z rotation turns anticlockwise, hence the
// minus.
void SteeringWheel::Apply() { transform()->setLocalEulerAngles({0, 0, -angle_}); }

void SteeringWheel::OnEnable() {
  if (std::find(Wheels().begin(), Wheels().end(), this) == Wheels().end()) Wheels().push_back(this);
}

void SteeringWheel::OnDisable() {
  held_ = false;
  pointer_ = -99;
  // Centred at once, since Update will not turn a disabled wheel back; shown again, it starts
  // straight.
  angle_ = 0;
  Apply();
  std::erase(Wheels(), this);
}

// ---- controller canvas ----

void MobileControls::Apply() {
  // Remembers which revision was applied; Update compares it with the current one and calls this
  // again only when they differ.
  seen_ = Settings::revision();
  const bool show = Settings::showOnScreenControls();
  const MobileController mc = Settings::mobileController();
  if (auto* g = arrows.get()) g->SetActive(show && mc == MobileController::TouchScreen);
  if (auto* g = wheel.get()) g->SetActive(show && mc == MobileController::SteeringWheel);
  if (auto* g = tiltHint.get()) g->SetActive(show && mc == MobileController::Gyro);
  if (auto* g = pedals.get()) g->SetActive(show);
}

void MobileControls::Start() {
  Apply();
  ApplyLayout();
}

void MobileControls::Update() {
  if (seen_ != Settings::revision()) Apply();
  // Checked each frame because the canvas width can change without any setting changing, as when
  // the screen turns.
  ApplyLayout();
}

void MobileControls::ApplyLayout() {
  eng::GameObject* dash = dashboard.get();
  auto* canvas = GetComponent<ui::Canvas>();
  if (!dash || !canvas) return;
  const float width = canvas->size().x;
  // Nothing is placed again while the width stays the same; the starting -1 lets the first call
  // through.
  if (width == laidOutWidth_) return;
  laidOutWidth_ = width;
  // The wheel (280), the dashboard (240) and the pedals (420) side by side,
  // with room between them; on a narrower (portrait) screen the dashboard
  // goes to the top left, under the pause button, off the car.
  auto* rt = dash->GetComponent<ui::RectTransform>();
  if (!rt) return;
  const eng::Vec2 size = rt->sizeDelta;
  // The three widths add up to 940, so 1100 leaves 160 for the gaps. The wide placing matches the
  // one BuildControllerCanvas gives; a width of 720 takes the corner instead.
  if (width >= 1100.f) rt->Place({0.5f, 0}, size, {0, 70}, {0.5f, 0.5f});
  else rt->Place({0, 1}, size, {12, -140}, {0, 1});
}

// ---- dashboard ----

void Dashboard::LateUpdate() {
  // An empty reference is looked up anew each frame and not stored, so the display follows a
  // change of the player's vehicle.
  Vehicle* v = vehicle.get();
  if (!v)
    if (auto* m = VehicleSceneManager::Instance()) v = m->activePlayerVehicle.get();
  // Reversing shows a positive speed; with no vehicle it reads 0.
  const float kmh = v ? std::fabs(v->speedKmh()) : 0.f;
  if (auto* g = speedText.get())
    if (auto* t = g->GetComponent<ui::Text>()) t->text = std::to_string(int(std::lround(kmh)));
  if (auto* g = gearText.get())
    if (auto* t = g->GetComponent<ui::Text>()) t->text = (v && v->gear() == Gear::Reverse) ? "R" : "D";
  // With a sweep of 240 and a maximum of 120 km/h the needle stands at 120 degrees for 0, at 0 for
  // 60 and at -120 for 120 or more. The lower bound of 1 prevents a division by zero.
  if (auto* g = needle.get())
    g->transform()->setLocalEulerAngles(
        {0, 0, needleSweep * 0.5f - needleSweep * std::clamp(kmh / std::max(1.f, needleMaxKmh), 0.f, 1.f)});
}

// ---- builder ----

namespace {

// The wheel: a light rim, hub and three spokes with a dark outline, so it
// reads against asphalt and sky alike, and a red mark at the top of the rim
// so its turn shows. Drawn once, edges smoothed.
std::shared_ptr<media::Sprite> WheelSprite() {
  // Kept for the life of the process, so later canvases share the same sprite.
  static std::shared_ptr<media::Sprite> s;
  if (s) return s;
  const int n = 256;
  auto tex = std::make_shared<media::Texture2D>(n, n, eng::Color::Clear());
  tex->name = "SteeringWheel";
  const float c = (n - 1) * 0.5f, px = 1.f / c;  // one pixel in units of the radius
  // Distance from a point to a spoke's centre line; clamping t keeps the nearest point on the
  // segment, which rounds the spoke's end.
  auto segment = [](float x, float y, float bx, float by) {  // from the centre to (bx, by)
    float t = std::clamp((x * bx + y * by) / (bx * bx + by * by), 0.f, 1.f);
    return std::hypot(x - bx * t, y - by * t);
  };
  const eng::Color light(0.94f, 0.95f, 0.96f, 0.95f), dark(0.07f, 0.08f, 0.1f, 0.92f), mark(0.86f, 0.16f, 0.14f, 1.f);
  const float outline = 0.04f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x - c) / c, dy = (y - c) / c;  // dy grows downwards
      float r = std::hypot(dx, dy);
      // The shapes are signed distances, negative inside. The rim runs from 0.74 to 0.97 of the
      // radius: 0.855 plus or minus 0.115.
      float ring = std::fabs(r - 0.855f) - 0.115f;
      float hub = r - 0.21f;
      float spokes = std::min({segment(dx, dy, -0.78f, 0.f), segment(dx, dy, 0.78f, 0.f), segment(dx, dy, 0.f, 0.78f)}) - 0.06f;
      // The smallest distance joins the shapes into one, so no outline is drawn where a spoke
      // meets the rim or hub.
      float d = std::min({ring, hub, spokes});  // < 0 inside
      // Coverage fades over one pixel: half on the edge itself, none from half a pixel outside.
      float cover = std::clamp(0.5f - d / px, 0.f, 1.f);
      if (cover <= 0) continue;
      eng::Color col = d < -outline ? light : dark;
      // Blend the outline's inner edge into the fill.
      float inner = std::clamp((-d - outline) / px + 0.5f, 0.f, 1.f);
      col = eng::Color(dark.r + (light.r - dark.r) * inner, dark.g + (light.g - dark.g) * inner,
                       dark.b + (light.b - dark.b) * inner, dark.a + (light.a - dark.a) * inner);
      // Rows grow downwards, so negative dy is the top; the ring test keeps the mark inside the
      // rim's outline.
      if (ring < -outline && dy < 0 && std::fabs(dx) < 0.12f) col = mark;
      col.a *= cover;
      tex->SetPixel(x, y, col);
    }
  tex->Apply();
  s = media::Sprite::Create(tex);
  return s;
}

// The anchor is a point of the parent, from {0, 0} at the bottom left to {1, 1} at the top right,
// and pos is measured from it.
eng::GameObject* Element(const std::string& name, eng::GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  eng::GameObject* g = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(g)->Place(anchor, size, pos, {0.5f, 0.5f});  // pos is the centre
  return g;
}

eng::GameObject* Label(eng::GameObject* parent, const std::string& text, int size) {
  eng::GameObject* g = eng::GameObject::Create("Text", parent);
  ui::RectTransform::Of(g)->Stretch();
  ui::Text::AddLabel(g, text, size);
  return g;
}

eng::GameObject* HoldButton(const std::string& name, eng::GameObject* parent, ControlKind kind, Vec2 anchor,
                            Vec2 size, Vec2 pos, const std::string& label, eng::Color color) {
  eng::GameObject* g = Element(name, parent, anchor, size, pos);
  g->AddComponent<ui::Image>()->color = color;
  g->AddComponent<ControlButton>()->kind = kind;
  Label(g, label, 30);
  return g;
}

}  // namespace

eng::GameObject* BuildControllerCanvas(eng::GameObject* parent, bool cameraButton) {
  eng::GameObject* root = eng::GameObject::Create("ControllerCanvas", parent);
  root->setLayer(5);
  ui::RectTransform::Of(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 5;
  canvas->keepBottomStripClear = true;  // the pedals, wheel and dashboard sit above the banner
  auto* controls = root->AddComponent<MobileControls>();
  const eng::Color dark(0.1f, 0.1f, 0.12f, 0.55f);

  // 420 wide and centred 220 from the right edge, so it ends 10 short of it. The buttons inside
  // are also placed from the bottom right corner, with gaps of 10 between them.
  eng::GameObject* pedals = Element("Pedals", root, {1, 0}, {420, 260}, {-220, 140});
  HoldButton("Gas", pedals, ControlKind::Gas, {1, 0}, {120, 190}, {-70, 105}, "GAS", eng::Color(0.1f, 0.45f, 0.15f, 0.7f));
  HoldButton("Brake", pedals, ControlKind::Brake, {1, 0}, {140, 120}, {-210, 70}, "BRAKE", eng::Color(0.55f, 0.1f, 0.1f, 0.7f));
  HoldButton("Handbrake", pedals, ControlKind::Handbrake, {1, 0}, {100, 70}, {-340, 45}, "P", dark);

  // The arrows, the wheel and the tilt hint share the bottom left corner; this works because Apply
  // shows at most one of them.
  eng::GameObject* arrows = Element("Arrows", root, {0, 0}, {360, 180}, {190, 110});
  HoldButton("Left", arrows, ControlKind::Left, {0, 0}, {150, 150}, {85, 85}, "<", dark);
  HoldButton("Right", arrows, ControlKind::Right, {0, 0}, {150, 150}, {265, 85}, ">", dark);

  // The area is what gets shown and hidden; the wheel inside it is what turns.
  eng::GameObject* wheelArea = Element("SteeringWheelArea", root, {0, 0}, {280, 280}, {180, 180});
  eng::GameObject* wheel = Element("SteeringWheel", wheelArea, {0.5f, 0.5f}, {260, 260}, {0, 0});
  auto* img = wheel->AddComponent<ui::Image>();
  img->sprite = WheelSprite();
  img->color = eng::Color::White();
  wheel->AddComponent<SteeringWheel>();

  eng::GameObject* tilt = Element("TiltHint", root, {0, 0}, {220, 60}, {150, 60});
  Label(tilt, "TILT TO STEER", 22);

  eng::GameObject* dash = Element("Dashboard", root, {0.5f, 0}, {240, 110}, {0, 70});
  dash->AddComponent<ui::Image>()->color = dark;
  eng::GameObject* speed = Element("Speed", dash, {0.5f, 0.5f}, {150, 70}, {-35, 8});
  ui::Text::AddLabel(speed, "0", 48, ui::TextAnchor::MiddleRight);
  eng::GameObject* unit = Element("Unit", dash, {0.5f, 0.5f}, {120, 30}, {-20, -38});
  ui::Text::AddLabel(unit, "km/h", 20);
  eng::GameObject* gear = Element("Gear", dash, {0.5f, 0.5f}, {60, 70}, {80, 8});
  ui::Text::AddLabel(gear, "D", 48, ui::TextAnchor::MiddleCenter, eng::Color::White(), ui::FontStyle::Bold);
  // The vehicle is left empty, so the board follows the scene's player vehicle; with no needle
  // set, that step is skipped.
  auto* board = dash->AddComponent<Dashboard>();
  board->speedText.reset(speed);
  board->gearText.reset(gear);

  if (cameraButton) {
    eng::GameObject* camButton = Element("ChangeCamera", root, {1, 1}, {110, 70}, {-65, -45});
    camButton->AddComponent<ui::Image>()->color = dark;
    // The camera is looked up at each click, so it may be created or replaced after the canvas.
    camButton->AddComponent<ui::Button>()->onClick.AddListener([] {
      if (VehicleCamera* c = VehicleCamera::Main()) c->ChangeCamera();
    });
    Label(camButton, "CAM", 24);
  }

  // Set before Apply and ApplyLayout, which skip empty references; calling both here gives the
  // right set without waiting for Start.
  controls->arrows.reset(arrows);
  controls->wheel.reset(wheelArea);
  controls->pedals.reset(pedals);
  controls->tiltHint.reset(tilt);
  controls->dashboard.reset(dash);
  controls->Apply();
  controls->ApplyLayout();
  return root;
}

}  // namespace car
