// Builders of the settings screen and of the control-scheme chooser, for the
// main menu and for the level scene (the one-time in-level chooser).
#pragma once
#include "platform/engine/gameobject.h"
#include "platform/engine/math.h"

class Controls;
class MainMenuHandler;
class Settings;

namespace menu {

// Volume sliders hold attenuations in decibels; the steering slider a factor.
constexpr float kVolumeMin = -40.f;
constexpr float kVolumeMax = 0.f;
constexpr float kSteerMin = 0.2f;
constexpr float kSteerMax = 2.0f;

// The settings screen "SettingsScreen" filling `panel`: sound and music
// sliders ("SoundSlider", "MusicSlider"), steering sensitivity
// ("SteerSlider"), the recommended preset ("RecommendedToggle"), the graphics
// buttons ("GraphicsLow", "GraphicsMedium", "GraphicsHigh") and the main
// menu's control-scheme chooser ("ControlsChooser"). With a main-menu handler
// the volume sliders also drive its mixers.
Settings* BuildSettingsScreen(eng::GameObject* panel, bool isMainMenu, MainMenuHandler* menu = nullptr);

// A control-scheme chooser "ControlsChooser" with the buttons "Wheel",
// "Arrows" and "Tilt" (each with its "Selected" highlight) at `pos` from the
// centre of `parent`. The in-level one (isMainMenu false) is a framed popup
// that closes once a scheme is picked and never comes back after that.
Controls* BuildControlsChooser(eng::GameObject* parent, bool isMainMenu, eng::Vec2 pos = {0, 0});

}  // namespace menu
