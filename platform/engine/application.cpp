// Application settings: folders, platform profile, reachability, URLs, quality.
#include "platform/engine/application.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// Keeps the application's settings in one AppState that A() builds on first use, and the static
// methods read or change that single instance without a lock. Two calls reach past it into a
// running engine: Quit asks the engine to stop, and SetPaused queues an event for the frame loop
// to deliver. With no engine, both still record their flag here. The quality level has two
// setters, and an explicit choice shuts out later defaults.
struct AppState {
  std::string dataPath;
  std::string streamingPath = PARKADE_DEFAULT_STREAMING;
  std::string assetsPath = PARKADE_DEFAULT_ASSETS;
  RuntimePlatform platform = RuntimePlatform::Android;
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<std::string> urls;
  void (*urlHandler)(const std::string&) = nullptr;
  bool quit = false;
  bool paused = false;
  int quality = 5;
  bool qualityChosen = false;
  int sleepTimeout = Application::kSystemSetting;
};
AppState& A() {
  static AppState s;
  return s;
}

// A non-empty XDG_DATA_HOME wins, then HOME, then the temporary directory. With only HOME=/home/u
// set, the result is /home/u/.local/share/parkade.
std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"))
    base = fs::path(home) / ".local" / "share";
  else
    base = fs::temp_directory_path();
  return (base / "parkade").string();
}
}  // namespace

const std::string& Application::persistentDataPath() {
  auto& a = A();
  if (a.dataPath.empty()) a.dataPath = DefaultDataPath();
  // Creation is tried on each call, so a folder that was just set or has been deleted exists
  // again. The error_code overload reports failure without throwing, and the path is returned
  // either way.
  std::error_code ec;
  fs::create_directories(a.dataPath, ec);
  return a.dataPath;
}
void Application::setPersistentDataPath(const std::string& d) { A().dataPath = d; }
const std::string& Application::streamingAssetsPath() { return A().streamingPath; }
void Application::setStreamingAssetsPath(const std::string& d) { A().streamingPath = d; }
const std::string& Application::assetsPath() { return A().assetsPath; }
void Application::setAssetsPath(const std::string& d) { A().assetsPath = d; }

RuntimePlatform Application::platform() { return A().platform; }
void Application::setPlatform(RuntimePlatform p) { A().platform = p; }

NetworkReachability Application::internetReachability() { return A().reach; }
void Application::setInternetReachability(NetworkReachability r) { A().reach = r; }

void Application::OpenURL(const std::string& url) {
  Log::Info("Application.OpenURL: " + url);
  // Recorded before the handler runs, so a handler that reads openedUrls() finds this address last
  // in the list.
  A().urls.push_back(url);
  if (A().urlHandler) A().urlHandler(url);
}
const std::vector<std::string>& Application::openedUrls() { return A().urls; }
void Application::setOpenUrlHandler(void (*fn)(const std::string&)) { A().urlHandler = fn; }

void Application::Quit() {
  Log::Info("Application.Quit");
  A().quit = true;
  if (Engine* e = Engine::current()) e->RequestQuit();
}
bool Application::quitRequested() { return A().quit; }

void Application::SetPaused(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  Log::Info(paused ? "Application: paused" : "Application: resumed");
  // Queued, not delivered here: the components' handlers run inside Engine::Step, not inside the
  // caller.
  if (Engine::Impl* im = CurrentImpl()) im->applicationPauses.push_back(paused);
}
bool Application::isPaused() { return A().paused; }

int Application::qualityLevel() { return A().quality; }
void Application::setQualityLevel(int l) {
  A().quality = std::clamp(l, 0, 5);
  A().qualityChosen = true;
}
bool Application::setDefaultQualityLevel(int l) {
  // After setQualityLevel(7), which stores 5, this returns false. Taking a default leaves
  // qualityChosen alone, so a later default can still replace it.
  if (A().qualityChosen) return false;
  A().quality = std::clamp(l, 0, 5);
  return true;
}
bool Application::qualityLevelChosen() { return A().qualityChosen; }

int Application::sleepTimeout() { return A().sleepTimeout; }
void Application::setSleepTimeout(int s) { A().sleepTimeout = s; }

std::string Application::version() { return "1.0"; }

void Application::ResetState() {
  // The assignment below replaces the whole state, URL handler included, so the data folder is
  // carried across by hand.
  std::string data = A().dataPath;
  A() = AppState{};
  A().dataPath = data;
}

}  // namespace eng
