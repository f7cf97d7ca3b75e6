// Set-up shared by the configuration benchmarks: the shipped documents and
// a scratch data folder with its own stored settings.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace benchsupport {

// A shipped configuration document (assets/config/<name>) as stored.
inline std::string ConfigDocument(const std::string& name) {
  std::ifstream in(std::string(PARKADE_SOURCE_DIR) + "/assets/config/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data folder and stored settings live in a fresh temporary folder for
// the object's lifetime; the log stays quiet.
struct Scratch {
  Scratch() {
    eng::Log::SetEcho(false);
    std::string t = (std::filesystem::temp_directory_path() / "parkade-bench-XXXXXX").string();
    if (mkdtemp(t.data())) dir = t;
    eng::Application::setPersistentDataPath(dir);
    eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
  }
  ~Scratch() {
    eng::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string dir;
};

}  // namespace benchsupport
