// The running application: folders, platform profile, network reachability,
// opened addresses, quitting and the rendering quality level.
#pragma once
#include <string>
#include <vector>

namespace eng {

enum class RuntimePlatform { Android, Desktop };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  // Persistent data folder; created on first use. Defaults to
  // $XDG_DATA_HOME/parkade (or ~/.local/share/parkade).
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(const std::string& dir);
  // Read-only streaming assets (built from assets/ by the build).
  static const std::string& streamingAssetsPath();
  static void setStreamingAssetsPath(const std::string& dir);
  // Authored data (levels, catalogue, pictures).
  static const std::string& assetsPath();
  static void setAssetsPath(const std::string& dir);

  static RuntimePlatform platform();
  static void setPlatform(RuntimePlatform p);
  static bool isAndroid() { return platform() == RuntimePlatform::Android; }

  static NetworkReachability internetReachability();
  static void setInternetReachability(NetworkReachability r);

  // Records the address (log line and list); a handler (the window's store
  // page, the emulated device) may act on it.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static void setOpenUrlHandler(void (*fn)(const std::string&));

  static void Quit();
  static bool quitRequested();

  // The app left the foreground (the window lost its focus or was minimised;
  // on a phone, another app came in front) or came back to it. A repeat of
  // the current state is ignored. Every active component hears
  // Component::OnApplicationPause in the next application-events phase of
  // the frame (right after input); the audio backend holds its mixer while
  // the app is paused.
  static void SetPaused(bool paused);
  static bool isPaused();

  static int qualityLevel();
  // The player's (or a script's) choice, clamped to 0..5; it always wins
  // over a front end's own default.
  static void setQualityLevel(int level);
  // A front end's own pick (the window's, from what it measures): taken
  // only while no level was chosen with setQualityLevel. False when not.
  static bool setDefaultQualityLevel(int level);
  static bool qualityLevelChosen();

  // Seconds of no input before the screen may dim; kNeverSleep keeps it on.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout();
  static void setSleepTimeout(int seconds);

  static std::string version();
  // Restores every setting to its start value (tests).
  static void ResetState();
};

}  // namespace eng
