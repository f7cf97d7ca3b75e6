// Frame cost of the level scene in play (logic, physics, UI layout, draw
// list; null renderer), every frame timed:
// - the busiest level (index 8, "Rush Hour": three objectives, parked cars,
//   the shared truck) driven by the autopilot, beside the time Bullet's own
//   stepSimulation took in the same frames;
// - the first level with extra parked vehicles (real car-controller vehicles
//   at rest) or extra props (parked-car models, cones and blocks in turn),
//   for the cost of each one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <vector>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "game/LevelData.h"
#include "menu/VehicleCatalog.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/render/null_renderer.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/null_renderer.h"
#include "platform/render/window.h"

namespace {

constexpr int kBusiestLevel = 8;

// A scratch data folder with its own stored settings, and the level scene
// registered with autoplay on the given level.
struct LevelRun {
  explicit LevelRun(int level) {
    dir = (std::filesystem::temp_directory_path() / "parkade-bench-level-XXXXXX").string();
    if (!mkdtemp(dir.data())) dir.clear();
    eng::Log::SetEcho(false);
    eng::Application::setPersistentDataPath(dir);
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.startScene = "Day";
    o.level = level;
    app::SetCurrent(o);
  }
  ~LevelRun() {
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    app::ResetState();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A fresh engine with the level scene loaded and built.
  std::unique_ptr<eng::Engine> Start() {
    eng::SessionReport::runs().clear();
    eng::SceneManager::ResetState();
    eng::Resources::ResetState();
    auto engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);  // UI events, null audio, draw lists built but not drawn
    eng::Time::setTimeScale(1);
    app::RegisterLevelScene(5);
    eng::SceneManager::LoadScene("Day");
    engine->RunFrames(2);
    return engine;
  }
  // Steps and times every frame until the level ends (or maxFrames pass).
  static void Drive(eng::Engine& engine, std::vector<double>& frames, int maxFrames = 20000) {
    const uint64_t last = eng::Time::frameCount() + uint64_t(maxFrames);
    while (eng::SessionReport::runs().empty() && eng::Time::frameCount() < last) {
      auto t0 = std::chrono::steady_clock::now();
      engine.Step();
      frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::string dir;
};

double Percentile(std::vector<double> v, int pct) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * size_t(pct) / 100)];
}
double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// The drive is the same every run, frame for frame; the quickest of each
// frame's runs leaves out what other processes on the machine cost it.
void Quickest(benchmark::State& state, const std::vector<std::vector<double>>& runs) {
  if (runs.empty()) return;
  std::vector<double> quickest = runs.front();
  for (const auto& r : runs) {
    if (r.size() != quickest.size()) return;  // not the same drive: no such figure
    for (size_t i = 0; i < r.size(); ++i) quickest[i] = std::min(quickest[i], r[i]);
  }
  state.counters["quickest_median_us"] = Percentile(quickest, 50);
  state.counters["quickest_p99_us"] = Percentile(quickest, 99);
  state.counters["quickest_mean_us"] = Mean(quickest);
}

