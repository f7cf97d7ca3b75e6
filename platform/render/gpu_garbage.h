// GPU names released by CPU-side objects, deleted by the renderer at the
// start of its next frame (only while a GL context lives).
#pragma once
#include <vector>

namespace render::detail {

struct GpuGarbage {
  bool contextAlive = false;
  // Bumped for every new context: names made in an older one are stale.
  uint64_t context = 0;
  std::vector<unsigned> buffers, vertexArrays, textures, framebuffers, renderbuffers;
};
GpuGarbage& Garbage();

}  // namespace render::detail
