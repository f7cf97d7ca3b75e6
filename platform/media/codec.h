// PNG and JPEG codecs on libpng and libjpeg; bad bytes give an error text,
// never a crash.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
};

enum class ImageFormat { Unknown, Png, Jpeg };
ImageFormat SniffFormat(const uint8_t* data, size_t size);

// Pictures larger than this on a side, or with more pixels in all, are
// refused before any pixel memory is taken.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr);
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr);

// RGBA8 rows from the top; empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba);
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);

// Decoding on a worker thread, so a large picture never stalls a frame.
// Poll isDone() (or co_await eng::WaitForDone{op}) and read the result on
// the main thread; the operation may outlive whoever started it.
class AsyncDecode {
 public:
  static std::shared_ptr<AsyncDecode> Start(std::vector<uint8_t> bytes);
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  bool ok() const { return isDone() && ok_; }
  // Valid once done.
  const DecodedImage& image() const { return image_; }
  const std::string& error() const { return error_; }

 private:
  std::atomic<bool> done_{false};
  bool ok_ = false;
  DecodedImage image_;
  std::string error_;
};

}  // namespace media
