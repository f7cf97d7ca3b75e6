// The generated models: reading the whole vehicle catalogue (every body
// style's model, on the model library's worker, from build/streaming/models),
// and the memory the models and textures of a level hold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "menu/VehicleGeometry.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/media/codec.h"
#include "platform/render/model_library.h"

namespace {

// The names come from menu::kBodyStyles on every call, so a new body style joins both benchmarks,
// and the expected count checked below, without an edit here.
std::vector<std::string> Catalogue() {
  std::vector<std::string> names;
  for (const menu::BodyStyle& s : menu::kBodyStyles) names.push_back(s.shape);
  return names;
}

void BM_CatalogueModelLoad(benchmark::State& state) {
  eng::Log::SetEcho(false);
  size_t bytes = 0;
  for (auto _ : state) {
    // The reset sits inside the timed loop, so its cost is part of each iteration's time.
    render::ModelLibrary::ResetState();
    render::ModelLibrary::Preload(Catalogue());
    // A finished wait is not enough: the loaded count must also match the names asked for, so a
    // partial load ends in an error instead of passing for a fast one.
    if (!render::ModelLibrary::WaitAll(60) || render::ModelLibrary::LoadedCount() != Catalogue().size()) {
      state.SkipWithError("the catalogue's models did not load (build the models target first)");
      break;
    }
    bytes = render::ModelLibrary::MemoryBytes();
  }
  state.counters["models"] = double(Catalogue().size());
  state.counters["memory_kb"] = double(bytes) / 1024.0;
}
// Wall-clock time is needed because the library's worker does the loading, which the calling
// thread's CPU time would miss.
BENCHMARK(BM_CatalogueModelLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Everything a level shows: the catalogue, the props, the container truck,
// the town, and the asphalt texture.
void BM_LevelModelMemory(benchmark::State& state) {
  eng::Log::SetEcho(false);
  std::vector<std::string> names = Catalogue();
  for (const char* p : {"container_truck", "cone", "barrier", "bollard", "lamp_post", "tree_round", "tree_cone", "fence",
                        "building_office", "building_shop", "building_house", "garage_roof", "loading_dock",
                        "lot_scenery"})
    names.push_back(p);
  // Both keep the last pass's values. If asphalt.png cannot be read or decoded, texture stays 0
  // and asphalt_kb reports 0 without stopping the run.
  size_t models = 0, texture = 0;
  for (auto _ : state) {
    render::ModelLibrary::ResetState();
    render::ModelLibrary::Preload(names);
    if (!render::ModelLibrary::WaitAll(60)) {
      state.SkipWithError("models did not load");
      break;
    }
    models = render::ModelLibrary::MemoryBytes();
    std::vector<uint8_t> png;
    media::DecodedImage img;
    if (media::ReadFileBytes(eng::Application::streamingAssetsPath() + "/textures/asphalt.png", png) &&
        media::DecodeImage(png.data(), png.size(), img))
      texture = img.rgba.size();
  }
  state.counters["models_kb"] = double(models) / 1024.0;
  state.counters["asphalt_kb"] = double(texture) / 1024.0;
  // Names requested, not a count of models loaded.
  state.counters["files"] = double(names.size());
}
BENCHMARK(BM_LevelModelMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
