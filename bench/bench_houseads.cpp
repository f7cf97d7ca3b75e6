// The GIF handler's frames: the longest engine frame while a 10-frame
// 256 x 256 GIF is fetched, decoded (one frame per rendered frame) and
// handed to the cache writer, and while it is loaded back from the cache
// (one PNG per rendered frame); and the memory one loaded GIF holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "adsdk/QuorvaneAds.h"
#include "bench_support.h"
#include "houseads/GifCache.h"
#include "houseads/MyGifHandler.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/media/gif_writer.h"
#include "platform/net/websystem.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> TenFrames() {
  const int w = 256, h = 256;
  std::vector<std::vector<uint8_t>> frames;
  for (int k = 0; k < 10; ++k) {
    std::vector<uint8_t> f(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &f[size_t(y * w + x) * 4];
        const bool car = std::hypot(float(x) - 30.f - 20.f * float(k), float(y) - 128.f) < 30.f;
        p[0] = uint8_t(car ? 240 : x);
        p[1] = uint8_t(car ? 200 : y);
        p[2] = uint8_t(car ? 30 : (x + y) / 2);
        p[3] = (x / 32 + y / 32) % 9 == 0 ? 0 : 255;
      }
    frames.push_back(std::move(f));
  }
  return media::EncodeRgbaGif(w, h, frames, 9, false);
}

struct Run {
  double longestMs = 0;
  size_t bytes = 0;
};

// One start of the app over the GIF list: frames until the GIF is in memory.
Run LoadOnce(const std::string& streaming) {
  Run r;
  MyGifHandler::instance.reset();
  eng::Engine engine;
  engine.Own<eng::WebRequestSystem>();
  eng::SceneManager::Register(0, "Bench", [](eng::Scene&) {});
  eng::SceneManager::LoadScene(0);
  engine.Step();
  eng::Application::setStreamingAssetsPath(streaming);
  QuorvaneAds::arlistgif = {"gifs/com.bench.ten.gif"};
  auto* h = eng::GameObject::Create("HouseAds")->AddComponent<MyGifHandler>();
  for (int i = 0; i < 5000 && h->Gifs.allGifs.empty(); ++i) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Step();
    auto t1 = std::chrono::steady_clock::now();
    r.longestMs = std::max(r.longestMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!h->Gifs.allGifs.empty()) r.bytes = h->Gifs.allGifs[0]->frameBytes();
  return r;
}

// A scratch data folder whose streaming-assets folder holds the GIF.
struct Fixture {
  benchsupport::Scratch scratch;
  std::string streaming = scratch.dir + "/streaming";
  Fixture() {
    fs::create_directories(streaming + "/gifs");
    auto bytes = TenFrames();
    std::ofstream(streaming + "/gifs/com.bench.ten.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

void WaitForWrites() {
  while (gifcache::CacheWrite::pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_GifDownloadLongestFrame(benchmark::State& st) {
  Fixture f;
  const std::string& streaming = f.streaming;
  Run worst;
  for (auto _ : st) {
    st.PauseTiming();
    for (const auto& e : fs::directory_iterator(f.scratch.dir))
      if (e.path().filename().string().find("_gif_") != std::string::npos) fs::remove(e.path());
    st.ResumeTiming();
    Run r = LoadOnce(streaming);
    st.PauseTiming();
    WaitForWrites();
    st.ResumeTiming();
    worst.longestMs = std::max(worst.longestMs, r.longestMs);
    worst.bytes = r.bytes;
  }
  st.counters["longest_frame_ms"] = worst.longestMs;
  st.counters["bytes_per_gif"] = double(worst.bytes);
}
BENCHMARK(BM_GifDownloadLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_GifCacheLoadLongestFrame(benchmark::State& st) {
  Fixture f;
  const std::string& streaming = f.streaming;
  LoadOnce(streaming);  // fills the cache
  WaitForWrites();
  Run worst;
  for (auto _ : st) {
    Run r = LoadOnce(streaming);
    worst.longestMs = std::max(worst.longestMs, r.longestMs);
    worst.bytes = r.bytes;
  }
  st.counters["longest_frame_ms"] = worst.longestMs;
  st.counters["bytes_per_gif"] = double(worst.bytes);
}
BENCHMARK(BM_GifCacheLoadLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
