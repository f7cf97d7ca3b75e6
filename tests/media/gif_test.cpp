// The stepped GIF decoder against small files written with giflib's encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/media/gif.h"
#include "platform/media/gif_writer.h"

namespace {

using media::GifDecoder;
using media::GifWriteFrame;
using media::GifWriteJob;

// Describes small GIFs as write jobs, encodes them in memory, decodes them again and compares
// pixels, delays and errors. Solid and Screen build the jobs, Decode runs the decoder to its end,
// and Px and Rgba bring both sides of a comparison into one packed form. Further tests feed
// damaged bytes, tight limits and a folder of stored inputs, where a decode must either finish
// whole or fail with an error.
constexpr uint32_t kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kWhite = 0xffffff;

// A frame filled with one palette index. Its colour depends on the table in force when it is
// decoded, and x and y place it on the logical screen.
GifWriteFrame Solid(int w, int h, uint8_t index, int x = 0, int y = 0) {
  GifWriteFrame f;
  f.left = x;
  f.top = y;
  f.width = w;
  f.height = h;
  f.indices.assign(size_t(w) * size_t(h), index);
  return f;
}

// RGBA of a pixel of frame k.
uint32_t Px(const GifDecoder& d, size_t k, int x, int y) {
  const auto& p = d.frames()[k].texture->pixels();
  // Rows run from the top, four bytes to a pixel. On a screen 4 wide, pixel (3,2) starts at (2 * 4
  // + 3) * 4 = 44.
  const uint8_t* q = &p[(size_t(y) * size_t(d.width()) + size_t(x)) * 4];
  return uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3];
}
// Moves the colour up one byte and puts alpha in the lowest: 0xff0000 becomes 0xff0000ff, the
// layout Px returns.
constexpr uint32_t Rgba(uint32_t rgb, uint8_t a = 255) { return rgb << 8 | a; }

// Decodes everything before returning, while a temporary vector passed as bytes is still alive. It
// reports nothing itself, so callers check done() or failed() before they look at frames.
std::unique_ptr<GifDecoder> Decode(const std::vector<uint8_t>& bytes, media::GifLimits limits = {}) {
  auto d = GifDecoder::Open(bytes.data(), bytes.size(), media::FilterMode::Point, media::WrapMode::Clamp, limits);
  d->DecodeAll();
  return d;
}

// A job without frames whose global palette gives index 0 red, 1 green, 2 blue and 3 white; the
// tests below rely on that order.
GifWriteJob Screen(int w, int h) {
  GifWriteJob s;
  s.width = w;
  s.height = h;
  s.globalPalette = {kRed, kGreen, kBlue, kWhite};
  return s;
}

TEST(GifDecoder, OneFramePerStepWithDelaysAndLoopCount) {
  GifWriteJob s = Screen(4, 3);
  s.loopCount = 3;
  for (uint8_t i = 0; i < 3; ++i) {
    s.frames.push_back(Solid(4, 3, i));
    // Delays are in hundredths of a second: 25 is read back as 0.25 and 7 as 0.07.
    s.frames.back().delayCs = i == 0 ? 25 : i == 1 ? 0 : 7;
  }
  auto bytes = media::EncodeGif(s);
  ASSERT_FALSE(bytes.empty());
  auto d = GifDecoder::Open(bytes.data(), bytes.size());
  ASSERT_FALSE(d->failed()) << d->error();
  EXPECT_EQ(d->width(), 4);
  EXPECT_EQ(d->height(), 3);
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(d->Step(), GifDecoder::Status::Frame);
    EXPECT_EQ(d->frames().size(), k + 1);
  }
  // Asked twice on purpose: stepping past the end must keep answering Done.
  EXPECT_EQ(d->Step(), GifDecoder::Status::Done);
  EXPECT_EQ(d->Step(), GifDecoder::Status::Done);
  EXPECT_EQ(d->loopCount(), 3);
  EXPECT_FLOAT_EQ(d->frames()[0].delay, 0.25f);
  EXPECT_FLOAT_EQ(d->frames()[1].delay, 0.1f);  // 0 plays as a tenth
  EXPECT_FLOAT_EQ(d->frames()[2].delay, 0.07f);
  EXPECT_EQ(Px(*d, 0, 3, 2), Rgba(kRed));
  EXPECT_EQ(Px(*d, 1, 0, 0), Rgba(kGreen));
  EXPECT_EQ(Px(*d, 2, 1, 1), Rgba(kBlue));
  EXPECT_EQ(d->frames()[0].texture->filterMode, media::FilterMode::Point);
}

