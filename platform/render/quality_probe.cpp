/*
 * Picks a lower default quality level either at once from the GL renderer's name, or once from the
 * median frame time after the skipped frames.
 */
#include "platform/render/quality_probe.h"

#include <algorithm>
#include <cctype>

namespace render {

bool QualityProbe::IsSoftwareRenderer(const std::string& glRenderer) {
  std::string r = glRenderer;
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "lavapipe"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

QualityProbe::QualityProbe(const std::string& glRenderer) {
  if (IsSoftwareRenderer(glRenderer)) {
    initial_ = 0;
    measuring_ = false;
  }
}

std::optional<int> QualityProbe::FrameDrawn(double seconds, double now, int drawnAt) {
  if (!measuring_) return std::nullopt;
  if (++seen_ <= kSkippedFrames) return std::nullopt;
  if (start_ < 0) start_ = now;
  frames_.push_back(seconds);
  if (now - start_ < kSeconds) return std::nullopt;
  measuring_ = false;
  // The median keeps a few slow frames from deciding the level; nth_element sorts only as far as
  // that needs.
  std::nth_element(frames_.begin(), frames_.begin() + long(frames_.size() / 2), frames_.end());
  median_ = frames_[frames_.size() / 2];
  frames_ = {};
  // A 0.02 s median asks for 2: drawn at 4 returns 2, drawn at 1 returns nothing.
  int level = median_ > kLowAbove ? 0 : median_ > kMediumAbove ? 2 : drawnAt;
  if (level >= drawnAt) return std::nullopt;
  return level;
}

}  // namespace render
