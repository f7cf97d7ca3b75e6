// Keeps a screen's controls out of the strip along the bottom edge that the
// bottom banner may take: the element's bottom edge is raised by the strip's
// height (in its canvas's units) plus a margin, whenever the screen or the
// strip changes. Put it on a stretched panel that holds the controls.
#pragma once
#include <functional>

#include "platform/engine/component.h"

namespace ui {

class SafeArea : public eng::Component {
 public:
  float margin = 8.f;  // canvas units between the strip and the controls

  // The strip's height in screen pixels, asked every frame (the ad layer
  // answers; nothing set means no strip).
  static void SetBottomReserve(std::function<float()> pixels);
  static float BottomReservePixels();
  // The bottom inset applied, in canvas units.
  float inset() const { return inset_; }

  void Apply();
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float base_ = 0, inset_ = -1;
  bool haveBase_ = false;
};

}  // namespace ui
