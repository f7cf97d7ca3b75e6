// make_icon OUT.png SIZE: the game's icon, the parking sign of the levels (a
// white "P" on a blue rounded square with a yellow edge), drawn at SIZE x SIZE.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/codec.h"

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// Coverage of the pixel centre (x, y) by a rounded rectangle, all in units of
// the icon's side (0..1), with a one-pixel soft edge.
float RoundedRect(float x, float y, float x0, float y0, float x1, float y1, float radius, float px) {
  float cx = std::fmax(x0 + radius, std::fmin(x, x1 - radius));
  float cy = std::fmax(y0 + radius, std::fmin(y, y1 - radius));
  float d = std::hypot(x - cx, y - cy) - radius;
  return std::fmin(1.f, std::fmax(0.f, 0.5f - d / px));
}

void Blend(Rgba& dst, Rgba src, float cover) {
  float a = cover * float(src.a) / 255.f;
  auto mix = [a](uint8_t d, uint8_t s) { return uint8_t(std::lround(float(d) * (1 - a) + float(s) * a)); };
  dst.r = mix(dst.r, src.r);
  dst.g = mix(dst.g, src.g);
  dst.b = mix(dst.b, src.b);
  dst.a = uint8_t(std::lround(std::fmin(255.f, float(dst.a) + a * (255.f - float(dst.a)))));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon OUT.png SIZE\n");
    return 2;
  }
  const int n = std::atoi(argv[2]);
  if (n < 16 || n > 1024) {
    std::fprintf(stderr, "make_icon: SIZE must be 16..1024\n");
    return 2;
  }
  const Rgba yellow{255, 184, 26, 255}, blue{26, 82, 217, 255}, white{255, 255, 255, 255};
  std::vector<Rgba> px(size_t(n) * size_t(n), Rgba{0, 0, 0, 0});
  const float p = 1.f / float(n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float x = (float(i) + 0.5f) * p, y = (float(j) + 0.5f) * p;
      Rgba& d = px[size_t(j) * size_t(n) + size_t(i)];
      Blend(d, yellow, RoundedRect(x, y, 0.04f, 0.04f, 0.96f, 0.96f, 0.18f, p));
      Blend(d, blue, RoundedRect(x, y, 0.09f, 0.09f, 0.91f, 0.91f, 0.14f, p));
      // The letter as the level's sign builds it: a stem, a bowl of three bars.
      Blend(d, white, RoundedRect(x, y, 0.30f, 0.20f, 0.43f, 0.80f, 0.02f, p));
      Blend(d, white, RoundedRect(x, y, 0.30f, 0.20f, 0.66f, 0.33f, 0.02f, p));
      Blend(d, white, RoundedRect(x, y, 0.30f, 0.47f, 0.66f, 0.60f, 0.02f, p));
      Blend(d, white, RoundedRect(x, y, 0.58f, 0.20f, 0.72f, 0.60f, 0.06f, p));
    }
  std::vector<uint8_t> rgba;
  rgba.reserve(px.size() * 4);
  for (const Rgba& c : px) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  if (!media::WritePngFile(argv[1], n, n, rgba.data())) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
