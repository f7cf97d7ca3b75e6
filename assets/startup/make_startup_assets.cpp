// Build-time generator of the startup screens' data files: the encrypted
// loading words and privacy text, the disclaimer, consent, privacy, withdraw
// and startup pictures (streaming-assets folder, behind the game id prefix),
// and the promoted games' icons for the configuration server.
//
//   make_startup_assets --src DIR --streaming DIR --server DIR --prefix ID
//                       --font FILE --bold-font FILE
//
// Pictures are drawn with SDL2 surfaces and SDL2_ttf text and saved with
// SDL2_image (PNG and JPEG). Texts are encrypted with the app's pass phrase.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adsdk/StringCipher.h"
#include "assets/startup/picture.h"
#include "build_settings.h"

namespace fs = std::filesystem;

namespace {

using picture::Rgb;
using picture::Surface;

// Produces the startup files in one run: main reads the options, starts SDL, then writes the
// encrypted texts, six pictures and an icon for each entry in icons.txt. Each picture function
// paints its own Surface from back to front at fixed pixel coordinates and saves it, using this
// palette and the font paths that main has set beforehand. ReadText, WriteText and ParseRgb throw
// on trouble, which main turns into a message and exit code 1; files written before the failure
// stay in place.
constexpr Rgb kNight{16, 22, 34};
constexpr Rgb kPanel{28, 36, 52};
constexpr Rgb kCard{238, 240, 245};
constexpr Rgb kInk{30, 34, 44};
constexpr Rgb kWhite{245, 246, 250};
constexpr Rgb kAccent{255, 184, 28};
constexpr Rgb kGreen{46, 184, 82};
constexpr Rgb kGrey{120, 128, 140};
constexpr Rgb kRed{220, 60, 60};

// Drops line ends and spaces from the end only, so an editor's final newline does not become part
// of the encrypted text. Line breaks inside the text stay, which the icon list relies on. An empty
// file gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
  return t;
}

// Replaces an existing file. One test after the write is enough to catch a failed open too,
// because a stream that did not open stays in the failed state.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// All parts of the tick scale with size, but its squares stay 7 px wide, and the long stroke runs
// past the right edge of the box. At size 56 it reaches x + 63, so leave room before any label.
void Check(Surface& s, int x, int y, int size, bool ticked) {
  s.Rect(x, y, size, size, kWhite);
  s.Frame(x, y, size, size, 4, kInk);
  if (!ticked) return;
  // A thick tick mark from short squares.
  for (int i = 0; i < size / 3; ++i) s.Rect(x + size / 5 + i, y + size / 2 + i - 2, 7, 7, kGreen);
  // The long stroke climbs from where the short one stopped. At size 56 the short one ends at (28,
  // 43) inside the box and this one starts at (29, 42), so the two join without a gap.
  for (int i = 0; i < size / 2; ++i) s.Rect(x + size / 5 + size / 3 + i, y + size / 2 + size / 3 - i - 4, 7, 7, kGreen);
}

// The consent picture, unticked or ticked: the box sits at (70, 360), 56 px.
void Consent(const fs::path& out, bool ticked) {
  // Both versions share one layout and differ only in the tick and the bottom line, so swapping
  // one picture for the other leaves everything else in place.
  Surface s(960, 540);
  s.Gradient(Rgb{24, 32, 50}, Rgb{12, 16, 26});
  s.Rounded(30, 30, 900, 480, 26, kCard);
  s.Rect(30, 30, 900, 90, kAccent);
  s.Rounded(30, 30, 900, 40, 20, kAccent);
  s.Text("YOUR PRIVACY MATTERS", 30, 52, 900, 44, kInk, true, 1);
  s.Text("Parkade is free because it shows ads. With your consent our ad partners may use this device's "
         "advertising identifier to show ads that suit you. Without it you still see ads, just not personalised "
         "ones. Read the full privacy policy in the main menu under PRIVACY; you can change your choice there "
         "at any time.",
         70, 150, 820, 24, kInk);
  // Position and size must stay in step with the place given above. The box ends at x 126 and the
  // tick at 133, which clears the label at 146.
  Check(s, 70, 360, 56, ticked);
  s.Text("I agree to personalised ads and the privacy policy", 146, 372, 760, 26, kInk, true);
  s.Text(ticked ? "Thank you! Press OK to start the game." : "Tick the box to continue.", 70, 440, 820, 24,
         ticked ? kGreen : kGrey, true);
  s.SaveJpg(out);
}

