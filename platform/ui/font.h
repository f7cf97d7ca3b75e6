// Fonts through SDL2_ttf, found with fontconfig (DejaVu Sans by default),
// opened once per family, style and pixel size.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/texture.h"

namespace ui {

// Path of the font file for a family ("" = DejaVu Sans); empty when none.
std::string FindFontFile(const std::string& family, bool bold = false, bool italic = false);

class Font {
 public:
  // Null when SDL2_ttf or the font is not available.
  static Font* Get(const std::string& family, int pixelSize, bool bold, bool italic);
  static void CloseAll();
  int lineHeight() const;
  int ascent() const;
  int MeasureWidth(const std::string& utf8) const;
  // White glyphs with coverage in alpha.
  std::shared_ptr<media::Texture2D> Render(const std::vector<std::string>& lines, int width, int align,
                                           float lineSpacing) const;
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  void* handle = nullptr;
};

// Splits at line breaks and wraps at maxWidth (<= 0: no wrapping) with the
// given measure; words longer than a line are broken.
std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const std::function<float(const std::string&)>& measure);

}  // namespace ui
