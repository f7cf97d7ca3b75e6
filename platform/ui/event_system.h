// Routes the pointer (mouse or touches) to the topmost UI element under it:
// enter/exit, press, drag, release and click go to the first handler at or
// above the element hit. Elements under a canvas group that does not block
// raycasts let the pointer through. While the pointer is over the UI (or a
// touch that began on it is held) the game should leave that input alone:
// IsPointerOverUI() says so, and such touches are taken out of
// eng::Input::touches().
#pragma once
#include <map>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace ui {

struct RaycastHit {
  eng::GameObject* gameObject = nullptr;  // the graphic hit
  Graphic* graphic = nullptr;
};

class EventSystem : public eng::System {
 public:
  EventSystem();
  ~EventSystem() override;
  static EventSystem* current();

  // Any pointer (or the given one) over a raycast target of the UI, or holding
  // a press that began there.
  static bool IsPointerOverUI(int pointerId = -2);
  // Topmost raycast target at a screen point (null when none).
  RaycastHit Raycast(eng::Vec2 screen);
  const Layout& layout() const { return layout_; }
  void RefreshLayout();

  // Pointer injection (the frame loop feeds these from eng::Input; tests may
  // call them directly). Return whether the UI took the event.
  bool PointerDown(int id, eng::Vec2 screen);
  void PointerMove(int id, eng::Vec2 screen);
  bool PointerUp(int id, eng::Vec2 screen);
  void PointerCancel(int id);

  // Frame hook: reads eng::Input's mouse and touches.
  void PreFrame() override;
  // Forget the pointers (scene changes; objects they point at are going).
  void SceneUnloading(eng::Scene&) override;
  bool enabled = true;

 private:
  struct PointerState {
    PointerEventData data;
    eng::Ref<eng::GameObject> hovered;  // handler object under the pointer
    eng::Ref<eng::GameObject> pressed;  // handler object that took the press
    bool overUI = false;
    bool down = false;
    bool capturedByUI = false;
  };
  IPointerHandler* HandlerAt(eng::GameObject* hit, eng::GameObject** owner);
  void UpdateHover(PointerState& p, eng::Vec2 screen);
  Layout layout_;
  uint64_t layoutFrame_ = ~0ull;
  std::map<int, PointerState> pointers_;
  bool mouseWasDown_ = false;
  bool mouseSeen_ = false;
  eng::Vec2 lastMousePos_{0};
};

EventSystem* Install(eng::Engine& engine);

}  // namespace ui
