// make_models: writes the game's generated models and textures.
//   make_models --out DIR   ->  DIR/models/<name>.glb, DIR/textures/<name>.png
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/models/props.h"
#include "assets/models/scenery.h"
#include "assets/models/textures.h"
#include "assets/models/vehicles.h"

namespace {

// Builds the generator's models one after another and saves each as a .glb under its own name,
// then saves the asphalt texture as a PNG. main makes the two output directories first, since the
// writes need them, and Write adds each saved file's size to a running total. Failures gather in
// one flag that sets the exit code: 0 when all went well, 1 when a write failed, 2 for a bad
// command line.
bool Write(const modelgen::ModelDoc& doc, const std::filesystem::path& dir, size_t& bytes) {
  std::filesystem::path p = dir / (doc.name + ".glb");
  if (!doc.WriteGlb(p.string())) {
    std::fprintf(stderr, "make_models: cannot write %s\n", p.string().c_str());
    return false;
  }
  bytes += std::filesystem::file_size(p);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else {
      std::fprintf(stderr, "usage: make_models --out DIR\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: make_models --out DIR\n");
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  std::filesystem::path models = std::filesystem::path(out) / "models", textures = std::filesystem::path(out) / "textures";
  // With an error_code these calls do not throw; a directory that could not be made shows up as
  // failed writes below.
  std::error_code ec;
  std::filesystem::create_directories(models, ec);
  std::filesystem::create_directories(textures, ec);
  size_t bytes = 0;
  int count = 0;
  bool ok = true;
  // &= does not short-circuit, so one failed file does not stop the rest. count includes failed
  // models, bytes only the saved ones.
  for (const std::string& s : modelgen::VehicleShapes()) ok &= Write(modelgen::MakeVehicle(s), models, bytes), ++count;
  ok &= Write(modelgen::MakeContainerTruck(), models, bytes), ++count;
  for (const std::string& p : modelgen::PropNames()) ok &= Write(modelgen::MakeProp(p), models, bytes), ++count;
  ok &= Write(modelgen::MakeLotScenery(), models, bytes), ++count;
  auto png = modelgen::AsphaltPng(512);
  std::ofstream f(textures / "asphalt.png", std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  ok &= bool(f);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("make_models: %d models (%zu KiB) and 1 texture in %.0f ms\n", count, bytes / 1024, ms);
  return ok ? 0 : 1;
}
