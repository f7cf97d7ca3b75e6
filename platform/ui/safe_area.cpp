/*
 * Compares the reserved strip, converted from pixels to canvas units, with the inset last applied,
 * and moves the panel's lower offset when they differ. The first Apply that finds a RectTransform
 * records the original offset; later insets are added to that base, so they do not pile up. One
 * static callback supplies the strip to all instances.
 */
#include "platform/ui/safe_area.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace ui {
namespace {
std::function<float()>& Reserve() {
  static std::function<float()> fn;
  return fn;
}
}  // namespace

void SafeArea::SetBottomReserve(std::function<float()> pixels) { Reserve() = std::move(pixels); }

float SafeArea::BottomReservePixels() { return Reserve() ? std::max(0.f, Reserve()()) : 0.f; }

void SafeArea::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  if (!haveBase_) {
    base_ = rt->offsetMin().y;
    haveBase_ = true;
  }
  Canvas* c = rt->canvas();
  const float scale = c ? std::max(1e-3f, c->scaleFactor()) : 1.f;
  const float px = BottomReservePixels();
  const float inset = px > 0 ? px / scale + margin : 0.f;
  // inset_ starts at -1, so a first inset of 0 still counts as a change.
  if (std::fabs(inset - inset_) < 0.01f) return;
  inset_ = inset;
  Vec2 o = rt->offsetMin();
  rt->setOffsetMin({o.x, base_ + inset});
}

void SafeArea::OnEnable() { Apply(); }

void SafeArea::LateUpdate() { Apply(); }

}  // namespace ui
