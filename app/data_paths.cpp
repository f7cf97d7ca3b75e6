/*
 * Works out a data folder from the running executable's path and points the engine's two asset
 * paths at it, leaving both untouched when either required subfolder is missing.
 */
#include "app/data_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace app {

namespace fs = std::filesystem;

std::string InstalledDataDir(const std::string& exePath) {
  if (exePath.empty()) return "";
  std::error_code ec;
  // For /usr/bin/parkade the first parent_path gives /usr/bin and the second /usr, so the folder
  // is /usr/share/parkade.
  fs::path dir = fs::path(exePath).parent_path().parent_path() / "share" / "parkade";
  if (!fs::is_directory(dir / "assets", ec) || !fs::is_directory(dir / "streaming", ec)) return "";
  return dir.lexically_normal().string();
}

void UseInstalledDataIfAny() {
  std::error_code ec;
  const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
  const std::string dir = ec ? std::string() : InstalledDataDir(exe);
  if (dir.empty()) return;
  eng::Application::setAssetsPath((fs::path(dir) / "assets").string());
  eng::Application::setStreamingAssetsPath((fs::path(dir) / "streaming").string());
  eng::Log::Info("parkade: data files from " + dir);
}

}  // namespace app
