// PNG through libpng's simplified API, JPEG through libjpeg with an error
// handler that jumps back instead of exiting.
#include "platform/media/codec.h"

#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/engine/outside_work.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace media {

// Each length test comes before the bytes are read, so a buffer too short for a signature gives
// Unknown.
ImageFormat SniffFormat(const uint8_t* d, size_t n) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n >= 8 && std::memcmp(d, kPng, 8) == 0) return ImageFormat::Png;
  if (n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

static void SetErr(std::string* e, const std::string& s) {
  if (e) *e = s;
}

// The decoder is chosen from the leading bytes, so a wrong file extension does no harm. The error
// text is optional.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error) {
  if (!data || size == 0) {
    SetErr(error, "empty image data");
    return false;
  }
  switch (SniffFormat(data, size)) {
    case ImageFormat::Png: return DecodePng(data, size, out, error);
    case ImageFormat::Jpeg: return DecodeJpeg(data, size, out, error);
    default: SetErr(error, "not a PNG or JPEG image"); return false;
  }
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string* error) {
  png_image img;
  // libpng's simplified API needs a zeroed struct with the version set before reading begins.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    SetErr(error, std::string("PNG: ") + img.message);
    png_image_free(&img);
    return false;
  }
  // Checked after the header is read but before the pixel buffer is allocated. The product is
  // widened to 64 bits: 8192 x 8192 passes the side limit, but its 67108864 pixels exceed the
  // 16777216 allowed.
  if (img.width == 0 || img.height == 0 || img.width > unsigned(kMaxImageSide) ||
      img.height > unsigned(kMaxImageSide) || (long long)img.width * img.height > kMaxImagePixels) {
    SetErr(error, "PNG: unsupported size");
    png_image_free(&img);
    return false;
  }
  // Asks for four 8-bit channels whatever the file stores. It must be set before PNG_IMAGE_SIZE,
  // which depends on it: 2 x 3 pixels take 24 bytes.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(size_t(PNG_IMAGE_SIZE(img)));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    SetErr(error, std::string("PNG: ") + img.message);
    png_image_free(&img);
    return false;
  }
  // The output is written only after a full decode, so a failure leaves the caller's image as it
  // was.
  out.width = int(img.width);
  out.height = int(img.height);
  out.rgba = std::move(px);
  png_image_free(&img);
  return true;
}

namespace {
struct JpegErr {
  // Must stay the first member: JpegErrorExit casts the pointer to it back to the whole JpegErr.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};
// libjpeg does not allow this handler to return. The text is formatted first, while cinfo is at
// hand, and the jump then lands in DecodeJpeg's cleanup branch.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  longjmp(e->jump, 1);
}
// Drops warnings and trace messages, so decoding carries on past damage that libjpeg can recover
// from.
void JpegQuiet(j_common_ptr, int) {}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string* error) {
  // Everything touched after setjmp lives outside the jump's reach.
  jpeg_decompress_struct cinfo;
  JpegErr jerr;
  std::memset(&cinfo, 0, sizeof cinfo);
  // Fills in the default handlers, so the two overrides have to come after it.
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegErrorExit;
  jerr.mgr.emit_message = JpegQuiet;
  jerr.message[0] = 0;
  // Held by a pointer that does not change after setjmp, so its value is still valid after a jump
  // and the cleanup can delete the buffer.
  std::vector<uint8_t>* rows = new std::vector<uint8_t>();
  if (setjmp(jerr.jump)) {
    SetErr(error, std::string("JPEG: ") + jerr.message);
    jpeg_destroy_decompress(&cinfo);
    delete rows;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    SetErr(error, "JPEG: no image header");
    jpeg_destroy_decompress(&cinfo);
    delete rows;
    return false;
  }
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(kMaxImageSide) ||
      cinfo.image_height > unsigned(kMaxImageSide) ||
      (long long)cinfo.image_width * cinfo.image_height > kMaxImagePixels) {
    SetErr(error, "JPEG: unsupported size");
    jpeg_destroy_decompress(&cinfo);
    delete rows;
    return false;
  }
  // Reading the header sets a default colour space, so this goes after it and before decompression
  // starts. The library adds the alpha channel, giving the same layout as DecodePng.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const int w = int(cinfo.output_width), h = int(cinfo.output_height);
  rows->assign(size_t(w) * size_t(h) * 4, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline moves on with each row read. At width 100, row 2 starts at byte 800.
    JSAMPROW row = rows->data() + size_t(cinfo.output_scanline) * size_t(w) * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out.width = w;
  out.height = h;
  out.rgba = std::move(*rows);
  delete rows;
  return true;
}

// Encodes in two passes: the first, without a buffer, only reports the size needed, and the second
// writes the bytes. Each failure gives an empty vector.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || !rgba) return out;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(width);
  img.height = png_uint_32(height);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t len = 0;
  if (!png_image_write_to_memory(&img, nullptr, &len, 0, rgba, 0, nullptr)) return out;
  out.resize(len);
  if (!png_image_write_to_memory(&img, out.data(), &len, 0, rgba, 0, nullptr)) {
    out.clear();
    return out;
  }
  out.resize(len);
  return out;
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba) {
  // Encoding comes before opening, so a failed encode does not truncate an existing file.
  auto bytes = EncodePng(width, height, rgba);
  if (bytes.empty()) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

std::shared_ptr<AsyncDecode> AsyncDecode::Start(std::vector<uint8_t> bytes) {
  auto op = std::make_shared<AsyncDecode>();
  // The thread holds its own reference to the operation and owns the input bytes, so the caller
  // may drop both while decoding runs.
  std::thread([op, b = std::move(bytes), job = eng::OutsideWork::Job()]() mutable {
    op->ok_ = DecodeImage(b.data(), b.size(), op->image_, &op->error_);
    // Stored after the result fields are written. The release pairs with the acquire in isDone(),
    // so a reader that sees true also sees the finished image and error text.
    op->done_.store(true, std::memory_order_release);
    job.End();
  }).detach();
  return op;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // An empty file still counts as read; DecodeImage then reports the empty data.
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace media
