// The top view's focus and the off-screen target arrow.
#include "game/TargetGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameManager.h"
#include "game/ObjectivesHandler.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/render/components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

using eng::Vec2;
using eng::Vec3;

// Corners are given as fractions of the rectangle, so the arrow stretches with it. The shaft runs
// to 0.46 while the head starts at 0.45, and this small overlap leaves no gap between them.
void EdgeArrow::BuildIn(ui::Mesh2D& out, const ui::Rect& r) const {
  const ui::Color c = color * tint;
  auto v = [&](float fx, float fy) { return ui::UIVertex{{r.x + fx * r.width, r.y + fy * r.height}, {0, 0}, c}; };
  // Head: the right half; shaft: the left half, a third of the height.
  out.AddTriangle(v(0.45f, 0.f), v(1.f, 0.5f), v(0.45f, 1.f));
  out.AddTriangle(v(0.f, 0.34f), v(0.46f, 0.34f), v(0.46f, 0.66f));
  out.AddTriangle(v(0.f, 0.34f), v(0.46f, 0.66f), v(0.f, 0.66f));
}

// Follows a ray from the centre of the safe area towards the target and stops at the first side it
// meets. When it returns false, at and degrees are left untouched.
bool TargetGuide::EdgePoint(const Vec3& s, Vec2 screen, const ui::Rect& safe, float inset, Vec2& at, float& degrees) {
  const float ix = inset * screen.x, iy = inset * screen.y;
  const bool inFront = s.z > 0;
  if (inFront && s.x >= ix && s.x <= screen.x - ix && s.y >= iy && s.y <= screen.y - iy) return false;
  const Vec2 c{safe.x + safe.width * 0.5f, safe.y + safe.height * 0.5f};
  Vec2 d = Vec2(s.x, s.y) - c;
  if (!inFront) d = -d;  // behind the camera the projection comes out mirrored
  // A target that projects onto the centre itself gives no direction to normalize, so the arrow
  // points straight down.
  if (glm::length(d) < 1e-3f) d = {0, -1};
  d = glm::normalize(d);
  // Each side the ray heads for gives a distance, and the smallest wins. With a safe area 840 by
  // 300 and d = (0.8, 0.6), the right side is 420 / 0.8 = 525 away and the top 150 / 0.6 = 250, so
  // the arrow stops at the top, 200 right of the centre and 150 above it. A component near zero is
  // skipped, which avoids dividing by it.
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (safe.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (safe.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (safe.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (safe.y - c.y) / d.y);
  at = c + d * std::max(0.f, t);
  degrees = std::atan2(d.y, d.x) * eng::math::kRad2Deg;
  return true;
}

void TargetGuide::Hide() {
  showing_ = false;
  if (marker && marker->gameObject()->activeSelf()) marker->gameObject()->SetActive(false);
}

void TargetGuide::LateUpdate() {
  ObjectivesHandler* oh = ObjectivesHandler::Instance();
  GameManager* gm = GameManager::Instance();
  Objective* o = oh ? oh->CurrentObjective() : nullptr;
  eng::GameObject* point = o ? o->ParkingPoint.get() : nullptr;
  car::VehicleCamera* view = car::VehicleCamera::Main();
  if (!point || !point->activeInHierarchy() || !GameManager::isGameStart || (gm && gm->Over)) {
    if (view) view->ClearFocus();
    Hide();
    return;
  }
  target_ = point->transform()->position();
  // The focus is set before the marker is looked at, so the view frames the target even when no
  // arrow is needed or can be drawn.
  if (view) view->SetFocus(target_, 3.5f);

  render::Camera* cam = render::Camera::main();
  ui::RectTransform* rt = marker.get();
  ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!cam || !rt || !canvas) return Hide();
  const Vec2 screen{float(ui::Screen::width()), float(ui::Screen::height())};
  // Above the pedals, and always above the banner's strip whatever its size.
  const float bottom = std::max(marginBottom * screen.y, ui::Canvas::BottomStripPixels() + 48.f * canvas->scaleFactor());
  // On a screen 1000 pixels high with bottom at 270, the default top margin leaves a height of 780
  // - 270 = 510. The lower limit of one pixel keeps the area from turning inside out when the
  // strip is very tall.
  const ui::Rect safe{marginX * screen.x, bottom, screen.x * (1 - 2 * marginX),
                      std::max(1.f, screen.y * (1 - marginTop) - bottom)};
  Vec2 at;
  float deg = 0;
  if (!EdgePoint(cam->WorldToScreenPoint(target_, int(screen.x), int(screen.y)), screen, safe, edgeInset, at, deg))
    return Hide();
  showing_ = true;
  angle_ = deg;
  if (!rt->gameObject()->activeSelf()) rt->gameObject()->SetActive(true);
  const float scale = std::max(1e-3f, canvas->scaleFactor());
  // EdgePoint answers in screen pixels, but the anchored position is in canvas units: 600 pixels
  // at a scale factor of 2 become 300.
  rt->anchoredPosition = at / scale;
  if (pointer) pointer->transform()->setLocalEulerAngles({0, 0, deg});
  if (distance) {
    Vec3 from = cam->transform()->position();
    if (auto* v = car::VehicleCamera::Main(); v && v->target) from = v->target->transform()->position();
    // Height is left out, so a target 3 m across and 4 m ahead reads "5 m" even on a ramp. The
    // distance is taken from the followed vehicle, or from the camera when there is none.
    const Vec3 d = target_ - from;
    char text[24];
    std::snprintf(text, sizeof text, "%.0f m", std::sqrt(d.x * d.x + d.z * d.z));
    if (distance->text != text) distance->text = text;
    // On the inner side of the arrow, away from the edge it points at.
    if (auto* lt = distance->rectTransform()) {
      const float r = deg * eng::math::kDeg2Rad;
      // At 0 degrees the label sits 52 units to the left of the marker's middle; at 90 degrees it
      // sits 52 units below.
      lt->anchoredPosition = Vec2(-std::cos(r), -std::sin(r)) * 52.f;
    }
  }
}
