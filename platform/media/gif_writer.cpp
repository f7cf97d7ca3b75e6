// GIF encoding through giflib's EGif calls into a memory buffer.
#include "platform/media/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace media {

namespace {

// Turns indexed or RGBA frames into a GIF held in memory. EncodeRgbaGif maps pixels to indices
// into one global table and hands the job to EncodeGif, which drives giflib in stream order:
// screen, loop extension, then control block, descriptor and rows for each frame. giflib passes
// its output to WriteToVector, which appends it to the vector given to EGifOpen, so that vector
// must stay alive until the file is closed.
int WriteToVector(GifFileType* g, const GifByteType* buf, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(g->UserData);
  out->insert(out->end(), buf, buf + n);
  return n;
}

// giflib wants tables of 2, 4, ... 256 entries.
ColorMapObject* MakeMap(const std::vector<uint32_t>& rgb) {
  if (rgb.empty()) return nullptr;
  // Five colours give n = 8 with three black entries at the end; colours past the 256th are
  // dropped.
  int n = 2;
  while (n < int(rgb.size()) && n < 256) n *= 2;
  std::vector<GifColorType> cols(size_t(n), GifColorType{0, 0, 0});
  for (size_t i = 0; i < rgb.size() && i < size_t(n); ++i)
    cols[i] = GifColorType{GifByteType(rgb[i] >> 16), GifByteType(rgb[i] >> 8), GifByteType(rgb[i])};
  return GifMakeMapObject(n, cols.data());
}

void SetErr(std::string* e, const std::string& s) {
  if (e) *e = s;
}

}  // namespace

std::vector<uint8_t> EncodeGif(const GifWriteJob& job, std::string* error) {
  std::vector<uint8_t> out;
  if (job.width <= 0 || job.height <= 0 || job.width > 65535 || job.height > 65535) {
    SetErr(error, "bad screen size");
    return {};
  }
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
  if (!gif) {
    SetErr(error, "EGifOpen failed");
    return {};
  }
  bool ok = true;
  // The version goes out with the screen descriptor, so it has to be set before EGifPutScreenDesc.
  EGifSetGifVersion(gif, !job.gif87);
  ColorMapObject* global = MakeMap(job.globalPalette);
  ok = EGifPutScreenDesc(gif, job.width, job.height, 8, 0, global) == GIF_OK;
  // giflib keeps its own copy of the table, so ours is freed whether or not the call succeeded.
  GifFreeMapObject(global);
  if (ok && !job.gif87 && job.loopCount >= 0) {
    // The count is stored low byte first after the sub-block id 1: 300 becomes 44, 1. Bits above
    // the sixteenth are lost.
    const GifByteType loop[3] = {1, GifByteType(job.loopCount & 0xff), GifByteType((job.loopCount >> 8) & 0xff)};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  for (const GifWriteFrame& f : job.frames) {
    if (!ok) break;
    // The exact size match is what keeps the row copies below inside indices; the signs are tested
    // first because the product is taken unsigned.
    if (f.width <= 0 || f.height <= 0 || f.indices.size() != size_t(f.width) * size_t(f.height)) {
      SetErr(error, "bad frame");
      ok = false;
      break;
    }
    // A graphic control block applies to the image that follows it, so it is written before the
    // descriptor.
    if (!job.gif87 && f.control) {
      GraphicsControlBlock gcb;
      gcb.DisposalMode = f.disposal;
      gcb.UserInputFlag = false;
      gcb.DelayTime = f.delayCs;
      gcb.TransparentColor = f.transparent;
      GifByteType ext[4];
      size_t len = EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
      if (!ok) break;
    }
    ColorMapObject* local = MakeMap(f.localPalette);
    // giflib drops the previous image's local table without freeing it when
    // the next image has none.
    if (!local && gif->Image.ColorMap) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    ok = EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local) == GIF_OK;
    GifFreeMapObject(local);
    if (!ok) break;
    // Source rows in the order they are sent. Ten interlaced rows go out as 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    std::vector<int> rows;
    if (f.interlace) {
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int r = kStart[p]; r < f.height; r += kStep[p]) rows.push_back(r);
    } else {
      for (int r = 0; r < f.height; ++r) rows.push_back(r);
    }
    // EGifPutLine takes a writable line, so each row is copied out of the const job first.
    std::vector<GifPixelType> line(size_t(f.width));
    for (int r : rows) {
      std::memcpy(line.data(), f.indices.data() + size_t(r) * size_t(f.width), size_t(f.width));
      if (EGifPutLine(gif, line.data(), f.width) != GIF_OK) {
        // This leaves only the row loop; the test at the top of the frame loop then stops the
        // rest.
        ok = false;
        break;
      }
    }
  }
  // Has to run before the close, which frees gif. An earlier text such as "bad frame" is kept.
  if (!ok && error && error->empty()) *error = std::string("giflib: ") + GifErrorString(gif->Error);
  // Closing writes the trailer byte, so the vector is complete only after this succeeds.
  if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  if (!ok) return {};
  return out;
}

