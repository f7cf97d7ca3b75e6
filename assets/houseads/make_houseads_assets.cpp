// Build-time generator of the house-ad content that the configuration server
// serves: an animated GIF (gif/<package id>.gif: eight frames of a vehicle
// driving across its game's card, transparent corners, a blinking button)
// and a full-screen picture (fullinster/<package id>.jpg, 1280 x 720) per
// promoted game.
//
//   make_houseads_assets --list FILE --icons FILE --server DIR --font FILE --bold-font FILE
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "assets/startup/picture.h"
#include "platform/media/gif_writer.h"

namespace fs = std::filesystem;
using picture::Rgb;
using picture::Surface;

namespace {

// Reads two text tables and draws one advert per list line with SDL, either an animated GIF or a
// full-screen JPEG. main first loads the icons table into a map from id to name and colour, then
// walks the list and lets each line's kind pick the drawing function. Both functions colour the
// background from the game's colour and share Vehicle; the GIF path also passes every frame
// through Snapped before encoding. An exception on the way ends the run with exit code 1, and
// adverts already written stay on disk.
constexpr Rgb kInk{30, 34, 44};
constexpr Rgb kWhite{245, 246, 250};
constexpr Rgb kAccent{255, 184, 28};
constexpr Rgb kRoad{52, 55, 62};
constexpr Rgb kGlass{150, 200, 235};

struct Game {
  std::string name;
  Rgb colour{};
};

Rgb Shade(Rgb c, float f) {
  // Channels are held to 0..255 and cut, not rounded: kAccent at 0.6 becomes 153, 110, 16.
  auto m = [f](Uint8 v) { return Uint8(std::clamp(float(v) * f, 0.f, 255.f)); };
  return Rgb{m(c.r), m(c.g), m(c.b)};
}

std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> f;
  std::stringstream ss(s);
  // An empty field between bars is kept, but a closing bar adds none: "a|b|" gives two fields. The
  // field counts checked in main depend on this.
  for (std::string x; std::getline(ss, x, '|');) f.push_back(x);
  return f;
}

// A side view of a small vehicle, `w` wide, standing on y.
void Vehicle(Surface& s, int x, int y, int w, Rgb body) {
  const int h = w * 2 / 5;
  s.Rounded(x, y - h, w, h * 3 / 5, h / 5, body);
  s.Rounded(x + w / 5, y - h - h * 2 / 5, w * 3 / 5, h / 2 + 2, h / 6, Shade(body, 0.85f));
  s.Rect(x + w / 4, y - h - h / 4, w / 5, h / 4, kGlass);
  s.Rect(x + w / 2 + 2, y - h - h / 4, w / 5, h / 4, kGlass);
  const int r = h / 3;
  // A corner radius of r on a square of side 2r makes a circle. For w = 110, h is 44 and r is 14,
  // so the wheels reach from y - 29 to y - 1, and each sits 11 in from its end of the body.
  s.Rounded(x + w / 6 - r / 2, y - h / 2 - r / 2, r * 2, r * 2, r, kInk);
  s.Rounded(x + w - w / 6 - r * 3 / 2, y - h / 2 - r / 2, r * 2, r * 2, r, kInk);
}

// RGBA bytes of a surface, each pixel snapped to the nearest of the
// drawing's own colours (text edges included), alpha to 0 or 255.
std::vector<uint8_t> Snapped(const Surface& s, const std::vector<Rgb>& colours) {
  // The buffer starts as zeros, so pixels skipped below for an alpha under 128 stay fully
  // transparent.
  std::vector<uint8_t> px(size_t(s.s->w) * size_t(s.s->h) * 4);
  for (int y = 0; y < s.s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s.s->pixels) + size_t(y) * size_t(s.s->pitch);
    for (int x = 0; x < s.s->w; ++x) {
      const uint8_t* p = row + size_t(x) * 4;
      uint8_t* q = &px[(size_t(y) * size_t(s.s->w) + size_t(x)) * 4];
      if (p[3] < 128) continue;
      int best = 0, bestD = 1 << 30;
      for (size_t i = 0; i < colours.size(); ++i) {
        int dr = p[0] - colours[i].r, dg = p[1] - colours[i].g, db = p[2] - colours[i].b;
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the earlier colour. `colours` must not be empty,
        // because index 0 is read even when nothing was compared.
        if (d < bestD) bestD = d, best = int(i);
      }
      q[0] = colours[size_t(best)].r;
      q[1] = colours[size_t(best)].g;
      q[2] = colours[size_t(best)].b;
      q[3] = 255;
    }
  }
  return px;
}

