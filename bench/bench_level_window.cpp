// Whole windowed frames of the busiest level (drawing and swap included),
// driven by the autopilot at 1280x720, at quality 0, 2 and 5. Needs a
// display: run under xvfb-run (Mesa's software renderer). Reports the mean,
// median and 99th percentile frame time, and for the last frame the items of
// its draw list and the GL draw calls made for them, with repeated meshes
// instanced or each drawn alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/draw_list.h"
#include "platform/render/window.h"

namespace {

constexpr int kBusiestLevel = 8;  // "Rush Hour", as in bench_level
constexpr int kFramesTimed = 240;

// Triangles the last frame's passes submitted (the shadow map's included).
size_t Triangles(const render::FrameDrawList& list) {
  size_t n = 0;
  for (const render::CameraPass& p : list.passes)
    for (const auto* items : {&p.opaque, &p.transparent, &p.shadowCasters})
      for (const render::DrawItem& it : *items) n += it.mesh->indices.size() / 3;
  return n;
}

void BM_WindowLevelFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-bench-wlevel-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::Log::SetEcho(false);
  eng::Application::setPersistentDataPath(tmpl);
  eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
  eng::PlayerPrefs::Open(tmpl + "/prefs.sqlite3");
  app::Options o;
  o.autoplay = true;
  o.startScene = "Day";
  o.level = kBusiestLevel;
  app::SetCurrent(o);
  std::vector<double> frames;
  int drawCalls = 0, items = 0;
  size_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::ResetState();
    eng::SessionReport::runs().clear();
    eng::SceneManager::ResetState();
    eng::Resources::ResetState();
    eng::Application::setQualityLevel(int(state.range(0)));
    render::RenderSettings::instancing = state.range(1) != 0;
    // A fixed virtual step keeps the drive the same from run to run; the
    // frames themselves are timed on the wall clock.
    auto engine = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    app::FrontEndOptions fo;
    fo.kind = app::FrontEnd::Window;
    fo.window.vsync = false;
    fo.window.resizable = false;
    fo.window.followFocus = false;  // the drive is measured whatever has the focus
    fo.sound = false;
    render::Window* w = app::InstallFrontEnd(*engine, fo);
    if (!w) {
      state.SkipWithError("no window");
      break;
    }
    eng::Time::setTimeScale(1);
    app::RegisterLevelScene(5);
    eng::SceneManager::LoadScene("Day");
    engine->RunFrames(30);  // past the first uploads
    state.ResumeTiming();
    for (int i = 0; i < kFramesTimed && eng::SessionReport::runs().empty(); ++i) {
      auto t0 = std::chrono::steady_clock::now();
      engine->Step();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.PauseTiming();
    items = w->lastDrawList().drawCalls();
    triangles = Triangles(w->lastDrawList());
    drawCalls = w->lastDrawCalls();
    engine->UnloadEverything();
    engine.reset();
    state.ResumeTiming();
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    double sum = 0;
    for (double ms : frames) sum += ms;
    state.counters["mean_ms"] = sum / double(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["items"] = double(items);
    state.counters["draw_calls"] = double(drawCalls);
    state.counters["triangles"] = double(triangles);
  }
  render::RenderSettings::instancing = true;
  eng::PlayerPrefs::Close();
  app::SetCurrent(app::Options{});
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_WindowLevelFrame)
    ->ArgNames({"quality", "instanced"})
    ->ArgsProduct({{0, 2, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
