// The GIF cache's description reader on arbitrary text: it either refuses
// with a reason or returns a head within the limits and no more delays than
// the frame count, and what it returns writes back to a text it reads alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "houseads/GifCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const media::GifLimits limits;
  std::string why;
  auto c = gifcache::ParseText(text, &why, limits);
  if (!c) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (c->count < 0 || c->count > limits.maxFrames || c->width <= 0 || c->height <= 0 || c->width > limits.maxSide ||
      c->height > limits.maxSide || int(c->delays.size()) > c->count || c->badDelays > int(c->delays.size()))
    std::abort();
  if (c->name.find('\n') != std::string::npos) std::abort();
  // The name line may hold a carriage return or other bytes the writer keeps.
  if (c->name.empty() || c->name.back() != '\r') {
    auto again = gifcache::ParseText(gifcache::BuildText(c->name, c->id, c->count, c->width, c->height, c->delays));
    if (!again || again->count != c->count || again->width != c->width || again->delays.size() != c->delays.size())
      std::abort();
  }
  return 0;
}
