// Choosing the canvas's match from the screen's shape.
#include "menu/CanvasFit.h"

#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace menu::widgets {

float CanvasFit::MatchFor(eng::Vec2 screen, eng::Vec2 reference) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 0.5f;
  return screen.x / screen.y < reference.x / reference.y ? 0.f : 1.f;
}

void CanvasFit::Apply() {
  if (auto* c = GetComponent<ui::Canvas>())
    c->matchWidthOrHeight =
        MatchFor({float(ui::Screen::width()), float(ui::Screen::height())}, c->referenceResolution);
}

}  // namespace menu::widgets
