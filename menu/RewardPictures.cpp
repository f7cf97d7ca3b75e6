// Reward pictures, drawn in code.
#include "menu/RewardPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace menu::pictures {

namespace {

using eng::Color;

// Draws square sprites in code from functions that give a colour for a point. Make calls such a
// function for each pixel and wraps the finished texture in a sprite; the functions stack soft
// discs with Over or test plain rectangles and a polygon, with y growing downwards. Each public
// function keeps its result in a function-local static, so drawing happens on the first call and
// later callers share the sprite.
constexpr int kSize = 128;

// Coverage of a pixel by a disc, softened over one pixel at the rim.
float Disc(float x, float y, float cx, float cy, float r) {
  // For r = 60, a distance of 59.5 gives 1, 60 gives 0.5 and 60.5 gives 0.
  float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  return std::clamp(r - d + 0.5f, 0.f, 1.f);
}

// Lays src over dst with coverage a, which src's own alpha scales down further. Alpha builds up
// towards 1: 0.5 over 0.5 gives 0.75.
Color Over(Color dst, Color src, float a) {
  a *= src.a;
  return Color(dst.r + (src.r - dst.r) * a, dst.g + (src.g - dst.g) * a, dst.b + (src.b - dst.b) * a,
               dst.a + (1 - dst.a) * a);
}

std::shared_ptr<media::Sprite> Make(const std::function<Color(float, float)>& shade) {
  auto t = std::make_shared<media::Texture2D>(kSize, kSize);
  // Sampling at pixel centres makes shapes around 64 symmetric, as 64 lies midway between the
  // samples 63.5 and 64.5.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) t->SetPixel(x, y, shade(float(x) + 0.5f, float(y) + 0.5f));
  t->Apply();
  return media::Sprite::Create(t);
}

std::shared_ptr<media::Sprite> DrawCoin(Color rim, Color face, Color mark) {
  return Make([=](float x, float y) {
    const float c = kSize / 2.f;
    Color out = Color::Clear();
    out = Over(out, rim, Disc(x, y, c, c, 60));
    out = Over(out, face, Disc(x, y, c, c, 50));
    // A raised ring and a "C" cut from it, so the coin reads at tile size.
    float ring = Disc(x, y, c, c, 34) * (1 - Disc(x, y, c, c, 22));
    // Opens the ring on its right side, in a band 24 pixels high, which turns it into the letter.
    bool gap = x > c + 6 && std::fabs(y - c) < 12;
    if (!gap) out = Over(out, mark, ring);
    // Light from the top left.
    float shine = Disc(x, y, c - 18, c - 18, 16) * 0.35f;
    out = Over(out, Color(1, 1, 1, 1), shine);
    return out;
  });
}

std::shared_ptr<media::Sprite> DrawBox(Color paper, Color ribbon) {
  return Make([=](float x, float y) {
    Color out = Color::Clear();
    // The lid overhangs the body by 8 pixels on each side, and both are centred on the ribbon at x
    // = 64.
    bool lid = y >= 30 && y < 52 && x >= 10 && x < 118;
    bool body = y >= 52 && y < 120 && x >= 18 && x < 110;
    if (lid || body) out = paper;
    if ((lid || body) && std::fabs(x - 64) < 9) out = ribbon;
    // Comes after the ribbon, so the darker strip from y 36 to 46 crosses it too.
    if (lid && std::fabs(y - 41) < 5) out = Color(paper.r * 0.8f, paper.g * 0.8f, paper.b * 0.8f, 1);
    // The bow: two loops above the lid.
    float bow = std::max(Disc(x, y, 46, 22, 14) * (1 - Disc(x, y, 46, 22, 7)),
                         Disc(x, y, 82, 22, 14) * (1 - Disc(x, y, 82, 22, 7)));
    // The loops reach down to y 36, past the lid's top edge at 30, so bow and lid join.
    out = Over(out, ribbon, bow);
    return out;
  });
}

}  // namespace

std::shared_ptr<media::Sprite> Coin() {
  static auto s = DrawCoin(Color(0.78f, 0.5f, 0.05f, 1), Color(1.f, 0.78f, 0.16f, 1), Color(0.86f, 0.58f, 0.06f, 1));
  return s;
}

std::shared_ptr<media::Sprite> GiftBox() {
  static auto s = DrawBox(Color(0.86f, 0.2f, 0.24f, 1), Color(1.f, 0.78f, 0.16f, 1));
  return s;
}

// The first call draws both pictures, whichever one is asked for.
std::shared_ptr<media::Sprite> Faded(bool coin) {
  static auto c = DrawCoin(Color(0.3f, 0.31f, 0.34f, 1), Color(0.42f, 0.43f, 0.47f, 1), Color(0.34f, 0.35f, 0.38f, 1));
  static auto b = DrawBox(Color(0.4f, 0.41f, 0.45f, 1), Color(0.5f, 0.51f, 0.55f, 1));
  return coin ? c : b;
}

std::shared_ptr<media::Sprite> Sunburst() {
  static auto s = Make([](float x, float y) {
    const float c = kSize / 2.f;
    float dx = x - c, dy = y - c;
    float r = std::sqrt(dx * dx + dy * dy) / c;
    if (r > 1) return Color::Clear();
    float a = std::atan2(dy, dx);
    // Twelve cosine periods in a turn give twelve rays, with no seam where the angle jumps from pi
    // to -pi. The threshold above 0 makes the rays a little narrower than the gaps.
    float ray = std::cos(a * 12.f) > 0.2f ? 1.f : 0.f;
    float fade = (1 - r) * (1 - r);
    return Color(1.f, 0.85f, 0.35f, (0.25f + 0.55f * ray) * fade);
  });
  return s;
}

std::shared_ptr<media::Sprite> Star() {
  static auto s = [] {
    // A five-pointed star: ten corners, alternately far and near the centre;
    // each pixel sampled 4 x 4 times for smooth edges.
    const float c = kSize / 2.f, pi = 3.14159265f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
      // Corner 0 points straight up and the others follow in steps of 36 degrees. The 4 added to y
      // below centres the star better, as it reaches further up than down: it spans y 8 to about
      // 116.5.
      float r = i % 2 ? 25.f : 60.f, a = float(i) * pi / 5;
      px[i] = c + r * std::sin(a);
      py[i] = c - r * std::cos(a) + 4;
    }
    // Even-odd rule: each edge crossed to the right of the point flips the answer. The first test
    // also rules out horizontal edges, so the division never has a zero divisor.
    auto inside = [&](float x, float y) {
      bool in = false;
      for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
      return in;
    };
    // The copied test still refers to px and py in this frame, which works because Make is done
    // with the function before it returns.
    return Make([=](float x, float y) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x - 0.5f + (float(sx) + 0.5f) / 4, y - 0.5f + (float(sy) + 0.5f) / 4);
      return Color(1.f, 0.74f, 0.12f, float(hits) / 16.f);
    });
  }();
  return s;
}

}  // namespace menu::pictures
