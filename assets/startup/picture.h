// Drawing for the build-time picture generators: RGBA surfaces with flat
// rectangles, rounded cards, gradients and SDL2_ttf text, saved as PNG or
// JPEG with SDL2_image.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace picture {

struct Rgb {
  Uint8 r, g, b;
};

// The TrueType files for Surface::Text, set from the command line.
inline std::string fontPath, boldFontPath;

struct Surface {
  SDL_Surface* s = nullptr;
  Surface(int w, int h) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
  }
  ~Surface() { SDL_FreeSurface(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void Rect(int x, int y, int w, int h, Rgb c, Uint8 a = 255) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, a));
  }
  // A rectangle with its corners cut round.
  void Rounded(int x, int y, int w, int h, int radius, Rgb c) {
    for (int row = 0; row < h; ++row) {
      double dy = 0;
      if (row < radius) dy = radius - row - 0.5;
      else if (row >= h - radius) dy = row - (h - radius) + 0.5;
      int inset = dy > 0 ? int(radius - std::sqrt(std::max(0.0, double(radius) * radius - dy * dy)) + 0.5) : 0;
      Rect(x + inset, y + row, w - 2 * inset, 1, c);
    }
  }
  void Frame(int x, int y, int w, int h, int t, Rgb c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y, t, h, c);
    Rect(x + w - t, y, t, h, c);
  }
  // Vertical blend from `top` to `bottom`.
  void Gradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < s->h; ++y) {
      float t = float(y) / float(s->h - 1);
      Rect(0, y, s->w, 1,
           Rgb{Uint8(top.r + (bottom.r - top.r) * t), Uint8(top.g + (bottom.g - top.g) * t),
               Uint8(top.b + (bottom.b - top.b) * t)});
    }
  }
  // Text in a box: align 0 left, 1 centre; wraps at the box width.
  int Text(const std::string& text, int x, int y, int w, int size, Rgb c, bool bold = false, int align = 0) {
    TTF_Font* font = TTF_OpenFont((bold ? boldFontPath : fontPath).c_str(), size);
    if (!font) throw std::runtime_error(std::string("font: ") + TTF_GetError());
    TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* t = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255}, Uint32(w));
    TTF_CloseFont(font);
    if (!t) throw std::runtime_error(std::string("text: ") + TTF_GetError());
    SDL_Rect dst{align == 1 ? x + (w - t->w) / 2 : x, y, t->w, t->h};
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(t, nullptr, s, &dst);
    int h = t->h;
    SDL_FreeSurface(t);
    return h;
  }
  void SavePng(const std::filesystem::path& p) {
    if (IMG_SavePNG(s, p.string().c_str()) != 0) throw std::runtime_error(std::string("png: ") + IMG_GetError());
  }
  void SaveJpg(const std::filesystem::path& p) {
    if (IMG_SaveJPG(s, p.string().c_str(), 90) != 0) throw std::runtime_error(std::string("jpg: ") + IMG_GetError());
  }
};

}  // namespace picture
