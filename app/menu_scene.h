// The main menu scene "MainMenu": the garage with its showcase, the level,
// mode and track panels, settings, exit dialog and loading screens.
#pragma once
#include <string>

namespace app {

// Registers "MainMenu" with the scene manager at the given build index.
void RegisterMenuScene(int buildIndex = 4);

// Builds the scene's content into the scene being loaded (tests may call it
// from their own scene builder).
void BuildMenuScene();

// Object paths of the menu's buttons and sliders (for tests and the autopilot).
namespace menu_paths {
inline constexpr const char* kPlay = "MenuCanvas/GaragePanel/PlayButton";
inline constexpr const char* kPrevCar = "MenuCanvas/GaragePanel/PrevButton";
inline constexpr const char* kNextCar = "MenuCanvas/GaragePanel/NextButton";
inline constexpr const char* kBuy = "MenuCanvas/GaragePanel/BuyButton";
inline constexpr const char* kSelect = "MenuCanvas/GaragePanel/SelectButton";
inline constexpr const char* kRate = "MenuCanvas/GaragePanel/RateButton";
inline constexpr const char* kMoreApps = "MenuCanvas/GaragePanel/MoreAppsButton";
inline constexpr const char* kSettings = "MenuCanvas/TopBar/SettingsButton";
inline constexpr const char* kExit = "MenuCanvas/TopBar/ExitButton";
inline constexpr const char* kExitYes = "MenuCanvas/ExitPanel/Card/YesButton";
inline constexpr const char* kExitNo = "MenuCanvas/ExitPanel/Card/NoButton";
inline constexpr const char* kCarMode = "MenuCanvas/ModesPanel/CarMode";
inline constexpr const char* kTruckMode = "MenuCanvas/ModesPanel/TruckMode";
inline constexpr const char* kCityTrack = "MenuCanvas/TracksPanel/CityTrack";
inline constexpr const char* kHarbourTrack = "MenuCanvas/TracksPanel/HarbourTrack";
inline constexpr const char* kLevelsBack = "MenuCanvas/LevelSelectPanel/BackButton";
inline constexpr const char* kPrevPage = "MenuCanvas/LevelSelectPanel/PrevPage";
inline constexpr const char* kNextPage = "MenuCanvas/LevelSelectPanel/NextPage";
inline constexpr const char* kSettingsClose = "MenuCanvas/SettingsPanel/CloseButton";
inline constexpr const char* kSettingsCard = "MenuCanvas/SettingsPanel/SettingsScreen/Card";
inline constexpr const char* kSoundSlider = "MenuCanvas/SettingsPanel/SettingsScreen/Card/SoundSlider";
inline constexpr const char* kMusicSlider = "MenuCanvas/SettingsPanel/SettingsScreen/Card/MusicSlider";
inline constexpr const char* kSteerSlider = "MenuCanvas/SettingsPanel/SettingsScreen/Card/SteerSlider";
inline constexpr const char* kRecommended = "MenuCanvas/SettingsPanel/SettingsScreen/Card/RecommendedToggle";
inline constexpr const char* kGraphicsLow = "MenuCanvas/SettingsPanel/SettingsScreen/Card/GraphicsLow";
inline constexpr const char* kGraphicsMedium = "MenuCanvas/SettingsPanel/SettingsScreen/Card/GraphicsMedium";
inline constexpr const char* kGraphicsHigh = "MenuCanvas/SettingsPanel/SettingsScreen/Card/GraphicsHigh";
inline constexpr const char* kControlsWheel = "MenuCanvas/SettingsPanel/SettingsScreen/Card/ControlsChooser/Wheel";
inline constexpr const char* kControlsArrows = "MenuCanvas/SettingsPanel/SettingsScreen/Card/ControlsChooser/Arrows";
inline constexpr const char* kControlsTilt = "MenuCanvas/SettingsPanel/SettingsScreen/Card/ControlsChooser/Tilt";
// The card of a level (0-based index) in the level-select carousel.
std::string LevelButton(int level);
}  // namespace menu_paths

}  // namespace app
