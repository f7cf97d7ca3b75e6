// Draws the demonstration screen's short movie, "loading": a car drives into
// a parking bay at night, the bay lights up and a P sign pops in. Writes the
// frame sheet and its description:
//
//   make_loading_movie OUT_DIR      (writes loading.png and loading.movie)
//
// The shipped files in assets/movies were made with it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/codec.h"

namespace {

// Renders a two-second clip (48 frames at 24 per second) in software and packs it into one
// picture. For each frame number main starts a black Frame, lets Draw paint the scene back to
// front through Rect and Disc, which both end in Blend, and copies the float colours as bytes into
// that frame's cell of an RGBA sheet. The sheet is written first; the text file with the cell
// size, column count and frame count follows only if that succeeds.
constexpr int kW = 256, kH = 144, kFps = 24, kFrames = 48, kColumns = 8;

// Channels run from 0 to 1. Blend does not clamp them; main does when it turns them into bytes.
struct Rgb {
  float r, g, b;
};

class Frame {
 public:
  Frame() : px_(size_t(kW) * kH, Rgb{0, 0, 0}) {}
  // Fills whole pixels, cutting the start down and rounding the end up: 1.5 to 2.5 fills pixels 1
  // and 2. The loops are clamped to the frame, so a shape may lie partly or wholly outside it, as
  // the car does at first.
  void Rect(float x0, float y0, float x1, float y1, Rgb c, float a = 1) {
    for (int y = std::max(0, int(y0)); y < std::min(kH, int(std::ceil(y1))); ++y)
      for (int x = std::max(0, int(x0)); x < std::min(kW, int(std::ceil(x1))); ++x) Blend(x, y, c, a);
  }
  void Disc(float cx, float cy, float r, Rgb c, float a = 1) {
    for (int y = std::max(0, int(cy - r - 1)); y < std::min(kH, int(cy + r + 2)); ++y)
      for (int x = std::max(0, int(cx - r - 1)); x < std::min(kW, int(cx + r + 2)); ++x) {
        float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
        // Coverage falls from 1 to 0 across one pixel at the rim, which smooths it. With r 2.5, a
        // pixel centre 2.5 away gets 0.5 and one 3 away gets nothing.
        float cover = std::clamp(r - d + 0.5f, 0.f, 1.f);
        if (cover > 0) Blend(x, y, c, a * cover);
      }
  }
  // Moves the pixel towards c by the share a: 0 keeps it, 1 replaces it. There is no bounds check
  // here, so callers must clip first.
  void Blend(int x, int y, Rgb c, float a) {
    Rgb& p = px_[size_t(y) * kW + size_t(x)];
    p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
  }
  const Rgb& At(int x, int y) const { return px_[size_t(y) * kW + size_t(x)]; }

