// Turns its object about the vertical so that its -z face looks at the
// camera that draws the level (the parking signs over the targets).
#pragma once
#include "platform/engine/component.h"

class FaceCamera : public eng::Component {
 public:
  void LateUpdate() override;
};
