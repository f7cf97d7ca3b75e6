// Generated textures: value noise on a periodic lattice, so the picture's
// right edge meets its left and its bottom its top.
#include "assets/models/textures.h"

#include <algorithm>
#include <cmath>

#include "platform/media/codec.h"

namespace modelgen {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return float(Hash(uint32_t(x), uint32_t(y), seed) & 0xffff) / 65535.f;
}

// Smoothly interpolated noise with `period` cells across the picture.
float Noise(float u, float v, int period, uint32_t seed) {
  float x = u * float(period), y = v * float(period);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
  float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
  float top = a + (b - a) * s(fx), bottom = c + (d - c) * s(fx);
  return top + (bottom - top) * s(fy);
}

}  // namespace

std::vector<uint8_t> AsphaltPixels(int size) {
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
  const float base[3] = {0x3A / 255.f, 0x3D / 255.f, 0x42 / 255.f};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = float(x) / float(size), v = float(y) / float(size);
      // Two octaves of soft variation, then fine grit: light stones and dark pits.
      float n = 0.65f * Noise(u, v, 8, 1) + 0.35f * Noise(u, v, 32, 2);
      float grit = float(Hash(uint32_t(x), uint32_t(y), 3) & 0xff) / 255.f;
      float k = 0.9f + 0.2f * n;
      if (grit > 0.93f) k += 0.16f * (grit - 0.93f) / 0.07f;
      else if (grit < 0.05f) k -= 0.1f;
      for (int c = 0; c < 3; ++c)
        px[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(c)] = uint8_t(std::clamp(base[c] * k, 0.f, 1.f) * 255.f + 0.5f);
      px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = 255;
    }
  return px;
}

std::vector<uint8_t> AsphaltPng(int size) {
  auto px = AsphaltPixels(size);
  return media::EncodePng(size, size, px.data());
}

}  // namespace modelgen
