// parkade: the game. Windowed by default; --headless runs the same scenes on
// the null backends with a virtual clock for tests and scripts.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "adsdk/QuorvaneAds.h"
#include "app/config_server.h"
#include "app/data_paths.h"
#include "app/front_end.h"
#include "app/options.h"
#include "app/scenes.h"
#include "app/screenshot_tour.h"
#include "app/wiring.h"
#include "inspector/AdInspector.h"
#include "inspector/InspectorState.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/net/websystem.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screenshot.h"

namespace {

int StartSceneIndex(const app::Options& o) {
  if (o.startScene.empty()) return 0;
  char* end = nullptr;
  long n = std::strtol(o.startScene.c_str(), &end, 10);
  if (end && *end == '\0') return int(n);
  return eng::SceneManager::BuildIndexOf(o.startScene);
}

void PrintSummary() {
  nlohmann::json j;
  eng::Scene* s = eng::SceneManager::GetActiveScene();
  j["scene"] = s ? s->name() : "";
  j["frames"] = eng::Time::frameCount();
  j["game_time"] = eng::Time::time();
  j["levels"] = nlohmann::json::array();
  for (auto& r : eng::SessionReport::runs())
    j["levels"].push_back({{"level", r.level}, {"result", r.result}, {"game_time", r.gameTime}});
  std::cout << j.dump() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = app::ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "parkade: %s\n%s", error.c_str(), app::HelpText().c_str());
    return 2;
  }
  app::Options opts = *parsed;
  if (opts.help) {
    std::cout << app::HelpText();
    return 0;
  }
  app::SetCurrent(opts);

  if (!opts.dataDir.empty()) eng::Application::setPersistentDataPath(opts.dataDir);
  eng::Application::setPlatform(opts.platform == "desktop" ? eng::RuntimePlatform::Desktop
                                                           : eng::RuntimePlatform::Android);
  eng::Application::setInternetReachability(
      opts.network == "none"      ? eng::NetworkReachability::NotReachable
      : opts.network == "carrier" ? eng::NetworkReachability::ReachableViaCarrierDataNetwork
                                  : eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  android::Device::setInstalledPackages(opts.installedApps);
  eng::Log::SetFile((std::filesystem::path(eng::Application::persistentDataPath()) / "device.log").string());
  app::UseInstalledDataIfAny();
  if (!opts.assetsDir.empty()) eng::Application::setAssetsPath(opts.assetsDir);

  eng::EngineOptions eo;
  eo.headless = opts.headless;
  // The tour runs on the virtual clock, so every picture shows the same moment.
  eo.wallClock = !opts.headless && opts.screenshotTour.empty();
  eng::Engine engine(eo);
  if (!opts.headless) eng::Time::setTargetFrameRate(60);
  app::FrontEndOptions fe;
  fe.kind = opts.headless ? app::FrontEnd::Headless : app::FrontEnd::Window;
  fe.window.width = opts.windowWidth;
  fe.window.height = opts.windowHeight;
  app::InstallFrontEnd(engine, fe);
  if (opts.quality >= 0) eng::Application::setQualityLevel(opts.quality);
  engine.Own<eng::WebRequestSystem>();
  // Serves the configuration documents and house-ad files the startup fetches.
  auto configServer = app::StartConfigServer(opts);
  ads::Simulation::Configure(opts.adsSim, opts.seed, opts.headless);
  QuorvaneAds::seedRandom(uint32_t(opts.seed));
  // A given frame is captured when it is drawn; without one, the last frame
  // of the run (asked for before each frame that may be the last, so the
  // picture written last is the frame drawn last, the scene still there).
  const bool shotAtEnd = !opts.screenshot.empty() && opts.screenshotFrame < 0;
  if (!opts.screenshot.empty() && !shotAtEnd) render::RequestScreenshot(opts.screenshot, uint64_t(opts.screenshotFrame));

  app::WireLayers();
  app::RegisterScenes();
  if (!opts.screenshotTour.empty()) app::StartScreenshotTour(opts.screenshotTour);
  int start = StartSceneIndex(opts);
  if (!eng::SceneManager::Exists(start)) {
    std::fprintf(stderr, "parkade: no scene '%s'\n", opts.startScene.c_str());
    return 2;
  }
  eng::SceneManager::LoadScene(start);
  if (inspector::Page page; !opts.inspector.empty() && inspector::PageFromName(opts.inspector, page))
    if (inspector::AdInspector* a = inspector::AdInspector::Open()) a->ShowPage(page);

  // A load asked for before the first frame happens at that frame's end;
  // step once so the first scene is there from frame 1 on.
  const uint64_t kHeadlessFrameLimit = 100000;
  bool shotAsked = false;
  while (!engine.quitRequested()) {
    const uint64_t frame = eng::Time::frameCount();
    if (opts.frames >= 0 && frame >= uint64_t(opts.frames)) break;
    if (opts.seconds >= 0 && eng::Time::unscaledTime() >= opts.seconds - 1e-9) break;
    if (opts.headless && opts.frames < 0 && opts.seconds < 0 && frame >= kHeadlessFrameLimit) break;
    if (shotAtEnd) {
      // This frame is the last when it reaches a limit; on the wall clock its
      // length is guessed from the one before (a wrong guess only means one
      // more picture, overwritten by the next frame's).
      const double step = std::max(double(eng::Time::unscaledDeltaTime()), 1.0 / 60.0);
      const bool last = (opts.frames >= 0 && frame + 1 >= uint64_t(opts.frames)) ||
                        (opts.seconds >= 0 && eng::Time::unscaledTime() + step >= opts.seconds - 1e-9) ||
                        (opts.headless && opts.frames < 0 && opts.seconds < 0 && frame + 1 >= kHeadlessFrameLimit);
      if (last) {
        render::RequestScreenshot(opts.screenshot, frame + 1);
        shotAsked = true;
      }
    }
    engine.Step();
  }
  if (shotAtEnd && !shotAsked && (opts.frames >= 0 || opts.seconds >= 0)) {
    // One frame outran the guess (a loaded machine): the frame drawn now is
    // the last one drawn.
    render::RequestScreenshot(opts.screenshot, eng::Time::frameCount() + 1);
    engine.Step();
    shotAsked = true;
  }
  if (shotAtEnd && !shotAsked)
    eng::Log::Warning("Screenshot: the run ended before a frame limit (--frames or --seconds); " + opts.screenshot +
                      " not written");
  if (opts.summary) PrintSummary();
  if (!opts.inspectAds.empty()) inspector::WriteSnapshot(opts.inspectAds);
  engine.UnloadEverything();
  // Exit: what the session stored is written and synced, the sinks closed.
  ads::Ledger::Flush();
  analytics::EventLog::Close();
  eng::PlayerPrefs::Close();
  return 0;
}
