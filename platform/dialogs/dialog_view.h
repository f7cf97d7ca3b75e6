// Draws the topmost native dialog over the game: a dimmed screen, a card with
// the title and message, and the two buttons, on a canvas above every other
// one (the ad overlay included), on an object that survives scene loads.
// It also answers the back key. Built when the first dialog opens.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ui {
class Text;
}

namespace dialogs {

class DialogView : public eng::Component {
 public:
  static constexpr int kSortingOrder = 32500;

  // Brings the view in line with the open dialogs (made on first need while
  // an engine runs).
  static void Refresh();
  static DialogView* instance();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Sync();
  eng::Ref<eng::GameObject> dialog_;
  eng::Ref<ui::Text> title_, message_, ok_, cancel_;
};

}  // namespace dialogs
