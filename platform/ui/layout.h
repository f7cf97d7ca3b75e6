// The layout pass: every enabled root canvas flattened into its elements in
// draw order, with their screen matrices and canvas-group state. Drawing and
// hit testing both read it.
#pragma once
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace ui {

struct LaidOutElement {
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;  // may be null (a plain container)
  Text* text = nullptr;        // the graphic when it is a text
  Canvas* canvas = nullptr;    // root canvas
  glm::mat3 toScreen{1};       // element space -> screen pixels
  Rect rect;                   // element space
  GroupState group;
  int depth = 0;
};

struct Layout {
  std::vector<LaidOutElement> elements;  // draw order: first drawn first
  int screenWidth = 0, screenHeight = 0;
};

// Lays out every active element of every enabled root canvas. Applies
// aspect-ratio fitters and slider visuals on the way.
void BuildLayout(Layout& out);
void BuildLayout(Layout& out, const std::vector<Canvas*>& canvases);

}  // namespace ui
