// Object paths of the level screens' buttons: the level scene builds them
// under these names, the autopilot and the tests press them.
#pragma once

namespace game::level_paths {
inline constexpr const char* kStart = "LevelCanvas/MissionPanel/StartButton";
inline constexpr const char* kPause = "LevelCanvas/GamePlayPanel/PauseButton";
inline constexpr const char* kResume = "LevelCanvas/PausePanel/ResumeButton";
inline constexpr const char* kPauseMainMenu = "LevelCanvas/PausePanel/MainMenuButton";
inline constexpr const char* kPauseRestart = "LevelCanvas/PausePanel/RestartButton";
inline constexpr const char* kSuccessNext = "LevelCanvas/SuccessPanel/NextButton";
inline constexpr const char* kSuccessRestart = "LevelCanvas/SuccessPanel/RestartButton";
inline constexpr const char* kSuccessMainMenu = "LevelCanvas/SuccessPanel/MainMenuButton";
inline constexpr const char* kFailRestart = "LevelCanvas/FailPanel/RestartButton";
inline constexpr const char* kFailMainMenu = "LevelCanvas/FailPanel/MainMenuButton";
}  // namespace game::level_paths
