// The menu's UI builders.
#include "menu/MenuWidgets.h"

#include <cmath>

#include "menu/CanvasFit.h"

namespace menu::widgets {

// With anchor {0, 0.5} and pos {100, 0}, the centre lies 100 units to the right of the middle of
// the parent's left edge.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  // Positions are of the element's centre, whatever the anchor.
  ui::RectTransform::Of(go)->Place(anchor, size, pos, {0.5f, 0.5f});
  go->setLayer(kUiLayer);
  return go;
}

// Has no size of its own: it stretches over the parent and so follows the parent's size.
GameObject* Fill(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, parent);
  ui::RectTransform::Of(go)->Stretch();
  go->setLayer(kUiLayer);
  return go;
}

// Pass false for raycast on decorative parts, so that they do not catch presses meant for the
// widget.
ui::Image* AddImage(GameObject* go, Color c, bool raycast) {
  auto* i = go->AddComponent<ui::Image>();
  i->color = c;
  i->raycastTarget = raycast;
  return i;
}

// Puts the text on a child that fills the parent, whereas Label creates an element with its own
// place and size.
ui::Text* AddLabel(GameObject* parent, const std::string& text, int size, ui::TextAnchor align, Color c,
                   ui::FontStyle style) {
  GameObject* go = Fill("Text", parent);
  return ui::Text::AddLabel(go, text, size, align, c, style);
}

ui::Text* Label(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                const std::string& text, int fontSize, ui::TextAnchor align, Color c, ui::FontStyle style) {
  GameObject* go = Element(name, parent, anchor, size, pos);
  return ui::Text::AddLabel(go, text, fontSize, align, c, style);
}

namespace {

// Relative luminance of a colour (sRGB decoded).
float Luminance(Color c) {
  // Undoes the sRGB curve for one channel, with a straight piece near black and a power curve
  // above it: 0.5 becomes about 0.21.
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  // The weights add up to 1, so black gives 0 and white gives 1. Pure green gives 0.7152 and gets
  // the dark text in LabelColorOn; pure red gives 0.2126 and gets the other.
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

Color LabelColorOn(Color face) {
  // White on a bright face (the amber buy button) is hard to read; dark
  // text keeps well over 3:1 there.
  return Luminance(face) > 0.4f ? palette::kDarkText : palette::kText;
}

ui::Button* MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                       const std::string& label, Color color, int fontSize, std::function<void()> onClick) {
  GameObject* go = Element(name, parent, anchor, size, pos);
  // A darker rim under the face gives the buttons some depth.
  GameObject* rim = Element("Rim", go, {0.5f, 0.5f}, size + Vec2(6, 6), {0, -3});
  // The rim is 6 units larger both ways but moved by 3 in height, so it shows 3 units at the left
  // and right and all 6 spare units of height along one edge. Alpha is kept, so a translucent
  // button has an equally translucent rim.
  AddImage(rim, Color(color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, color.a), false);
  auto* face = AddImage(Fill("Face", go), color);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = face;
  if (!label.empty()) AddLabel(go, label, fontSize, ui::TextAnchor::MiddleCenter, LabelColorOn(color), ui::FontStyle::Bold);
  // An empty function is not added, since calling an empty std::function throws.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

// The fill and the handle each sit in a stretched area of their own, and the slider is given both
// rects to move. The caller gets a slider resting at min and sets the real value itself.
ui::Slider* MakeSlider(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos, float min,
                       float max, Color fillColor) {
  GameObject* go = Element(name, parent, anchor, size, pos);
  AddImage(go, Color(0.2f, 0.22f, 0.28f, 1));
  GameObject* fillArea = Fill("Fill Area", go);
  GameObject* fill = Fill("Fill", fillArea);
  AddImage(fill, fillColor, false);
  GameObject* handleArea = Fill("Handle Slide Area", go);
  // The handle is a square 12 units larger than the bar's height: a bar 20 high gets a 32 by 32
  // handle.
  GameObject* handle = Element("Handle", handleArea, {0, 0.5f}, {size.y + 12, size.y + 12}, {0, 0});
  auto* handleImage = AddImage(handle, Color::White());
  auto* s = go->AddComponent<ui::Slider>();
  s->fillRect = ui::RectTransform::Of(fill);
  s->handleRect = ui::RectTransform::Of(handle);
  s->targetGraphic = handleImage;
  s->setMinValue(min);
  s->setMaxValue(max);
  // Set after the range and without notifying, so building the slider does not count as a change
  // of value.
  s->SetValueWithoutNotify(min);
  return s;
}

ui::Toggle* MakeToggle(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, const std::string& label) {
  GameObject* go = Element(name, parent, anchor, {36, 36}, pos);
  AddImage(go, Color(0.9f, 0.9f, 0.92f, 1));
  GameObject* check = Element("Checkmark", go, {0.5f, 0.5f}, {24, 24});
  auto* checkImage = AddImage(check, palette::kGreen, false);
  auto* t = go->AddComponent<ui::Toggle>();
  // The checkmark is the graphic that shows the toggle's state; the box behind it stays visible.
  t->graphic = checkImage;
  // The label is 360 wide and centred 190 from the box's right edge, so its text starts 190 - 180
  // = 10 units beside the box. A change of width needs a new offset.
  Label("Label", go, {1, 0.5f}, {360, 36}, {190, 0}, label, 22, ui::TextAnchor::MiddleLeft);
  return t;
}

// Returns the fill, not the background, so the caller can move the bar later with setFillAmount. A
// value of 0.25 covers the left quarter. Neither image takes raycasts.
ui::Image* MakeBar(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos, float value,
                   Color color) {
  GameObject* go = Element(name, parent, anchor, size, pos);
  AddImage(go, Color(0.18f, 0.2f, 0.26f, 1), false);
  GameObject* fill = Fill("Fill", go);
  auto* img = AddImage(fill, color, false);
  img->type = ui::ImageType::Filled;
  img->fillMethod = ui::FillMethod::Horizontal;
  img->fillOrigin = int(ui::FillOrigin::Left);
  img->setFillAmount(value);
  return img;
}

ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->setLayer(kUiLayer);
  auto* c = go->AddComponent<ui::Canvas>();
  // Sizes and positions given to the builders are in units of this 1280 by 720 layout.
  c->referenceResolution = {1280, 720};
  c->sortingOrder = sortingOrder;
  c->keepBottomStripClear = true;
  go->AddComponent<CanvasFit>();
  return c;
}

}  // namespace menu::widgets
