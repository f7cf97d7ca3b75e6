// Rectangles of UI elements: anchors in the parent's rectangle, a pivot, a
// size and offsets, in the canvas's reference units (y up, origin at the
// parent's bottom-left). The object's Transform adds scale and a rotation
// about Z around the pivot (a steering wheel turns this way).
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/media/texture.h"

namespace ui {

using eng::Vec2;
using media::Rect;

class Canvas;

class RectTransform : public eng::Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Offsets of the corners from the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();
  // Anchors and pivot at one point of the parent, with a size and a position.
  void Place(Vec2 anchor, Vec2 size, Vec2 position = {0, 0}, Vec2 pivot = {-1, -1});
  void SetSizeWithCurrentAnchors(int axis, float size);  // 0 = x, 1 = y

  // Rectangle in the element's own space (pivot at the origin), from the
  // parent's rectangle (or the canvas size for the canvas itself).
  Rect rect() const;
  Rect RectInParent(const Rect& parentRect) const;
  // Element space -> canvas space (reference units) and -> screen pixels.
  glm::mat3 localToCanvas() const;
  glm::mat3 localToScreen() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;
  // Axis-aligned bounds of the corners in screen pixels.
  Rect screenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;

  RectTransform* parentRect() const;
  Canvas* canvas() const;  // the root canvas above (or on) this element

  static RectTransform* Of(eng::GameObject* go);  // adds one when missing
};

// Matrices for the 2-D layout: translation, rotation (degrees), scale.
glm::mat3 Translate2D(Vec2 t);
glm::mat3 Rotate2D(float degrees);
glm::mat3 Scale2D(Vec2 s);
Vec2 Apply(const glm::mat3& m, Vec2 p);

}  // namespace ui