void Disclaimer(const fs::path& out) {
  Surface s(720, 140);
  s.Rect(0, 0, 720, 140, kNight, 0);
  s.Rounded(0, 0, 720, 140, 18, kPanel);
  s.Rect(0, 0, 10, 140, kAccent);
  s.Text("DISCLAIMER", 30, 14, 660, 28, kAccent, true);
  s.Text("Parkade is a game. All vehicles, companies and places are fictional. Always follow the traffic rules "
         "and park with care in real life.",
         30, 52, 670, 22, kWhite);
  s.SavePng(out);
}

// Only the title and an empty card are drawn. The policy wording is not in the picture; main
// writes it separately to UserContent.txt, so changing the text needs no change here.
void PrivacyPanel(const fs::path& out) {
  Surface s(1000, 600);
  s.Gradient(Rgb{30, 38, 56}, Rgb{18, 22, 34});
  s.Frame(0, 0, 1000, 600, 6, kAccent);
  s.Rect(6, 6, 988, 84, kPanel);
  s.Text("PRIVACY POLICY", 0, 22, 1000, 42, kAccent, true, 1);
  s.Rounded(40, 110, 920, 380, 16, kCard);
  s.SaveJpg(out);
}

// Unlike the privacy panel, this one carries its full wording in the picture, so a change of text
// means generating the picture again.
void WithdrawPanel(const fs::path& out) {
  Surface s(1000, 600);
  s.Gradient(Rgb{40, 26, 30}, Rgb{18, 14, 20});
  s.Frame(0, 0, 1000, 600, 6, kRed);
  s.Rect(6, 6, 988, 84, kPanel);
  s.Text("WITHDRAW CONSENT", 0, 22, 1000, 42, kWhite, true, 1);
  s.Text("Withdrawing stops personalised ads: our partners no longer use this device's advertising identifier "
         "to choose the ads you see. The game still shows ads, chosen without it. Your progress and coins stay "
         "as they are.\n\nYou can give your consent again here at any time. The consent screen shows once more "
         "when the game next starts.",
         70, 130, 860, 28, kWhite);
  s.SaveJpg(out);
}

void UserSplash(const fs::path& out) {
  Surface s(1280, 720);
  s.Gradient(Rgb{26, 42, 72}, Rgb{10, 14, 22});
  // Asphalt with parking bays.
  s.Rect(0, 470, 1280, 250, Rgb{44, 46, 52});
  for (int i = 0; i < 9; ++i) s.Rect(60 + i * 140, 500, 10, 170, kWhite);
  s.Rect(60, 660, 1130, 10, kWhite);
  // A car in the middle bay: body, cabin, wheels.
  s.Rounded(505, 540, 210, 90, 18, kAccent);
  s.Rounded(545, 505, 130, 55, 14, Rgb{230, 160, 20});
  s.Rect(560, 515, 48, 36, Rgb{120, 180, 230});
  s.Rect(614, 515, 48, 36, Rgb{120, 180, 230});
  // A corner radius of 23 on a 46 px square makes a circle. The wheels come after the body so that
  // they overlap its lower edge, at y 630, and reach down to 658.
  s.Rounded(520, 612, 46, 46, 23, kInk);
  s.Rounded(655, 612, 46, 46, 23, kInk);
  s.Text("PARKADE", 0, 140, 1280, 150, kAccent, true, 1);
  s.Text("CAR & TRUCK PARKING", 0, 320, 1280, 44, kWhite, true, 1);
  s.SaveJpg(out);
}

