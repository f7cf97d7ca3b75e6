// Frame cost of the level scene in play (logic, physics, UI layout; null
// renderer): the busiest level driven by the autopilot, every frame timed.
// Reports the median and the 99th percentile per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/window.h"
#include "shared/GameKeys.h"

namespace {

// Level 9: three objectives, parked cars, the shared truck.
constexpr int kBusiestLevel = 9;

void BM_LevelFrame(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-bench-level-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::Log::SetEcho(false);
  eng::Application::setPersistentDataPath(tmpl);
  eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
  eng::PlayerPrefs::Open(tmpl + "/prefs.sqlite3");
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.startScene = "Day";
  o.level = kBusiestLevel;
  app::SetCurrent(o);
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    app::ResetState();
    eng::SessionReport::runs().clear();
    eng::SceneManager::ResetState();
    eng::Resources::ResetState();
    auto engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);  // UI events, null audio, draw lists built but not drawn
    eng::Time::setTimeScale(1);
    app::RegisterLevelScene(5);
    eng::SceneManager::LoadScene("Day");
    engine->RunFrames(2);
    state.ResumeTiming();
    // Time every frame of the drive (briefing included) until the level ends.
    while (eng::SessionReport::runs().empty() && eng::Time::frameCount() < 20000) {
      auto t0 = std::chrono::steady_clock::now();
      engine->Step();
      frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["frames"] = double(frames.size());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  }
  eng::PlayerPrefs::Close();
  app::SetCurrent(app::Options{});
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
