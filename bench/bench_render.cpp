// Front-end frame costs: UI layout of 500 elements, UI and frame draw-list
// builds (the showcase scene and 300 boxes), and, when a display is there,
// whole windowed frames (run under xvfb-run for the software renderer).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/front_end.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/showcase.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

namespace {

// 50 panels of 9 widgets each (image, label, button...), 500 elements in all.
void BuildUi500() {
  auto* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->AddComponent<ui::Canvas>();
  for (int p = 0; p < 50; ++p) {
    auto* panel = eng::GameObject::Create("Panel", canvasGo);
    auto* rt = ui::RectTransform::Of(panel);
    // Panels fill a grid of 10 columns and 5 rows, using integer division for the row: p = 23
    // gives column 3, row 2, so x runs from 0.3 to 0.4 and y from 0.4 to 0.6.
    rt->anchorMin = {float(p % 10) / 10.f, float(p / 10) / 5.f};
    rt->anchorMax = {float(p % 10 + 1) / 10.f, float(p / 10 + 1) / 5.f};
    rt->sizeDelta = {-4, -4};
    panel->AddComponent<ui::Image>()->color = eng::Color(0.2f, 0.2f, 0.2f, 0.8f);
    for (int i = 0; i < 9; ++i) {
      auto* e = eng::GameObject::Create("E", panel);
      ui::RectTransform::Of(e)->Place({0.5f, 1.f - float(i) / 9.f}, {100, 12}, {0, -6});
      // The remainder picks one of three widget kinds, so each panel holds three of each: buttons
      // at i = 0, 3, 6, radial fills at 1, 4, 7 and rotated raw images at 2, 5, 8.
      if (i % 3 == 0) {
        e->AddComponent<ui::Image>();
        e->AddComponent<ui::Button>();
      } else if (i % 3 == 1) {
        auto* img = e->AddComponent<ui::Image>();
        img->type = ui::ImageType::Filled;
        img->fillMethod = ui::FillMethod::Radial360;
        img->setFillAmount(0.7f);
      } else {
        e->transform()->setLocalEulerAngles({0, 0, 15});
        e->AddComponent<ui::RawImage>();
      }
    }
  }
}

// Must be constructed before any scene objects are built. The destructor unloads those objects
// while the engine still exists, and only then destroys it, so the next benchmark starts without
// them.
struct Headless {
  Headless() {
    eng::Log::SetEcho(false);
    ui::Screen::SetSize(1280, 720);
    engine = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine);
  }
  ~Headless() {
    engine->UnloadEverything();
    engine.reset();
  }
  std::unique_ptr<eng::Engine> engine;
};

void BM_UiLayout500(benchmark::State& state) {
  Headless h;
  BuildUi500();
  ui::Layout layout;
  for (auto _ : state) {
    ui::BuildLayout(layout);
    benchmark::DoNotOptimize(layout.elements.data());
  }
  state.counters["elements"] = double(layout.elements.size());
}
BENCHMARK(BM_UiLayout500);

void BM_UiDrawList500(benchmark::State& state) {
  Headless h;
  BuildUi500();
  ui::Layout layout;
  ui::DrawList dl;
  for (auto _ : state) {
    // Layout is rebuilt in every iteration, so this time covers both stages; compare with
    // BM_UiLayout500 to separate the draw-list share.
    ui::BuildLayout(layout);
    ui::BuildDrawList(layout, dl, {false});
    benchmark::DoNotOptimize(dl.vertices.data());
  }
  state.counters["batches"] = double(dl.batches.size());
  state.counters["vertices"] = double(dl.vertices.size());
}
BENCHMARK(BM_UiDrawList500);

// Also creates the tagged camera and the light, so the caller needs only a running engine.
void Boxes300() {
  auto* cam = eng::GameObject::Create("Cam");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0, 20, -40});
  cam->transform()->LookAt({0, 0, 0});
  cam->AddComponent<render::Camera>();
  eng::GameObject::Create("Sun")->AddComponent<render::Light>()->transform()->setEulerAngles({50, 30, 0});
  auto mesh = render::Mesh::Builtin("Box");
  for (int i = 0; i < 300; ++i) {
    auto* go = eng::GameObject::Create("Box");
    // Twenty boxes to a row, 3 units apart, in 15 rows: i = 47 is column 7, row 2, giving x = -9
    // and z = -14.
    go->transform()->setPosition({float(i % 20) * 3.f - 30.f, 0.5f, float(i / 20) * 3.f - 20.f});
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->mesh = mesh;
    // The mesh is shared, but a material is created for each box; red cycles through seven levels,
    // from 0 to 6/7.
    r->material = render::Material::Create(eng::Color(float(i % 7) / 7.f, 0.5f, 0.5f, 1));
  }
}

void BM_FrameDrawList300Boxes(benchmark::State& state) {
  Headless h;
  // Quality is a process-wide setting, so it is set here rather than inherited from whichever
  // benchmark ran before.
  eng::Application::setQualityLevel(5);
  Boxes300();
  render::FrameDrawList dl;
  for (auto _ : state) {
    render::BuildFrameDrawList(dl, 1280, 720, {false});
    benchmark::DoNotOptimize(dl.passes.data());
  }
  state.counters["draw_calls"] = double(dl.drawCalls());
}
BENCHMARK(BM_FrameDrawList300Boxes);

void BM_FrameDrawListShowcase(benchmark::State& state) {
  Headless h;
  eng::Application::setQualityLevel(5);
  render::RegisterShowcaseScene();
  eng::SceneManager::LoadScene("Showcase");
  // LoadScene only requests the scene; this step builds it, and without it the draw list would be
  // made before the showcase exists.
  h.engine->Step();
  render::FrameDrawList dl;
  for (auto _ : state) {
    render::BuildFrameDrawList(dl, 1280, 720, {false});
    benchmark::DoNotOptimize(dl.passes.data());
  }
  state.counters["draw_calls"] = double(dl.drawCalls());
}
BENCHMARK(BM_FrameDrawListShowcase);

// Whole frames in a window (engine step with drawing and swap).
void WindowFrames(benchmark::State& state, bool showcase) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  eng::Log::SetEcho(false);
  // The level comes from the Arg values at registration: 0, 2 and 5.
  eng::Application::setQualityLevel(int(state.range(0)));
  eng::Engine engine(eng::EngineOptions{false, 1.0 / 60.0, false});
  app::FrontEndOptions o;
  o.kind = app::FrontEnd::Window;
  // With vsync on, the swap would wait for the display and the result would show its refresh rate
  // instead of the frame's cost.
  o.window.vsync = false;
  o.sound = false;
  render::Window* w = app::InstallFrontEnd(engine, o);
  if (!w) {
    state.SkipWithError("no window");
    return;
  }
  if (showcase) {
    render::RegisterShowcaseScene();
    eng::SceneManager::LoadScene("Showcase");
  } else {
    Boxes300();
  }
  // Untimed frames let the requested showcase scene get built and keep first-frame work out of the
  // measurement.
  engine.RunFrames(3);
  for (auto _ : state) engine.Step();
  // kIsRate divides the count by the elapsed time: 600 frames in 2 seconds report 300.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = double(w->lastDrawList().drawCalls());
  // Runs after the window's last draw list has been read and before the local engine is destroyed.
  engine.UnloadEverything();
}
void BM_WindowShowcase(benchmark::State& s) { WindowFrames(s, true); }
void BM_Window300Boxes(benchmark::State& s) { WindowFrames(s, false); }
// Real time also counts waits during drawing and swapping, which CPU time would leave out.
BENCHMARK(BM_WindowShowcase)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Window300Boxes)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
