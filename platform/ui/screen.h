// The screen the UI lays out against: the window's drawable size in pixels
// (set by the window each frame), 1280x720 when headless unless a test sets it.
#pragma once

namespace ui {

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
  static float dpi();
};

}  // namespace ui
