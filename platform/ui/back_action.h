// The back key on a window or screen that answers it with one of its own
// buttons or one action: while the object is active, Back presses `button`
// (when it is shown and can be pressed) or runs `action`. A modal window
// takes the key even while it offers no way out, so nothing under it acts.
#pragma once
#include <functional>

#include "platform/engine/back_key.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/selectable.h"

namespace ui {

class BackAction : public eng::Component {
 public:
  eng::Ref<Button> button;
  std::function<void()> action;  // when there is no button to press
  int layer = eng::back_layer::kPanel;
  bool modal = true;

  // Registered on enabling, so the window shown last answers first.
  void OnEnable() override;
  // Presses the button or runs the action; whether the key is taken.
  bool Back();
};

}  // namespace ui
