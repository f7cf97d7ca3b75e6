// Animated GIF decoding on giflib, one frame per step, so a routine can spread
// a whole file over as many rendered frames as it has pictures. GIF87a and
// GIF89a; disposal methods, transparency, local colour tables, interlacing,
// delays and the NETSCAPE2.0 loop count. Every frame comes out as a full
// picture of the logical screen, composed as a viewer shows it.
//
//   auto dec = media::GifDecoder::Open(bytes.data(), bytes.size());
//   while (dec->Step() == media::GifDecoder::Status::Frame) co_await eng::NextFrame{};
//   if (dec->failed()) ... dec->error() ...
//
// Bad bytes end in Status::Failed with an error text, never a crash; sizes
// past the limits are refused before any pixel memory is taken.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/codec.h"
#include "platform/media/texture.h"

struct GifFileType;

namespace media {

struct GifLimits {
  // The logical screen and every frame's rectangle.
  int maxSide = kMaxImageSide;
  long long maxPixels = kMaxImagePixels;
  int maxFrames = 1000;
  // Pixels held by all decoded frames together (4 bytes each).
  long long maxTotalPixels = 64LL * 1024 * 1024;
};

struct GifFrame {
  std::shared_ptr<Texture2D> texture;
  float delay = 0;  // seconds
};

class GifDecoder {
 public:
  enum class Status { Frame, Done, Failed };

  // Reads the header and the logical screen. Never null: a decoder that could
  // not open reports failed() and its error at once. The bytes are copied.
  static std::unique_ptr<GifDecoder> Open(const uint8_t* data, size_t size, FilterMode filter = FilterMode::Point,
                                          WrapMode wrap = WrapMode::Clamp, GifLimits limits = {});
  ~GifDecoder();
  GifDecoder(const GifDecoder&) = delete;
  GifDecoder& operator=(const GifDecoder&) = delete;

  // Decodes the next frame: Frame when one more frame was added, Done at the
  // end of the file (a file without any frame fails instead), Failed on bad
  // data. After Done or Failed it keeps returning the same.
  Status Step();
  // Steps to the end.
  Status DecodeAll();

  bool done() const { return status_ == Status::Done; }
  bool failed() const { return status_ == Status::Failed; }
  const std::string& error() const { return error_; }

  int width() const { return width_; }
  int height() const { return height_; }
  // From the NETSCAPE2.0 extension: 0 loops forever, N plays N more times;
  // -1 when the file has none (shown once).
  int loopCount() const { return loopCount_; }
  const std::vector<GifFrame>& frames() const { return frames_; }
  std::vector<GifFrame> TakeFrames() { return std::move(frames_); }

 private:
  GifDecoder() = default;
  bool Fail(const std::string& why);
  // Frees the buffers only decoding needs.
  void ReleaseScratch();
  bool ReadExtension();
  bool ReadImage();

  std::vector<uint8_t> bytes_;
  size_t readPos_ = 0;
  GifFileType* gif_ = nullptr;
  GifLimits limits_;
  FilterMode filter_ = FilterMode::Point;
  WrapMode wrap_ = WrapMode::Clamp;
  Status status_ = Status::Frame;
  std::string error_;

  int width_ = 0, height_ = 0;
  int loopCount_ = -1;
  long long heldPixels_ = 0;
  std::vector<GifFrame> frames_;

  // Graphic control of the next image.
  int disposal_ = 0;
  int transparent_ = -1;
  int delayCs_ = 0;
  // What the previous frame leaves behind for the next one to draw over:
  // nothing (transparent), the last frame as it is, or a buffer of its own.
  enum class Base { Clear, LastFrame, Buffer };
  Base base_ = Base::Clear;
  std::vector<uint8_t> baseBuffer_;
  std::vector<uint8_t> restore_;  // for "restore to previous"
  std::vector<uint8_t> indices_;  // one frame's colour indices

  friend int GifRead(GifFileType*, unsigned char*, int);
};

// Whole file at once (tools, tests, benchmarks). False with the error when
// the bytes do not decode.
struct GifImage {
  std::vector<GifFrame> frames;
  int loopCount = -1;
  int width = 0, height = 0;
};
bool DecodeGif(const uint8_t* data, size_t size, GifImage& out, std::string* error = nullptr, GifLimits limits = {});

// True when the bytes begin with a GIF signature.
bool IsGif(const uint8_t* data, size_t size);

}  // namespace media
