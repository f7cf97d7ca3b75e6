// Keeps a canvas's whole reference layout on screen at any window shape: a
// screen narrower than the layout scales by its width, a wider one by its
// height, so the spare room goes to the margins and nothing is cut off.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ui {
class Canvas;
}

namespace menu::widgets {

class CanvasFit : public eng::Component {
 public:
  void Awake() override { Apply(); }
  // The window can be resized or turned at any time.
  void Update() override { Apply(); }
  void Apply();
  // 0 (match width) or 1 (match height) for a screen and a reference size.
  static float MatchFor(eng::Vec2 screen, eng::Vec2 reference);
};

}  // namespace menu::widgets