std::vector<uint8_t> EncodeRgbaGif(int width, int height, const std::vector<std::vector<uint8_t>>& frames,
                                   int delayCs, bool interlace, int loopCount, std::string* error) {
  // Negative sides count as zero here; EncodeGif refuses such a screen later.
  const size_t px = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  for (const auto& f : frames)
    if (f.size() != px * 4) {
      SetErr(error, "frame size differs from the screen");
      return {};
    }
  // Exact colours when they fit in 255 entries, else a 6x7x6 cube.
  std::unordered_map<uint32_t, uint8_t> exact;
  bool fits = true;
  for (const auto& f : frames) {
    for (size_t i = 0; i < px && fits; ++i) {
      if (f[i * 4 + 3] < 128) continue;
      uint32_t c = (uint32_t(f[i * 4]) << 16) | (uint32_t(f[i * 4 + 1]) << 8) | f[i * 4 + 2];
      if (!exact.count(c)) {
        // Indices 0 to 254 are handed out in order of first appearance, since 255 is kept for
        // transparency. The 256th distinct colour clears fits, which also ends the scan.
        if (exact.size() >= 255) fits = false;
        else exact.emplace(c, uint8_t(exact.size()));
      }
    }
  }
  GifWriteJob job;
  job.width = width;
  job.height = height;
  job.loopCount = loopCount;
  job.globalPalette.assign(256, 0);
  if (fits) {
    for (auto& [c, i] : exact) job.globalPalette[i] = c;
  } else {
    // The cube fills entries 0 to 251 (5 * 42 + 6 * 6 + 5 = 251), so it never touches 255.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          job.globalPalette[size_t(r * 42 + g * 6 + b)] =
              (uint32_t(r * 51) << 16) | (uint32_t(g * 255 / 6) << 8) | uint32_t(b * 51);
  }
  for (const auto& f : frames) {
    GifWriteFrame w;
    w.width = width;
    w.height = height;
    w.delayCs = delayCs;
    w.interlace = interlace;
    w.transparent = 255;
    w.disposal = 2;  // each frame is a whole picture
    w.indices.resize(px);
    for (size_t i = 0; i < px; ++i) {
      const uint8_t* p = &f[i * 4];
      if (p[3] < 128) {
        w.indices[i] = 255;
        continue;
      }
      if (fits) {
        // The lookup always hits: the scan above used the same alpha limit and stored every colour
        // it let through.
        w.indices[i] = exact[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
      } else {
        // Rounds to the nearest cube level. For 200, 100, 30 the levels are 4, 2, 1, so the index
        // is 168 + 12 + 1 = 181, which holds 204, 85, 51.
        int r = (p[0] * 5 + 127) / 255, g = (p[1] * 6 + 127) / 255, b = (p[2] * 5 + 127) / 255;
        w.indices[i] = uint8_t(r * 42 + g * 6 + b);
      }
    }
    job.frames.push_back(std::move(w));
  }
  return EncodeGif(job, error);
}

}  // namespace media
