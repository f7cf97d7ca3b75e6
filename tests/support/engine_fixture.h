// Set-up shared by the test fixtures: the engine's process-wide state put
// back to a fresh start, and a scratch data folder per test. Header only:
// each test program builds what it calls, and the folder needs no target.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"

namespace testsupport {

// Quiet, empty log capture; no registered scenes, loaded resources, scripted
// input or held keys and touches. Call before making the test's engine.
inline void ResetEngineState() {
  eng::Log::SetEcho(false);
  eng::Log::ClearCapture();
  eng::SceneManager::ClearRegistry();
  eng::Resources::Clear();
  eng::ScriptedInput::Clear();
  eng::Input::Reset();
}

// A new empty folder "<prefix>-XXXXXX" under the system's temporary folder;
// "" when none could be made.
inline std::string MakeScratchDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Removes a scratch folder and all in it; a folder already gone is fine.
inline void RemoveScratchDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The game's data folder is `dir`, with the stored settings in it
// (needs platform_prefs).
inline void UseDataFolder(const std::filesystem::path& dir) {
  eng::Application::setPersistentDataPath(dir.string());
  eng::PlayerPrefs::Open((dir / "prefs.sqlite3").string());
}

}  // namespace testsupport