void BM_BusiestLevelFrame(benchmark::State& state) {
  LevelRun run(kBusiestLevel);
  std::vector<double> frames;
  std::vector<std::vector<double>> runs;
  double bulletSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::ResetState();
    auto engine = run.Start();
    const double sim0 = eng::PhysicsWorld::Get() ? eng::PhysicsWorld::Get()->simulationSeconds() : 0;
    state.ResumeTiming();
    // Every frame of the drive (briefing included) until the level ends.
    const size_t first = frames.size();
    LevelRun::Drive(*engine, frames);
    state.PauseTiming();
    runs.emplace_back(frames.begin() + long(first), frames.end());
    if (auto* w = eng::PhysicsWorld::Get()) bulletSeconds += w->simulationSeconds() - sim0;
    state.counters["renderers"] = double(render::MeshRenderer::All().size());
    if (auto* dl = render::HeadlessDrawList()) state.counters["draw_calls"] = double(dl->drawCalls());
    engine.reset();
    state.ResumeTiming();
  }
  if (frames.empty()) return;
  // Every frame's time, for looking at what the slow ones have in common.
  if (const char* csv = std::getenv("PARKADE_FRAMES_CSV")) {
    std::ofstream f(csv);
    for (double us : frames) f << us << "\n";
  }
  const double mean = Mean(frames);
  const double bullet = bulletSeconds * 1e6 / double(frames.size());
  state.counters["frames"] = double(frames.size());
  state.counters["median_us"] = Percentile(frames, 50);
  state.counters["p99_us"] = Percentile(frames, 99);
  state.counters["mean_us"] = mean;
  state.counters["bullet_us"] = bullet;  // stepSimulation per frame, same frames
  state.counters["mean_over_bullet"] = bullet > 0 ? mean / bullet : 0;
  Quickest(state, runs);
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Extra vehicles stand in rows east of the first level's drive, extra props
// north of it; both out of its way, some in the chase camera's view.
void AddParkedVehicles(int n) {
  auto* manager = car::VehicleSceneManager::Instance();
  const bool asPlayer = manager && manager->registerSpawnedVehiclesAsPlayer;
  if (manager) manager->registerSpawnedVehiclesAsPlayer = false;
  const auto& catalogue = menu::VehicleCatalog::All();
  for (int i = 0; i < n; ++i) {
    const menu::VehicleEntry& e = catalogue[size_t(i) % catalogue.size()];
    car::Vehicle* v = nullptr;
    {
      eng::BuildScope scope;
      eng::GameObject* go = eng::GameObject::Create("BenchParked");
      go->transform()->setPosition({14.f + float(i % 10) * 4.f, 0.f, -40.f + float(i / 10) * 9.f});
      menu::VehicleCatalog::BuildModel(go, e);
      v = car::BuildVehicle(go, menu::VehicleCatalog::Tuning(e), true);
    }
    v->canControl = false;
  }
  if (manager) manager->registerSpawnedVehiclesAsPlayer = asPlayer;
}

void AddProps(game::LevelLayout& level, int n) {
  for (int i = 0; i < n; ++i) {
    game::Pose p;
    p.pos = {-50.f + float(i % 20) * 5.f, 0.f, 8.f + float(i / 20) * 5.f};
    switch (i % 3) {
      case 0: level.cars.push_back({"BenchCar" + std::to_string(i), p, i % 2 ? "suv" : "sedan"}); break;
      case 1: level.cones.push_back({"BenchCone" + std::to_string(i), p}); break;
      default: level.boxes.push_back({"BenchBlock" + std::to_string(i), "block", p, {1.5f, 1.f, 1.5f}}); break;
    }
  }
}

int ParkedAsleep() {
  int n = 0;
  for (car::Vehicle* v : car::Vehicle::All())
    if (v->gameObject()->name() == "BenchParked" && v->rigidbody() && v->rigidbody()->IsSleeping()) ++n;
  return n;
}

// Arguments: parked vehicles, props.
void BM_LevelFrameWith(benchmark::State& state) {
  const int vehicles = int(state.range(0)), props = int(state.range(1));
  LevelRun run(0);
  std::vector<double> frames;
  std::vector<std::vector<double>> runs;
  int asleep = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::ResetState();
    // The layouts are read once and kept; the props join the level's own.
    auto& layouts = const_cast<std::vector<game::LevelLayout>&>(app::LevelLayouts());
    AddProps(layouts[0], props);
    auto engine = run.Start();
    AddParkedVehicles(vehicles);
    // The new vehicles settle on their springs (the level shows its briefing),
    // then rest asleep as parked vehicles do after a few seconds.
    engine->RunFrames(180);
    for (car::Vehicle* v : car::Vehicle::All())
      if (v->gameObject()->name() == "BenchParked" && v->rigidbody()) v->rigidbody()->Sleep();
    asleep = ParkedAsleep();
    state.ResumeTiming();
    const size_t first = frames.size();
    LevelRun::Drive(*engine, frames, 1800);
    state.PauseTiming();
    runs.emplace_back(frames.begin() + long(first), frames.end());
    state.counters["renderers"] = double(render::MeshRenderer::All().size());
    if (auto* dl = render::HeadlessDrawList()) state.counters["draw_calls"] = double(dl->drawCalls());
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames.size());
  state.counters["asleep"] = double(asleep);  // of the extra vehicles, when timing began
  state.counters["mean_us"] = Mean(frames);
  state.counters["median_us"] = Percentile(frames, 50);
  state.counters["p99_us"] = Percentile(frames, 99);
  Quickest(state, runs);
}
BENCHMARK(BM_LevelFrameWith)
    ->ArgNames({"vehicles", "props"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({50, 0})
    ->Args({0, 1})
    ->Args({0, 10})
    ->Args({0, 50})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
