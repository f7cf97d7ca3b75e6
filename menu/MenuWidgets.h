// Small builders for the menu's UI: elements placed in their parent, panels,
// labels, buttons, sliders, toggles and rating bars, in one look. The scene
// builders of the menu and the settings screen use them.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/gameobject.h"
#include "platform/ui/ui.h"

namespace menu::widgets {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

constexpr int kUiLayer = 5;

namespace palette {
constexpr Color kPanel(0.07f, 0.09f, 0.13f, 0.88f);
constexpr Color kPanelLight(0.14f, 0.17f, 0.24f, 0.95f);
constexpr Color kAccent(1.0f, 0.72f, 0.1f, 1);
constexpr Color kGreen(0.18f, 0.72f, 0.32f, 1);
constexpr Color kBlue(0.16f, 0.45f, 0.85f, 1);
constexpr Color kRed(0.86f, 0.2f, 0.2f, 1);
constexpr Color kGrey(0.3f, 0.33f, 0.4f, 1);
constexpr Color kText(0.96f, 0.96f, 0.98f, 1);
constexpr Color kDimText(0.7f, 0.74f, 0.8f, 1);
constexpr Color kDarkText(0.12f, 0.1f, 0.06f, 1);
}  // namespace palette

// An element at one anchor point of the parent, with a size and the offset
// of its centre from that point.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos = {0, 0});
// An element filling the parent.
GameObject* Fill(const std::string& name, GameObject* parent);
ui::Image* AddImage(GameObject* go, Color c, bool raycast = true);
// A text child filling `parent`.
ui::Text* AddLabel(GameObject* parent, const std::string& text, int size,
                   ui::TextAnchor align = ui::TextAnchor::MiddleCenter, Color c = palette::kText,
                   ui::FontStyle style = ui::FontStyle::Normal);
// A label element of its own.
ui::Text* Label(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                const std::string& text, int fontSize, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                Color c = palette::kText, ui::FontStyle style = ui::FontStyle::Normal);
// The label colour that reads well on a button face of this colour.
Color LabelColorOn(Color face);
// A coloured button with a centred label.
ui::Button* MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                       const std::string& label, Color color, int fontSize = 24,
                       std::function<void()> onClick = nullptr);
// A horizontal slider with a track, fill and handle.
ui::Slider* MakeSlider(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos, float min,
                       float max, Color fill = palette::kAccent);
// A check box with its label to the right.
ui::Toggle* MakeToggle(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, const std::string& label);
// A rating bar: a track with a horizontally filled image (0..1).
ui::Image* MakeBar(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos, float value,
                   Color color);
// A full-screen canvas root at the reference resolution 1280x720, scaled so
// that all of it stays on screen whatever the window's shape.
ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0);

}  // namespace menu::widgets
