// The device cache of decoded house-ad GIFs, in the persistent data folder:
// frame k as "<Name>_gif_<k>.png" and a description "<Name>_gif_.txt" (Name,
// ID, frame count n, width, height, then the n frame delays in seconds, one
// per line, separated by single line feeds). A GIF counts as cached when its
// frame 0 exists.
//
// Every file goes to a temporary name first and is renamed into place, and
// frame 0 goes last, so a process stopped mid-write never leaves a GIF that
// counts as cached without its description and frames.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/gif.h"

namespace gifcache {

inline constexpr const char* kKey = "_gif_";
inline constexpr const char* kTextureExtention = ".png";

// persistent data folder + "/" + name + "_gif_".
std::string Prefix(const std::string& name);
std::string FramePath(const std::string& name, int k);
std::string TextPath(const std::string& name);
bool FileExists(const std::string& path);
bool IsCached(const std::string& name);

// The description's lines, as written.
std::string BuildText(const std::string& name, int id, int count, int width, int height,
                      const std::vector<float>& delays);

struct CacheText {
  std::string name;
  int id = 0;
  int count = 0;
  int width = 0;
  int height = 0;
  std::vector<float> delays;  // as many as the text holds (a missing one reads 0)
  int badDelays = 0;          // delay lines that were not numbers (read as 0)
};
// Reads a description. Fails (with the reason) when a line of the head is
// missing, a number is not a whole decimal number, or the count or size is
// outside the decoder's limits.
std::optional<CacheText> ParseText(const std::string& text, std::string* error = nullptr,
                                   const media::GifLimits& limits = {});

// Writes bytes to path through a temporary file in the same folder and a
// rename; false (and no file at path) when any step fails.
bool WriteFileAtomic(const std::string& path, const uint8_t* data, size_t size);
bool WriteFileAtomic(const std::string& path, const std::string& text);

// Writing one GIF's cache on a worker thread: PNG encoding takes far longer
// than a frame. Files already there are left as they are (and, when frame 0
// is there, no frame is written at all).
class CacheWrite {
 public:
  static std::shared_ptr<CacheWrite> Start(std::string name, int id, std::vector<media::GifFrame> frames, int count,
                                           int width, int height);
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // Valid once done.
  int framesWritten() const { return framesWritten_; }
  bool textWritten() const { return textWritten_; }
  bool failed() const { return failed_; }

  // Writes still running in this process (tests wait for them).
  static int pending();

 private:
  void Run(const std::string& prefix, const std::string& name, int id, const std::vector<media::GifFrame>& frames,
           int count, int width, int height);
  std::atomic<bool> done_{false};
  int framesWritten_ = 0;
  bool textWritten_ = false;
  bool failed_ = false;
};

}  // namespace gifcache
