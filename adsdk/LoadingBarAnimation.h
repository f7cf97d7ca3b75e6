// The splash's loading bar: the fill runs at the animator's "Barspeed", which
// the splash controller sets (0.2 fills it in 25 seconds), in game time.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class LoadingBarAnimation : public eng::Component {
 public:
  eng::Ref<ui::Image> fill;
  void Update() override;
};
