// Pointer events as UI handlers see them.
#pragma once
#include "platform/engine/math.h"

namespace eng {
class GameObject;
}

namespace ui {

struct PointerEventData {
  int pointerId = -1;               // -1 mouse, else the touch's finger id
  eng::Vec2 position{0, 0};         // screen pixels, origin bottom-left
  eng::Vec2 delta{0, 0};            // since the last event of this pointer
  eng::Vec2 pressPosition{0, 0};
  eng::GameObject* pointerPress = nullptr;  // object that took the press
  bool dragging = false;
};

// Implemented by components that react to the pointer. The event system
// sends an event to the first handler at or above the element that was hit.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual bool HandlesPointer() const { return true; }
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // Released over the element that was pressed.
  virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace ui
