// Buttons, toggles and sliders: state, tint and their listener lists.
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace ui {

// ---- selectable ----

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

// The order sets the priority: disabled hides a press, and a press hides the hover that usually
// comes with it.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic.reset(gameObject()->GetComponent<Graphic>());
}

void Selectable::ApplyTint() {
  if (!targetGraphic || transition != Transition::ColorTint) return;
  switch (currentState()) {
    case State::Normal: targetGraphic->tint = colors.normalColor; break;
    case State::Highlighted: targetGraphic->tint = colors.highlightedColor; break;
    case State::Pressed: targetGraphic->tint = colors.pressedColor; break;
    case State::Disabled: targetGraphic->tint = colors.disabledColor; break;
  }
}

// Interactability can change through the flag or a canvas group without a pointer event, so the
// tint is worked out again each frame.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}
void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
  ApplyTint();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  // Cleared without checking IsInteractable, so a widget disabled during a press does not stay
  // pressed.
  pressed_ = false;
  ApplyTint();
}

// ---- button ----

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

// Returns whether the click was delivered, so a script can tell a blocked button from a pressed
// one.
bool Button::ScriptClick() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

// ---- toggle ----

void Toggle::Start() {
  // Set returns early when the state is unchanged, so the checkmark's initial alpha has to be set
  // here.
  if (graphic) graphic->color.a = isOn_ ? 1.f : 0.f;
  if (group) group->Register(this);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (graphic) graphic->color.a = on ? 1.f : 0.f;
  // The group switches the other toggles off before this toggle's own listeners run, so they
  // already see the group settled.
  if (on && group) group->NotifyToggleOn(this);
  if (notify) onValueChanged.Invoke(*this);
}

// The guard sits here and not in Set, so the group can still switch a toggle off through
// SetIsOnWithoutNotify.
void Toggle::setIsOn(bool on) {
  // The toggle that is on in a group that may not be empty stays on.
  if (!on && group && !group->allowSwitchOff && isOn_) return;
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable() && isActiveAndEnabled()) setIsOn(!isOn_);
}

bool Toggle::ScriptClick() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  setIsOn(!isOn_);
  return true;
}

bool Toggle::ScriptSetValue(float v) {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  setIsOn(v != 0.f);
  return true;
}

// Drops references to destroyed toggles first. The search prevents duplicates, as both Start and
// NotifyToggleOn register the same toggle.
void ToggleGroup::Register(Toggle* t) {
  std::erase_if(toggles_, [](const eng::Ref<Toggle>& r) { return !r; });
  if (std::find(toggles_.begin(), toggles_.end(), eng::Ref<Toggle>(t)) == toggles_.end()) toggles_.emplace_back(t);
}
void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const eng::Ref<Toggle>& r) { return !r || r.get() == t; });
}
void ToggleGroup::NotifyToggleOn(Toggle* on) {
  Register(on);
  // Iterates over a copy because listeners invoked below may register or unregister toggles and
  // change toggles_.
  auto list = toggles_;
  for (auto& ref : list)
    if (Toggle* t = ref.get(); t && t != on && t->isOn()) {
      // setIsOn(false) would be refused while allowSwitchOff is false, so the state is changed
      // silently and the listeners are invoked by hand.
      t->SetIsOnWithoutNotify(false);
      t->onValueChanged.Invoke(*t);
    }
}
bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const eng::Ref<Toggle>& t) { return t && t->isOn(); });
}

// ---- slider ----

void Slider::setMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::setMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

void Slider::Set(float v, bool notify) {
  // NaN and infinities are dropped, leaving the current value in place.
  if (!std::isfinite(v)) return;
  // The limits may be given in reverse, but std::clamp requires the lower one first.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    // The same value can sit at another fraction after a range change, so the rects are refreshed
    // even without a notification.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(*this);
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (max_ == min_) return 0.f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}
void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f)); }

void Slider::Start() { UpdateVisuals(); }

// Moves the anchors on the slider's axis and leaves the other axis alone. At t 0.3 a reversed
// slider fills from 0.7 to 1 with the handle at 0.7; otherwise the fill runs from 0 to 0.3 with
// the handle at 0.3.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int ax = horizontal ? 0 : 1;
  if (fillRect) {
    fillRect->anchorMin[ax] = reversed ? 1 - t : 0;
    fillRect->anchorMax[ax] = reversed ? 1 : t;
  }
  if (handleRect) {
    float p = reversed ? 1 - t : t;
    handleRect->anchorMin[ax] = handleRect->anchorMax[ax] = p;
  }
}

void Slider::SetFromPointer(eng::Vec2 screen) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // Measure along the handle's travel when there is a handle area, else along the slider.
  RectTransform* area = handleRect && handleRect->parentRect() ? handleRect->parentRect()
                        : fillRect && fillRect->parentRect()   ? fillRect->parentRect()
                                                               : rt;
  Vec2 local;
  if (!area->ScreenPointToLocal(screen, local)) return;
  Rect r = area->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float span = horizontal ? r.width : r.height;
  if (span <= 0) return;
  // Local coordinates start at the pivot, so the rectangle's edge is subtracted: with width 200
  // and r.x -100, local.x 50 gives 150 / 200 = 0.75, or 0.25 once reversed.
  float t = horizontal ? (local.x - r.x) / span : (local.y - r.y) / span;
  t = std::clamp(t, 0.f, 1.f);
  if (reversed) t = 1 - t;
  setNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base call records the press and updates the tint; the value then jumps to the pointer
  // without waiting for a drag.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

// True means the value was accepted for setting, even if clamping leaves the slider where it was.
bool Slider::ScriptSetValue(float v) {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  setValue(v);
  return true;
}

}  // namespace ui
