// model_preview: draws generated models in a window and saves a picture, so a
// model can be looked at without playing the game (run under xvfb-run).
//   model_preview --dir DIR --out FILE.png [--yaw DEG] [--pitch DEG] [--distance M] NAME...
// NAME is a model file's stem in DIR; several are stood side by side.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/render/components.h"
#include "platform/render/model_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/window.h"

// Loads the named .glb files, stands them in a row on a ground plane under one light and takes a
// screenshot from a camera that orbits the group. The models are measured before any is placed,
// because the row's total width sets both the starting x and the default camera distance. The exit
// code is 2 for bad arguments, and 1 when there is no window, a model fails to load or the
// screenshot is still pending at the end.
int main(int argc, char** argv) {
  std::string dir, out;
  float yaw = 35, pitch = 22, distance = 0;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A missing value reads as an empty string: --yaw at the end of the line gives 0, and --dir
    // there leads to the usage message.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--dir") dir = next();
    else if (a == "--out") out = next();
    else if (a == "--yaw") yaw = std::strtof(next().c_str(), nullptr);
    else if (a == "--pitch") pitch = std::strtof(next().c_str(), nullptr);
    else if (a == "--distance") distance = std::strtof(next().c_str(), nullptr);
    else names.push_back(a);
  }
  if (dir.empty() || out.empty() || names.empty()) {
    std::fprintf(stderr, "usage: model_preview --dir DIR --out FILE.png [--yaw D] [--pitch D] [--distance M] NAME...\n");
    return 2;
  }
  eng::Application::setQualityLevel(5);
  eng::Engine engine(eng::EngineOptions{false, 1.0 / 60.0, false});
  render::WindowOptions wo;
  wo.vsync = false;
  if (!render::CreateWindowSystem(engine, wo)) {
    std::fprintf(stderr, "model_preview: no window\n");
    return 1;
  }
  render::RenderSettings::skyColor = eng::Color(0.45f, 0.65f, 0.9f);
  render::RenderSettings::horizonColor = eng::Color(0.85f, 0.9f, 0.95f);
  render::RenderSettings::ambientLight = eng::Color(0.45f, 0.45f, 0.5f);
  auto* sun = eng::GameObject::Create("Sun");
  sun->transform()->setEulerAngles({50, -35, 0});
  sun->AddComponent<render::Light>()->intensity = 1.1f;
  auto* ground = eng::GameObject::Create("Ground");
  ground->transform()->setLocalScale({20, 1, 20});
  auto* gr = ground->AddComponent<render::MeshRenderer>();
  gr->mesh = render::Mesh::Builtin("Plane");
  gr->material = render::Material::Create(eng::Color(0.5f, 0.52f, 0.55f));

  float x = 0, widest = 0, tallest = 0;
  std::vector<std::shared_ptr<render::ModelLoad>> loads;
  for (auto& n : names) loads.push_back(render::ModelLibrary::RequestFile(dir + "/" + n + ".glb"));
  render::ModelLibrary::WaitAll(30);
  std::vector<float> widths;
  for (auto& l : loads) {
    auto m = l->model();
    if (!m) {
      std::fprintf(stderr, "model_preview: %s: %s\n", l->path().c_str(), l->error().c_str());
      return 1;
    }
    render::Bounds b = m->bounds();
    widths.push_back(b.max.x - b.min.x);
    widest = std::max(widest, b.max.z - b.min.z);
    tallest = std::max(tallest, b.max.y);
  }
  float total = 0;
  for (float w : widths) total += w + 1.0f;
  // Each model gets a slot of its width plus 1, and the row is centred on x = 0. Widths 2 and 4
  // make a total of 8, so x starts at -4 and the centres fall at -2.5 and 1.5, leaving a gap of 1.
  // This takes each model to be centred on its own origin.
  x = -total / 2;
  for (size_t i = 0; i < loads.size(); ++i) {
    auto* go = eng::GameObject::Create(names[i]);
    go->transform()->setPosition({x + widths[i] / 2 + 0.5f, 0, 0});
    render::BuildModel(*loads[i]->model(), go);
    x += widths[i] + 1.0f;
  }
  float extent = std::max({total, widest, tallest * 1.5f});
  // Without a positive --distance the camera backs off with the group's size: an extent of 8 gives
  // 11.
  if (distance <= 0) distance = extent * 1.25f + 1.f;
  auto* cam = eng::GameObject::Create("Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<render::Camera>()->fieldOfView = 40;
  // Degrees to radians. Yaw 0 and pitch 0 put the camera on the +z side of the target, yaw 90 on
  // the +x side; pitch raises it.
  float yr = yaw * 0.0174533f, pr = pitch * 0.0174533f;
  eng::Vec3 target(0, tallest * 0.4f, 0);
  cam->transform()->setPosition(target + eng::Vec3(std::sin(yr) * std::cos(pr), std::sin(pr), std::cos(yr) * std::cos(pr)) * distance);
  cam->transform()->LookAt(target);
  render::RequestScreenshot(out, 3);
  engine.RunFrames(5);
  engine.UnloadEverything();
  // The picture is taken while frames run, so a request still pending here means that no file was
  // made.
  return render::ScreenshotPending() ? 1 : 0;
}