 private:
  std::vector<Rgb> px_;
};

// Smoothstep held at 0 before the start and at 1 after the end, so movements start and stop
// gently. Draw passes (t - start) / length to give each movement its own time window.
float Ease(float t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }

void Draw(Frame& f, int n) {
  // Dividing by the last index, 47, makes t reach exactly 1 on the final frame.
  float t = float(n) / float(kFrames - 1);
  // Sky and asphalt.
  f.Rect(0, 0, kW, 52, {0.06f, 0.08f, 0.14f});
  f.Rect(0, 52, kW, kH, {0.23f, 0.24f, 0.26f});
  for (int i = 0; i < 7; ++i) f.Disc(20.f + 37.f * float(i), 12.f + float((i * 7) % 5) * 5.f, 1.f, {0.9f, 0.9f, 0.8f});
  // Buildings along the back.
  for (int i = 0; i < 6; ++i) {
    // The remainder gives an uneven skyline that is the same in every frame: heights 18, 24, 30,
    // 36, 18, 24.
    float x = float(i) * 44.f, h = 18.f + float((i * 13) % 4) * 6.f;
    f.Rect(x + 2, 52 - h, x + 40, 52, {0.12f, 0.14f, 0.2f});
    for (int w = 0; w < 3; ++w) f.Rect(x + 8 + float(w) * 10, 52 - h + 6, x + 13 + float(w) * 10, 52 - h + 10, {0.95f, 0.8f, 0.35f}, 0.7f);
  }
  // Bay lines; the target bay glows green once the car is in.
  const Rgb line{0.93f, 0.93f, 0.89f};
  for (int b = 0; b < 5; ++b) f.Rect(60.f + float(b) * 40.f, 70, 62.f + float(b) * 40.f, 124, line);
  // Amber turns to green while t goes from 0.72 to 0.82, starting just before the turn ends at
  // 0.75.
  float parked = Ease((t - 0.72f) / 0.1f);
  Rgb amber{0.96f, 0.7f, 0.1f}, green{0.2f, 0.8f, 0.35f};
  Rgb glow{amber.r + (green.r - amber.r) * parked, amber.g + (green.g - amber.g) * parked,
           amber.b + (green.b - amber.b) * parked};
  f.Rect(142, 70, 180, 72, glow);
  f.Rect(142, 122, 180, 124, glow);
  f.Rect(140, 70, 142, 124, glow);
  f.Rect(180, 70, 182, 124, glow);
  // The car: along the lane, then a turn down into the bay.
  float drive = Ease(t / 0.5f), turn = Ease((t - 0.45f) / 0.3f);
  // Runs from -40, where the car is wholly off the left edge, to 161, the middle of the bay
  // outline (140 to 182). Likewise cy ends at 97, midway between 70 and 124.
  float cx = -40.f + (161.f + 40.f) * drive;
  float cy = 60.f + (97.f - 60.f) * turn;
  // The body is not rotated: once the turn is past its midpoint, at t 0.6, the upright shape
  // replaces the level one.
  bool down = turn > 0.5f;
  float hw = down ? 13.f : 22.f, hh = down ? 22.f : 12.f;
  f.Rect(cx - hw + 2, cy - hh + 3, cx + hw + 2, cy + hh + 3, {0.f, 0.f, 0.f}, 0.35f);  // shadow
  f.Rect(cx - hw, cy - hh, cx + hw, cy + hh, {0.84f, 0.15f, 0.24f});
  f.Rect(cx - hw * 0.6f, cy - hh * 0.55f, cx + hw * 0.6f, cy + hh * 0.55f, {0.12f, 0.16f, 0.24f});
  // Head lights in front of it.
  if (!down) {
    f.Disc(cx + hw, cy - 7, 2.5f, {1, 0.97f, 0.8f});
    f.Disc(cx + hw, cy + 7, 2.5f, {1, 0.97f, 0.8f});
  } else {
    f.Disc(cx - 7, cy + hh, 2.5f, {1, 0.97f, 0.8f});
    f.Disc(cx + 7, cy + hh, 2.5f, {1, 0.97f, 0.8f});
  }
  // The P sign pops in at the end.
  float sign = Ease((t - 0.8f) / 0.12f);
  if (sign > 0) {
    float s = 14.f * sign;
    f.Rect(206, 84, 208, 124, {0.6f, 0.62f, 0.66f});
    f.Rect(207 - s, 80 - s, 207 + s, 80 + s, {0.1f, 0.4f, 0.85f});
    // Scales the letter about the board's centre (207, 80), so it grows with the board. At u 0.5
    // the corner (202, 70) is drawn at (204.5, 75).
    float u = s / 14.f;  // the letter, drawn in blocks
    f.Rect(202 * u + 207 * (1 - u), 70 * u + 80 * (1 - u), 205 * u + 207 * (1 - u), 90 * u + 80 * (1 - u), {1, 1, 1});
    f.Rect(205 * u + 207 * (1 - u), 70 * u + 80 * (1 - u), 211 * u + 207 * (1 - u), 73 * u + 80 * (1 - u), {1, 1, 1});
    f.Rect(205 * u + 207 * (1 - u), 79 * u + 80 * (1 - u), 211 * u + 207 * (1 - u), 82 * u + 80 * (1 - u), {1, 1, 1});
    f.Rect(210 * u + 207 * (1 - u), 72 * u + 80 * (1 - u), 213 * u + 207 * (1 - u), 80 * u + 80 * (1 - u), {1, 1, 1});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_loading_movie OUT_DIR\n");
    return 2;
  }
  std::string out = argv[1];
  // Rounds up so that a part-filled last row still gets room. 48 frames in 8 columns need 6 rows,
  // a sheet of 2048 by 864.
  const int rows = (kFrames + kColumns - 1) / kColumns;
  const int sw = kW * kColumns, sh = kH * rows;
  std::vector<uint8_t> sheet(size_t(sw) * sh * 4, 0);
  for (int n = 0; n < kFrames; ++n) {
    Frame f;
    Draw(f, n);
    // Cells fill left to right, then down: frame 13 lands in column 5, row 1, with its corner at
    // (1280, 144).
    int ox = (n % kColumns) * kW, oy = (n / kColumns) * kH;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgb& p = f.At(x, y);
        uint8_t* d = &sheet[(size_t(oy + y) * sw + size_t(ox + x)) * 4];
        d[0] = uint8_t(std::lround(std::clamp(p.r, 0.f, 1.f) * 255));
        d[1] = uint8_t(std::lround(std::clamp(p.g, 0.f, 1.f) * 255));
        d[2] = uint8_t(std::lround(std::clamp(p.b, 0.f, 1.f) * 255));
        d[3] = 255;
      }
  }
  if (!media::WritePngFile(out + "/loading.png", sw, sh, sheet.data())) {
    std::fprintf(stderr, "make_loading_movie: cannot write %s/loading.png\n", out.c_str());
    return 1;
  }
  std::ofstream desc(out + "/loading.movie");
  desc << "# The demonstration screen's movie: " << kFrames << " frames at " << kFps << " per second.\n"
       << "fps " << kFps << "\nframe " << kW << " " << kH << "\ncolumns " << kColumns << "\nframes " << kFrames
       << "\nsheet loading.png\n";
  return desc ? 0 : 1;
}
