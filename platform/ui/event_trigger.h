// Pointer callbacks on any element: press, drag and release with the
// pointer's position (on-screen pedals and the steering wheel use these).
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/event.h"
#include "platform/ui/pointer.h"

namespace ui {

class EventTrigger : public eng::Component, public IPointerHandler {
 public:
  UIEvent<const PointerEventData&> onPointerDown;
  UIEvent<const PointerEventData&> onDrag;
  UIEvent<const PointerEventData&> onPointerUp;
  UIEvent<const PointerEventData&> onPointerEnter;
  UIEvent<const PointerEventData&> onPointerExit;
  UIEvent<const PointerEventData&> onPointerClick;

  void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
  void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnPointerEnter(const PointerEventData& e) override { onPointerEnter.Invoke(e); }
  void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
  void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
};

}  // namespace ui