TEST(GifDecoder, Gif87aWithoutExtensionsHasNoLoopCount) {
  GifWriteJob s = Screen(2, 2);
  s.gif87 = true;
  s.frames.push_back(Solid(2, 2, 2));
  auto bytes = media::EncodeGif(s);
  ASSERT_EQ(std::memcmp(bytes.data(), "GIF87a", 6), 0);
  auto d = Decode(bytes);
  ASSERT_TRUE(d->done()) << d->error();
  // -1 means that the file carries no loop count at all.
  EXPECT_EQ(d->loopCount(), -1);
  EXPECT_EQ(Px(*d, 0, 1, 1), Rgba(kBlue));
}

// A red screen, then a 2x2 patch at (1,1) whose left column is transparent,
// then a white pixel at (0,0): what the third frame shows of the patch
// depends on the patch's disposal.
TEST(GifDecoder, DisposalAndTransparency) {
  struct Case {
    int disposal;
    uint32_t patchLeft, patchRight;  // pixels (1,1) and (2,1) in frame 2
  };
  // Disposal 0 and 1 leave the patch in place, 2 clears its rectangle, and 3 brings back what was
  // there before it.
  const Case cases[] = {
      {0, Rgba(kRed), Rgba(kGreen)},
      {1, Rgba(kRed), Rgba(kGreen)},
      {2, 0, 0},  // cleared to transparent
      {3, Rgba(kRed), Rgba(kRed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disposal);
    GifWriteJob s = Screen(4, 4);
    s.frames.push_back(Solid(4, 4, 0));
    GifWriteFrame patch = Solid(2, 2, 1, 1, 1);
    // Indices run row by row, so 0 and 2 are the left column of the 2x2 patch, screen pixels (1,1)
    // and (1,2). Index 3 is the transparent one in this frame only; the last frame draws it as
    // white.
    patch.indices[0] = patch.indices[2] = 3;
    patch.transparent = 3;
    patch.disposal = c.disposal;
    s.frames.push_back(patch);
    // This frame covers a single pixel outside the patch, so the patch area in it shows purely
    // what the disposal left behind.
    s.frames.push_back(Solid(1, 1, 3));
    auto d = Decode(media::EncodeGif(s));
    ASSERT_TRUE(d->done()) << d->error();
    ASSERT_EQ(d->frames().size(), 3u);
    // Disposal takes effect after a frame has been shown, so frame 1 looks the same in all four
    // cases.
    EXPECT_EQ(Px(*d, 1, 1, 1), Rgba(kRed));  // transparent pixel shows the frame below
    EXPECT_EQ(Px(*d, 1, 2, 1), Rgba(kGreen));
    EXPECT_EQ(Px(*d, 2, 1, 1), c.patchLeft);
    EXPECT_EQ(Px(*d, 2, 2, 1), c.patchRight);
    EXPECT_EQ(Px(*d, 2, 0, 0), Rgba(kWhite));
    // Pixel (3,3) lies outside the patch, so clearing must stop at the patch and not wipe the
    // whole screen.
    EXPECT_EQ(Px(*d, 2, 3, 3), Rgba(kRed));
  }
}

TEST(GifDecoder, LocalColourTableAndClippedFrame) {
  GifWriteJob s = Screen(3, 3);
  GifWriteFrame f = Solid(3, 3, 0);
  // The local table turns index 0 blue where the global one has red. The next frame has no table
  // of its own, so its index 1 must be global green, not the white left over from here.
  f.localPalette = {kBlue, kWhite};
  s.frames.push_back(f);
  // Reaches past the right and bottom edges: only (2,2) is on the screen.
  s.frames.push_back(Solid(4, 4, 1, 2, 2));
  auto d = Decode(media::EncodeGif(s));
  ASSERT_TRUE(d->done()) << d->error();
  EXPECT_EQ(Px(*d, 0, 0, 0), Rgba(kBlue));
  EXPECT_EQ(Px(*d, 1, 2, 2), Rgba(kGreen));
  EXPECT_EQ(Px(*d, 1, 1, 1), Rgba(kBlue));
}

TEST(GifDecoder, InterlacedRowsLandWhereThePlainOnesDo) {
  // Interlaced rows are stored in four passes, starting at rows 0, 4, 2 and 1 with steps of 8, 8,
  // 4 and 2. Small heights leave passes empty: with 2 rows, only the first and last hold one.
  for (int h : {1, 2, 5, 13, 17}) {
    SCOPED_TRACE(h);
    GifWriteJob s = Screen(3, h);
    GifWriteFrame f = Solid(3, h, 0);
    // Each row starts at a different index from its neighbour: 0, 3, 2, 1, then 0 again. A row put
    // in its neighbour's place therefore changes the pixels.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3; ++x) f.indices[size_t(y * 3 + x)] = uint8_t((y * 7 + x) % 4);
    s.frames.push_back(f);
    GifWriteJob si = s;
    si.frames[0].interlace = true;
    auto plain = Decode(media::EncodeGif(s));
    auto inter = Decode(media::EncodeGif(si));
    ASSERT_TRUE(plain->done() && inter->done()) << inter->error();
    EXPECT_EQ(plain->frames()[0].texture->pixels(), inter->frames()[0].texture->pixels());
    // Checks against the palette too, as the two decodes could agree and both be wrong. For height
    // 5 the index is (4 * 7 + 1) % 4 = 1, green.
    EXPECT_EQ(Px(*inter, 0, 1, h - 1), Rgba(s.globalPalette[size_t(((h - 1) * 7 + 1) % 4)]));
  }
}

TEST(GifDecoder, BadBytesFailWithAnError) {
  GifWriteJob s = Screen(8, 8);
  s.frames.push_back(Solid(8, 8, 1));
  s.frames.push_back(Solid(8, 8, 2));
  const auto good = media::EncodeGif(s);
  GifWriteJob noTable = s;
  noTable.globalPalette.clear();
  // The first n bytes of the good file; n must not exceed its size.
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  std::vector<uint8_t> huge = good;  // logical screen 60000 x 60000
  // Width and height are stored low byte first at offsets 6 and 8, so 0x60 followed by 0xea reads
  // as 0xea60.
  huge[6] = huge[8] = 0x60;
  huge[7] = huge[9] = 0xea;
  const std::string html = "<html>site-info</html>";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The signature takes 6 bytes and the screen descriptor 7 more, which is why the cuts fall at 6
  // and 13.
  const Case cases[] = {
      {"empty", {}},
      {"html", std::vector<uint8_t>(html.begin(), html.end())},
      {"signature only", cut(6)},
      {"screen only", cut(13)},
      {"cut in the first image", cut(good.size() / 3)},
      {"huge screen", huge},
      {"no colour table", media::EncodeGif(noTable)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Decode(c.bytes);
    EXPECT_TRUE(d->failed());
    EXPECT_FALSE(d->error().empty());
    EXPECT_TRUE(d->frames().empty());
    // The one-call decoder must refuse the same bytes as the stepped one, and say why.
    media::GifImage img;
    std::string err;
    EXPECT_FALSE(media::DecodeGif(c.bytes.data(), c.bytes.size(), img, &err));
    EXPECT_FALSE(err.empty());
  }
  // Without the trailer byte the frames are all there and the file counts.
  auto noTrailer = Decode(cut(good.size() - 1));
  EXPECT_TRUE(noTrailer->done()) << noTrailer->error();
  EXPECT_EQ(noTrailer->frames().size(), 2u);
}

TEST(GifDecoder, LimitsRefuseBeforeDecoding) {
  GifWriteJob s = Screen(64, 64);
  for (int i = 0; i < 5; ++i) s.frames.push_back(Solid(64, 64, uint8_t(i % 4)));
  const auto bytes = media::EncodeGif(s);
  struct Case {
    const char* what;
    media::GifLimits limits;
    size_t framesBeforeFailing;
  };
  media::GifLimits side, frames, total;
  // Each limit is set just low enough to trip: a side of 32 against 64 fails before any frame, and
  // 3 frames stop the fourth. The total allows 4 * 4096 = 16384 pixels, which the fifth frame
  // would raise to 20480.
  side.maxSide = 32;
  frames.maxFrames = 3;
  total.maxTotalPixels = 64 * 64 * 4;
  for (const Case& c : {Case{"side", side, 0}, Case{"frames", frames, 3}, Case{"total", total, 4}}) {
    SCOPED_TRACE(c.what);
    // Opened directly, not through Decode, because the frames handed over before the failure have
    // to be counted.
    auto d = GifDecoder::Open(bytes.data(), bytes.size(), media::FilterMode::Point, media::WrapMode::Clamp, c.limits);
    size_t stepped = 0;
    while (d->Step() == GifDecoder::Status::Frame) ++stepped;
    EXPECT_EQ(stepped, c.framesBeforeFailing);
    EXPECT_TRUE(d->failed());
    EXPECT_TRUE(d->frames().empty());  // a failed decode hands out nothing
  }
}

TEST(GifWriter, RgbaFramesRoundTrip) {
  const int w = 5, h = 9;
  std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(size_t(w * h * 4)));
  // There are 45 pixels, so i * 5 reaches at most 220 and fits a byte. Neither frame can hold more
  // than 45 colours, well within a GIF palette of 256, so an exact match can be asked for.
  for (int i = 0; i < w * h; ++i) {
    uint8_t* a = &frames[0][size_t(i) * 4];
    a[0] = uint8_t(i * 5);
    a[1] = 10;
    a[2] = 200;
    a[3] = i % 3 ? 255 : 0;
    uint8_t* b = &frames[1][size_t(i) * 4];
    b[0] = 1;
    b[1] = uint8_t(i);
    b[2] = 2;
    b[3] = 255;
  }
  auto bytes = media::EncodeRgbaGif(w, h, frames, 9, true);
  auto d = Decode(bytes);
  ASSERT_TRUE(d->done()) << d->error();
  ASSERT_EQ(d->frames().size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const auto& p = d->frames()[k].texture->pixels();
    for (int i = 0; i < w * h; ++i) {
      const uint8_t* want = &frames[k][size_t(i) * 4];
      const uint8_t* got = &p[size_t(i) * 4];
      // A GIF pixel is either transparent or opaque, so below half alpha only the alpha is
      // compared; the colour under it is not kept.
      if (want[3] < 128) {
        EXPECT_EQ(got[3], 0) << k << " " << i;
      } else {
        EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4)) << k << " " << i;
      }
    }
  }
}

}  // namespace

namespace {

// The fuzz target's seed corpus and the inputs it found, as an ordinary test:
// each either decodes to whole frames or fails with an error.
TEST(GifDecoder, FuzzCorpusDecodesOrFails) {
  const std::filesystem::path dir = std::filesystem::path(PARKADE_SOURCE_DIR) / "fuzz/corpus/gif";
  size_t seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto d = Decode(bytes);
    SCOPED_TRACE(e.path().filename().string());
    if (d->failed()) {
      EXPECT_FALSE(d->error().empty());
    } else {
      // A decode that has not failed must be complete; stopping halfway without an error is not
      // accepted.
      ASSERT_TRUE(d->done());
      for (const auto& f : d->frames())
        EXPECT_EQ(f.texture->pixels().size(), size_t(d->width()) * size_t(d->height()) * 4);
    }
    // Files named .gif have to decode; those with other names may also fail, as long as they give
    // an error.
    if (e.path().extension() == ".gif") {
      EXPECT_TRUE(d->done()) << d->error();
    }
    ++seen;
  }
  // An empty folder would skip the loop and pass without testing anything.
  EXPECT_GT(seen, 0u);
}

}  // namespace
