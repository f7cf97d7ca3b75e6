// The GIF decoder on arbitrary bytes: it either ends with frames that all
// have the logical screen's size, or fails with an error and no frames.
// Limits are smaller than the game's so one input stays fast.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  media::GifLimits limits;
  limits.maxSide = 2048;
  limits.maxPixels = 1 << 20;
  limits.maxFrames = 64;
  limits.maxTotalPixels = 1 << 22;
  auto d = media::GifDecoder::Open(data, size, media::FilterMode::Point, media::WrapMode::Clamp, limits);
  int steps = 0;
  while (d->Step() == media::GifDecoder::Status::Frame) {
    if (++steps > limits.maxFrames) std::abort();
  }
  if (d->failed()) {
    if (d->error().empty() || !d->frames().empty()) std::abort();
    return 0;
  }
  if (d->frames().empty()) std::abort();
  const size_t bytes = size_t(d->width()) * size_t(d->height()) * 4;
  for (const auto& f : d->frames()) {
    if (!f.texture || f.texture->pixels().size() != bytes || f.delay <= 0) std::abort();
  }
  return 0;
}