void Gif(const fs::path& out, const Game& g, bool interlaced) {
  const int w = 300, h = 300, frames = 8;
  const Rgb dark = Shade(g.colour, 0.6f);
  // Smoothed edges produce blends, and Snapped brings them back to these eight. An opaque colour
  // that is drawn but not listed comes out as its nearest neighbour here.
  const std::vector<Rgb> colours = {g.colour, dark, kInk, kWhite, kAccent, kRoad, kGlass, Shade(g.colour, 0.85f)};
  std::vector<std::vector<uint8_t>> pictures;
  for (int k = 0; k < frames; ++k) {
    Surface s(w, h);
    s.Rect(0, 0, w, h, kInk, 0);  // transparent outside the card
    s.Rounded(0, 0, w, h, 36, g.colour);
    s.Rounded(12, 12, w - 24, 64, 18, dark);
    s.Text(g.name, 12, 24, w - 24, 32, kWhite, true, 1);
    // The road, its lane marks running backwards, and the vehicle driving on.
    s.Rect(0, 170, w, 56, kRoad);
    // The position is mirrored, so a growing x moves the marks left. They move 15 a frame, and
    // eight frames make 120, exactly three spacings of 40, so the marks loop without a jump.
    for (int x = -40 + (k * 15) % 40; x < w; x += 40) s.Rect(w - x - 20, 196, 20, 5, kWhite);
    Vehicle(s, 10 + k * 26, 200, 110, kWhite);
    const bool lit = k % 2 == 0;
    s.Rounded(60, 236, 180, 48, 22, lit ? kAccent : kWhite);
    s.Text("PLAY NOW", 60, 246, 180, 24, kInk, true, 1);
    pictures.push_back(Snapped(s, colours));
  }
  std::string err;
  auto bytes = media::EncodeRgbaGif(w, h, pictures, 12, interlaced, 0, &err);
  if (bytes.empty()) throw std::runtime_error("gif " + out.string() + ": " + err);
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A stream that failed to open stays failed through the write, so this check reports that case
  // too.
  if (!f) throw std::runtime_error("cannot write " + out.string());
}

void FullScreen(const fs::path& out, const Game& g) {
  Surface s(1280, 720);
  s.Gradient(Shade(g.colour, 0.9f), Shade(g.colour, 0.35f));
  s.Rect(0, 500, 1280, 220, kRoad);
  for (int x = 40; x < 1280; x += 160) s.Rect(x, 600, 90, 12, kWhite);
  Vehicle(s, 700, 590, 460, kWhite);
  s.Text("NEW GAME", 80, 90, 640, 40, kAccent, true);
  s.Text(g.name, 80, 140, 760, 110, kWhite, true);
  s.Text("From the makers of Parkade. Free to play.", 80, 280, 900, 34, kWhite);
  s.Rounded(80, 380, 360, 86, 40, kAccent);
  s.Text("INSTALL FREE", 80, 402, 360, 38, kInk, true, 1);
  s.Rounded(24, 24, 100, 40, 12, kInk);
  s.Text("AD", 24, 30, 100, 26, kWhite, true, 1);
  s.SaveJpg(out);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path list, icons, server;
  // Options are read in pairs. A last option without a value is not looked at; if it was a needed
  // one, the check for empty paths below stops the run.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--list") list = v;
    else if (a == "--icons") icons = v;
    else if (a == "--server") server = v;
    else if (a == "--font") picture::fontPath = v;
    else if (a == "--bold-font") picture::boldFontPath = v;
    else {
      std::fprintf(stderr, "make_houseads_assets: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (list.empty() || icons.empty() || server.empty() || picture::fontPath.empty() || picture::boldFontPath.empty()) {
    std::fprintf(stderr, "make_houseads_assets: --list, --icons, --server, --font and --bold-font are needed\n");
    return 2;
  }
  // Passing 0 starts no SDL subsystem, so no display is needed. IMG_Init returns the formats it
  // has ready, hence the test of the JPG bit.
  if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
    std::fprintf(stderr, "make_houseads_assets: SDL set-up failed: %s\n", SDL_GetError());
    return 1;
  }
  try {
    std::map<std::string, Game> games;
    for (const auto& l : Lines(icons)) {
      auto f = Split(l);
      int r = 0, gr = 0, b = 0;
      // The field count is tested first, so f[2] is read only when it exists.
      if (f.size() != 3 || std::sscanf(f[2].c_str(), "%d,%d,%d", &r, &gr, &b) != 3)
        throw std::runtime_error("bad icons line: " + l);
      games[f[0]] = Game{f[1], Rgb{Uint8(r), Uint8(gr), Uint8(b)}};
    }
    fs::create_directories(server / "gif");
    fs::create_directories(server / "fullinster");
    for (const auto& l : Lines(list)) {
      auto f = Split(l);
      // The lookup by count matters because operator[] below would quietly insert a nameless game
      // for an unknown id. The icons table must therefore be loaded before this loop.
      if (f.size() != 2 || !games.count(f[1])) throw std::runtime_error("bad house-ad line: " + l);
      const Game& g = games[f[1]];
      // Both GIF kinds write to the same file name, so if an id is listed under both, the later
      // line wins.
      if (f[0] == "gif" || f[0] == "gif-interlaced") Gif(server / "gif" / (f[1] + ".gif"), g, f[0] != "gif");
      else if (f[0] == "full") FullScreen(server / "fullinster" / (f[1] + ".jpg"), g);
      else throw std::runtime_error("bad house-ad kind: " + l);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_houseads_assets: %s\n", e.what());
    return 1;
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
