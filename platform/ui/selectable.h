// Interactive widgets: buttons, toggles and sliders. They tint their target
// graphic on hover and press and can be pressed by scripted input by object
// path (eng::IScriptable), through the same calls as the pointer.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace ui {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
};

class Selectable : public eng::Component, public IPointerHandler, public eng::IScriptable {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  eng::Ref<Graphic> targetGraphic;  // defaults to the Graphic on this object

  // Interactable and not disabled by a canvas group above.
  bool IsInteractable() const;
  State currentState() const;

  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void Awake() override;
  void LateUpdate() override;

 protected:
  void ApplyTint();
  bool hovered_ = false;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UIEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
  // Scripted press: clicks when active and interactable.
  bool ScriptClick() override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  UIEvent<Toggle&> onValueChanged;
  eng::Ref<Graphic> graphic;  // the checkmark, shown while on
  eng::Ref<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData&) override;
  bool ScriptClick() override;
  bool ScriptSetValue(float v) override;  // non-zero = on
  void Start() override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

class ToggleGroup : public eng::Component {
 public:
  bool allowSwitchOff = false;
  void NotifyToggleOn(Toggle* t);
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  bool AnyTogglesOn() const;

 private:
  std::vector<eng::Ref<Toggle>> toggles_;
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  UIEvent<Slider&> onValueChanged;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;
  eng::Ref<RectTransform> fillRect;    // stretched from the start to the value
  eng::Ref<RectTransform> handleRect;  // placed at the value

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  bool ScriptSetValue(float v) override;
  void Start() override;
  // Places the fill and handle rects for the current value.
  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  void SetFromPointer(eng::Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace ui
