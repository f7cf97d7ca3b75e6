// Command-line options of the parkade executable, readable by the scene
// builders and facilities set up at start-up.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int frames = -1;        // stop after N frames (headless)
  double seconds = -1;    // stop after S virtual seconds
  std::string dataDir;
  std::string assetsDir;
  std::string platform = "android";
  std::string network = "wifi";
  std::vector<std::string> installedApps;
  std::string adsSim;
  uint64_t seed = 1;
  bool autoplay = false;
  int level = -1;
  std::string startScene;
  std::string screenshot;
  int screenshotFrame = -1;
  bool noConfigServer = false;
  int configPort = -1;
  int windowWidth = 1280;  // window size in screen points (--window WxH)
  int windowHeight = 720;
  bool summary = false;
  int quality = -1;            // graphics level 0..5; -1: the default
  std::string screenshotTour;  // folder for a tour of every screen and level
  std::string inspectAds;  // write the ad inspector's state (JSON) here when the run ends
  std::string inspector;   // open the ad inspector at start on this page
  bool help = false;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();

// The options of the running process (set once by main).
const Options& Current();
void SetCurrent(const Options& o);

}  // namespace app
