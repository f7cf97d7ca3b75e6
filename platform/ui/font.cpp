// Fonts: fontconfig finds the file, SDL2_ttf opens and draws it. Line
// wrapping is shared with the headless estimate.
#include "platform/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/engine/log.h"

namespace ui {

namespace {
bool g_ttfTried = false, g_ttfOk = false;
bool EnsureTtf() {
  // A failed start is remembered, so it is logged once and not retried until CloseAll resets both
  // flags.
  if (!g_ttfTried) {
    g_ttfTried = true;
    g_ttfOk = TTF_Init() == 0;
    if (!g_ttfOk) eng::Log::Warning(std::string("UI: SDL2_ttf unavailable: ") + TTF_GetError());
  }
  return g_ttfOk;
}

std::map<std::tuple<std::string, bool, bool>, std::string>& PathCache() {
  static std::map<std::tuple<std::string, bool, bool>, std::string> m;
  return m;
}
std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<Font>> m;
  return m;
}
}  // namespace

std::string FindFontFile(const std::string& familyIn, bool bold, bool italic) {
  std::string family = familyIn.empty() ? "DejaVu Sans" : familyIn;
  // The default family is filled in before the key is made, so asking for it by name or by leaving
  // the name out shares one entry.
  auto key = std::make_tuple(family, bold, italic);
  auto& cache = PathCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string path;
  if (FcConfig* cfg = FcInitLoadConfigAndFonts()) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before a match; FcFontMatch then returns the closest
    // font it knows, which may be of another family.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* m = FcFontMatch(cfg, pat, &res)) {
      FcChar8* file = nullptr;
      // The name belongs to the matched pattern, so it is copied before that is destroyed.
      if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
      FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
  }
  if (path.empty()) {
    const char* fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FILE* f = std::fopen(fallback, "rb")) {
      std::fclose(f);
      path = fallback;
    } else {
      eng::Log::Warning("UI: no font found for '" + family + "'");
    }
  }
  // An empty path is stored too, so a missing font is searched for and logged once.
  cache[key] = path;
  return path;
}

Font* Font::Get(const std::string& family, int px, bool bold, bool italic) {
  px = std::clamp(px, 1, 512);
  auto key = std::make_tuple(family, px, bold, italic);
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
  if (!EnsureTtf()) return nullptr;
  std::string path = FindFontFile(family, bold, italic);
  TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
  if (!f) {
    fonts[key] = nullptr;
    return nullptr;
  }
  // Sizes come and go with window sizes; keep the cache bounded.
  if (fonts.size() > 64) fonts.clear();
  auto font = std::make_unique<Font>();
  font->handle = f;
  Font* raw = font.get();
  fonts[key] = std::move(font);
  return raw;
}

Font::~Font() {
  // Once TTF_Quit has run, closing a font is no longer allowed, so a font that outlives the
  // library skips it.
  if (handle && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(handle));
}

void Font::CloseAll() {
  // Fonts go first, while the library is still up; otherwise their destructors would skip closing
  // them.
  Fonts().clear();
  if (g_ttfOk) TTF_Quit();
  g_ttfTried = g_ttfOk = false;
}

int Font::lineHeight() const { return TTF_FontLineSkip(static_cast<TTF_Font*>(handle)); }
int Font::ascent() const { return TTF_FontAscent(static_cast<TTF_Font*>(handle)); }

int Font::MeasureWidth(const std::string& s) const {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(static_cast<TTF_Font*>(handle), s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::shared_ptr<media::Texture2D> Font::Render(const std::vector<std::string>& lines, int width, int align,
                                               float lineSpacing) const {
  auto* f = static_cast<TTF_Font*>(handle);
  int lh = std::max(1, int(float(lineHeight()) * lineSpacing + 0.5f));
  // Kept within what any GPU takes as a texture.
  int w = std::clamp(width, 1, 8192), h = std::clamp(lh * int(lines.size()), 1, 8192);
  // White with zero alpha everywhere: only coverage is written below, so the colour can come from
  // the vertices.
  auto tex = std::make_shared<media::Texture2D>(w, h, eng::Color(1, 1, 1, 0));
  auto& px = tex->pixels();
  SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), white);
    if (!s) continue;
    // A fixed pixel format puts alpha in the top byte, which the shift by 24 below takes out.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) continue;
    SDL_LockSurface(conv);
    // 1 centres, 2 aligns right, anything else left: a 120-pixel line in 200 starts at 40, 80 or
    // 0. A line wider than the texture gets a negative start when centred or right-aligned and
    // loses what falls outside.
    int ox = align == 1 ? (w - conv->w) / 2 : align == 2 ? w - conv->w : 0;
    int oy = int(i) * lh;
    for (int y = 0; y < conv->h; ++y) {
      int ty = oy + y;
      if (ty < 0 || ty >= h) continue;
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
      for (int x = 0; x < conv->w; ++x) {
        int tx = ox + x;
        if (tx < 0 || tx >= w) continue;
        px[(size_t(ty) * size_t(w) + size_t(tx)) * 4 + 3] = uint8_t(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
  }
  tex->Apply();
  return tex;
}

std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> out;
  size_t start = 0;
  // The end position is included, so empty text gives one empty line and a trailing newline adds
  // one.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    // A width of zero or less turns wrapping off; only newlines split then.
    if (maxWidth <= 0 || measure(para) <= maxWidth) {
      out.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        // Lines are filled greedily: with one unit a character and a width of 10, "hello big
        // world" becomes "hello big" (9), as adding "world" would make 15, and then "world".
        if (measure(candidate) <= maxWidth) {
          line = candidate;
        } else if (!line.empty() && measure(word) <= maxWidth) {
          out.push_back(line);
          line = word;
        } else {
          // Longer than a line: break it where it overflows (UTF-8 safe).
          if (!line.empty()) {
            out.push_back(line);
            line.clear();
          }
          std::string piece;
          for (size_t k = 0; k < word.size();) {
            size_t len = 1;
            unsigned char ch = static_cast<unsigned char>(word[k]);
            if (ch >= 0xf0) len = 4;
            else if (ch >= 0xe0) len = 3;
            else if (ch >= 0xc0) len = 2;
            std::string next = piece + word.substr(k, len);
            // A piece takes at least one character even when that alone is too wide, so no empty
            // line comes out. Width 4 cuts "abcdefghij" into "abcd" and "efgh".
            if (!piece.empty() && measure(next) > maxWidth) {
              out.push_back(piece);
              piece = word.substr(k, len);
            } else {
              piece = next;
            }
            k += len;
          }
          // The tail stays open, so the next word can join it: "ij" from the example above is not
          // yet a line.
          line = piece;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace ui
