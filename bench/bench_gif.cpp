// The stepped GIF decoder against giflib's own whole-file DGifSlurp on the
// same bytes: a 10-frame 256 x 256 animation with a moving transparent
// shape over a shaded background. Also the longest single step and the
// memory that one decoded GIF holds.
//
// The decoder hands out ten fresh 256 KB RGBA pictures per run where
// DGifSlurp keeps 64 KB of colour indices a frame; with glibc's default
// trimming, the freed pictures go back to the system between runs and come
// back as new pages (the kernel's page faults show in the decoder's time).
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432
// keeps them in the heap and compares the decoding work alone.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/media/gif.h"
#include "platform/media/gif_writer.h"

namespace {

const std::vector<uint8_t>& TenFrames() {
  static const std::vector<uint8_t> bytes = [] {
    const int w = 256, h = 256;
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 10; ++k) {
      std::vector<uint8_t> f(size_t(w * h * 4));
      const float cx = 40.f + 18.f * float(k), cy = 128.f + 60.f * std::sin(float(k) * 0.6f);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint8_t* p = &f[size_t(y * w + x) * 4];
          const float d = std::hypot(float(x) - cx, float(y) - cy);
          const bool hole = (x / 32 + y / 32 + k) % 7 == 0;
          p[0] = uint8_t(d < 36 ? 240 : x);
          p[1] = uint8_t(d < 36 ? 200 : y);
          p[2] = uint8_t(d < 36 ? 30 : (x + y + k * 20) / 2);
          p[3] = hole ? 0 : 255;
        }
      frames.push_back(std::move(f));
    }
    return media::EncodeRgbaGif(w, h, frames, 9, false);
  }();
  return bytes;
}

int ReadMem(GifFileType* g, GifByteType* buf, int n) {
  auto* s = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(g->UserData);
  size_t take = std::min(size_t(n), s->first->size() - s->second);
  std::memcpy(buf, s->first->data() + s->second, take);
  s->second += take;
  return int(take);
}

void BM_Giflib_DGifSlurp(benchmark::State& st) {
  const auto& bytes = TenFrames();
  for (auto _ : st) {
    std::pair<const std::vector<uint8_t>*, size_t> src{&bytes, 0};
    int err = 0;
    GifFileType* g = DGifOpen(&src, ReadMem, &err);
    if (!g || DGifSlurp(g) != GIF_OK) st.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(g->SavedImages);
    DGifCloseFile(g, &err);
  }
  st.counters["frames"] = 10;
}
BENCHMARK(BM_Giflib_DGifSlurp)->Unit(benchmark::kMicrosecond);

// All steps of one file, to the composed RGBA frames.
void BM_GifDecoder_AllSteps(benchmark::State& st) {
  const auto& bytes = TenFrames();
  for (auto _ : st) {
    auto d = media::GifDecoder::Open(bytes.data(), bytes.size());
    if (d->DecodeAll() != media::GifDecoder::Status::Done) st.SkipWithError(d->error().c_str());
    benchmark::DoNotOptimize(d->frames().data());
  }
  st.counters["frames"] = 10;
}
BENCHMARK(BM_GifDecoder_AllSteps)->Unit(benchmark::kMicrosecond);

// The longest single Step() over every run, and what a decoded GIF holds.
void BM_GifDecoder_LongestStep(benchmark::State& st) {
  const auto& bytes = TenFrames();
  double longest = 0;
  size_t held = 0;
  for (auto _ : st) {
    auto d = media::GifDecoder::Open(bytes.data(), bytes.size());
    while (true) {
      auto t0 = std::chrono::steady_clock::now();
      auto s = d->Step();
      auto t1 = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
      if (s != media::GifDecoder::Status::Frame) break;
    }
    held = 0;
    for (const auto& f : d->frames()) held += f.texture->pixels().capacity() + sizeof(media::Texture2D);
    held += d->frames().capacity() * sizeof(media::GifFrame);
  }
  st.counters["longest_step_ms"] = longest;
  st.counters["bytes_per_gif"] = double(held);
  st.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_GifDecoder_LongestStep)->Unit(benchmark::kMicrosecond);

}  // namespace
