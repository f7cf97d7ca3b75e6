// PNG and JPEG decoding and PNG encoding; bad bytes are errors, never crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <jpeglib.h>

#include "platform/media/codec.h"
#include "platform/media/texture.h"

namespace {

// Compresses tightly packed 8-bit RGB rows into a JPEG held in memory, so the tests need no image
// file. rgb must hold w * h * 3 bytes with no padding between rows.
std::vector<uint8_t> EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  // With a null buffer and zero length, libjpeg allocates the output itself and grows it as
  // needed. buf and len hold their final values only after jpeg_finish_compress, so the copy into
  // out comes after it.
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. The quality follows because the
  // defaults would overwrite it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline, which ends the loop. At w = 16, row 3 starts at
    // byte 3 * 16 * 3 = 144.
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(c.next_scanline) * size_t(w) * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buf, buf + len);
  jpeg_destroy_compress(&c);
  // Destroying the compressor does not release the memory destination's buffer; that belongs to
  // the caller.
  free(buf);
  return out;
}

TEST(Png, TextureRoundTripsExactly) {
  // Unequal sides expose swapped dimensions, and the varying colours expose flipped or shifted
  // pixels. The largest computed channel value is 200, so all of them fit a byte.
  media::Texture2D t(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) t.SetPixel(x, y, eng::Color::Rgb8(x * 30, y * 50, 200, (x + y) * 20));
  std::vector<uint8_t> png = t.EncodeToPNG();
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(media::SniffFormat(png.data(), png.size()), media::ImageFormat::Png);
  media::Texture2D back;
  std::string err;
  ASSERT_TRUE(back.LoadImage(png, &err)) << err;
  EXPECT_EQ(back.width(), 7);
  EXPECT_EQ(back.height(), 5);
  EXPECT_EQ(back.pixels(), t.pixels());
}

TEST(Jpeg, DecodesToRgbaCloseToTheSource) {
  const int w = 16, h = 8;
  std::vector<uint8_t> rgb(size_t(w * h * 3));
  // One flat colour keeps JPEG loss small: the 0.03 tolerance below is about 7 of 255 levels.
  for (int i = 0; i < w * h; ++i) {
    rgb[size_t(i) * 3] = 200;
    rgb[size_t(i) * 3 + 1] = 40;
    rgb[size_t(i) * 3 + 2] = 90;
  }
  auto jpg = EncodeJpeg(w, h, rgb);
  media::Texture2D t;
  std::string err;
  ASSERT_TRUE(t.LoadImage(jpg, &err)) << err;
  ASSERT_EQ(t.width(), w);
  eng::Color c = t.GetPixel(5, 5);
  EXPECT_NEAR(c.r, 200 / 255.f, 0.03f);
  EXPECT_NEAR(c.g, 40 / 255.f, 0.03f);
  EXPECT_NEAR(c.b, 90 / 255.f, 0.03f);
  // JPEG stores no alpha, so the decoder has to fill in full opacity.
  EXPECT_FLOAT_EQ(c.a, 1.f);
}

TEST(Decode, BadBytesGiveAnErrorAndLeaveTheTextureAlone) {
  media::Texture2D good(2, 2, eng::Color(1, 0, 0, 1));
  auto png = good.EncodeToPNG();
  std::vector<uint8_t> rgb(48, 128);
  auto jpg = EncodeJpeg(4, 4, rgb);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"html", std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>', '4', '0', '4'}},
      {"gif", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
      {"png header only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"png truncated", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"jpeg truncated", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20)},
      {"jpeg marker only", std::vector<uint8_t>{0xff, 0xd8, 0xff}},
  };
  // A PNG whose pixel data is corrupted (CRC and zlib break).
  auto corrupt = png;
  // Leaves the 8-byte signature, the 25-byte IHDR chunk and the closing 12-byte IEND chunk intact,
  // so the header still reads as valid and the failure comes later.
  for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
  cases.push_back({"png corrupted", corrupt});
  // Valid pictures too large to take.
  std::vector<uint8_t> tall(size_t(1) * 9000 * 4, 255);
  cases.push_back({"png too tall", media::EncodePng(1, 9000, tall.data())});
  for (auto& [name, bytes] : cases) {
    // A fresh 3x3 green texture matches none of the inputs in size, so a partial load would show.
    media::Texture2D t(3, 3, eng::Color(0, 1, 0, 1));
    auto before = t.pixels();
    std::string err;
    EXPECT_FALSE(t.LoadImage(bytes, &err)) << name;
    EXPECT_FALSE(err.empty()) << name;
    EXPECT_EQ(t.width(), 3) << name;
    EXPECT_EQ(t.pixels(), before) << name;
  }
}

TEST(Png, WritesAFileThatReadsBack) {
  std::string path = ::testing::TempDir() + "parkade_media_test.png";
  std::vector<uint8_t> px(4 * 4 * 4, 255);
  ASSERT_TRUE(media::WritePngFile(path, 4, 4, px.data()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(media::ReadFileBytes(path, bytes));
  media::DecodedImage img;
  EXPECT_TRUE(media::DecodeImage(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.width, 4);
  std::remove(path.c_str());
  // A zero width yields an empty result instead of a PNG.
  EXPECT_TRUE(media::EncodePng(0, 4, px.data()).empty());
}

}  // namespace

namespace {

TEST(AsyncDecode, DecodesOffTheMainThreadAndReportsErrors) {
  media::Texture2D t(9, 4, eng::Color(0.2f, 0.4f, 0.6f, 1));
  auto good = media::AsyncDecode::Start(t.EncodeToPNG());
  auto bad = media::AsyncDecode::Start({'n', 'o', 'p', 'e'});
  // Waits for both decodes, giving up after 2000 sleeps of at least 1 ms so a stuck decode cannot
  // hang the run.
  for (int i = 0; i < 2000 && !(good->isDone() && bad->isDone()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(good->ok()) << good->error();
  EXPECT_EQ(good->image().width, 9);
  EXPECT_EQ(good->image().rgba, t.pixels());
  ASSERT_TRUE(bad->isDone());
  EXPECT_FALSE(bad->ok());
  EXPECT_FALSE(bad->error().empty());
}

}  // namespace
