/*
 * Answers the back key through its button; while that exists, the action is not tried.
 */
#include "platform/ui/back_action.h"

namespace ui {

void BackAction::OnEnable() {
  eng::BackKey::Register(this, layer, [this] { return Back(); });
}

bool BackAction::Back() {
  if (Button* b = button.get()) {
    if (b->ScriptClick()) return true;
  } else if (action) {
    action();
    return true;
  }
  return modal;
}

}  // namespace ui
