// Guides the player to the current parking target: the top view frames the
// target together with the vehicle, and an arrow at the edge of the screen
// points to the target while it is off screen (hidden while it is on
// screen), with the distance under it. The arrow keeps to a safe area of
// the screen, clear of the HUD at the top and of the banner strip and the
// pedals at the bottom.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

// An arrow pointing along the element's +x, filling its rectangle.
class EdgeArrow : public ui::Graphic {
 public:
  void BuildIn(ui::Mesh2D& out, const ui::Rect& rect) const override;
};

class TargetGuide : public eng::Component {
 public:
  // The marker at the edge (anchored at its canvas's bottom-left, pivot in
  // the middle), the arrow in it that turns to the target, and the distance
  // label in it (optional), which stays upright on the inner side.
  eng::Ref<ui::RectTransform> marker;
  eng::Ref<ui::RectTransform> pointer;
  eng::Ref<ui::Text> distance;
  // Shares of the screen the arrow keeps clear of.
  float marginX = 0.08f;
  float marginTop = 0.22f;
  float marginBottom = 0.27f;
  // A target this close to the screen's edge (share of the screen) counts
  // as off screen.
  float edgeInset = 0.03f;

  bool showing() const { return showing_; }
  float angle() const { return angle_; }  // degrees, counter-clockwise from the screen's right
  eng::Vec3 target() const { return target_; }

  // Where the arrow goes for a target seen at `screenPoint` (pixels from
  // the bottom-left, z = depth in front of the camera) on a screen of size
  // `screen`, kept inside `safe` (pixels): false when the target is on
  // screen and needs no arrow.
  static bool EdgePoint(const eng::Vec3& screenPoint, eng::Vec2 screen, const ui::Rect& safe, float edgeInset,
                        eng::Vec2& at, float& degrees);

  void LateUpdate() override;

 private:
  void Hide();
  bool showing_ = false;
  float angle_ = 0;
  eng::Vec3 target_{0, 0, 0};
};
