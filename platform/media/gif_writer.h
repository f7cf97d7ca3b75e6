// Writing GIF files on giflib's encoder: indexed frames with their own or the
// global colour table, transparency, disposal, delays, interlacing and the
// NETSCAPE2.0 loop count. The content generator makes the house-ad GIFs with
// it; tests use it for small exact fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct GifWriteFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;        // width * height, rows from the top
  std::vector<uint32_t> localPalette;  // 0xRRGGBB; empty: the global table
  int transparent = -1;                // colour index, or -1
  int disposal = 0;                    // 0 none, 1 leave, 2 background, 3 previous
  int delayCs = 10;                    // hundredths of a second
  bool interlace = false;
  bool control = true;                 // write a graphic control extension
};

struct GifWriteJob {
  int width = 0, height = 0;
  std::vector<uint32_t> globalPalette;  // 0xRRGGBB; may be empty
  int loopCount = 0;                    // NETSCAPE2.0 value; -1 writes none
  bool gif87 = false;                   // GIF87a (no extensions are written)
  std::vector<GifWriteFrame> frames;
};

// The file's bytes; empty with the error on failure.
std::vector<uint8_t> EncodeGif(const GifWriteJob& job, std::string* error = nullptr);

// Quantises RGBA pictures (rows from the top, same size) to one 255-colour
// table plus index 255 for pixels with alpha below 128, and encodes them.
// `interlace` writes every frame interlaced.
std::vector<uint8_t> EncodeRgbaGif(int width, int height, const std::vector<std::vector<uint8_t>>& frames,
                                   int delayCs, bool interlace, int loopCount = 0, std::string* error = nullptr);

}  // namespace media
