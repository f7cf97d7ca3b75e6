// Set-up shared by the test fixtures: the process-wide reset and a scratch
// data folder per test.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/prefs/prefs.h"
#include "tests/support/process_state.h"

namespace testsupport {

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