// The name is drawn at a fixed size on the light plate in the lower part, so the plate has to be
// painted before it.
void Icon(const fs::path& out, const std::string& name, Rgb c) {
  Surface s(128, 128);
  s.Rect(0, 0, 128, 128, kNight, 0);
  s.Rounded(0, 0, 128, 128, 24, c);
  s.Rounded(10, 74, 108, 44, 12, Rgb{250, 250, 252});
  // A small vehicle silhouette above the name.
  s.Rounded(28, 28, 72, 30, 8, kInk);
  s.Rounded(40, 16, 40, 20, 6, kInk);
  s.Text(name, 10, 84, 108, 15, kInk, true, 1);
  s.SavePng(out);
}

// Takes three decimal numbers split by commas, such as 255,184,28; spaces before a number are
// accepted. Each must lie within 0 to 255, as the casts keep just the low eight bits.
Rgb ParseRgb(const std::string& t) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(t.c_str(), "%d,%d,%d", &r, &g, &b) != 3) throw std::runtime_error("bad colour " + t);
  return Rgb{Uint8(r), Uint8(g), Uint8(b)};
}

}  // namespace

int main(int argc, char** argv) {
  fs::path src, streaming, server;
  std::string prefix;
  // Options come in name and value pairs, in any order; if one is repeated, the last value wins.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--src") src = v;
    else if (a == "--streaming") streaming = v;
    else if (a == "--server") server = v;
    else if (a == "--prefix") prefix = v;
    else if (a == "--font") picture::fontPath = v;
    else if (a == "--bold-font") picture::boldFontPath = v;
    else {
      std::fprintf(stderr, "make_startup_assets: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // The prefix is left out of this test because it may be empty; the files then get their plain
  // names.
  if (src.empty() || streaming.empty() || server.empty() || picture::fontPath.empty() || picture::boldFontPath.empty()) {
    std::fprintf(stderr, "make_startup_assets: --src, --streaming, --server, --font and --bold-font are needed\n");
    return 2;
  }
  // No SDL subsystem is requested, since drawing on surfaces needs no window. IMG_Init returns a
  // mask of the formats it has ready rather than a status, hence the bit test.
  if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
    std::fprintf(stderr, "make_startup_assets: SDL set-up failed: %s\n", SDL_GetError());
    return 1;
  }
  try {
    fs::create_directories(streaming);
    fs::create_directories(server / "icons");
    const std::string pass = build_settings::kCipherPassPhrase;
    // With an empty prefix this already writes LoadText.txt, which is why the second copy below is
    // made only when there is a prefix.
    WriteText(streaming / (prefix + "LoadText.txt"),
              StringCipher::Encrypt(ReadText(src / "loading_words.txt"), pass));
    // Off the phone the words are read without the prefix.
    if (!prefix.empty())
      WriteText(streaming / "LoadText.txt", StringCipher::Encrypt(ReadText(src / "loading_words.txt"), pass));
    WriteText(streaming / (prefix + "UserContent.txt"),
              StringCipher::Encrypt(ReadText(src / "privacy_policy.txt"), pass));
    Disclaimer(streaming / (prefix + "Disclaimer.png"));
    Consent(streaming / (prefix + "ConsentS1.jpg"), false);
    Consent(streaming / (prefix + "ConsentS2.jpg"), true);
    PrivacyPanel(streaming / (prefix + "PrivacyPanel.jpg"));
    WithdrawPanel(streaming / (prefix + "WithDrawpanel.jpg"));
    UserSplash(streaming / (prefix + "UserSplash.jpg"));

    std::istringstream icons(ReadText(src / "icons.txt"));
    for (std::string line; std::getline(icons, line);) {
      if (line.empty() || line[0] == '#') continue;
      // A line reads file name, label and colour: taxi|TAXI|255,184,28 makes taxi.png with the
      // label TAXI. If there is no bar at all, a + 1 wraps round to 0 and the second search finds
      // nothing either, so the test below still rejects the line.
      size_t a = line.find('|'), b = line.find('|', a + 1);
      if (a == std::string::npos || b == std::string::npos) throw std::runtime_error("bad icons line: " + line);
      Icon(server / "icons" / (line.substr(0, a) + ".png"), line.substr(a + 1, b - a - 1), ParseRgb(line.substr(b + 1)));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_startup_assets: %s\n", e.what());
    return 1;
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
