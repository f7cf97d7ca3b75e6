// The window's default quality level, from what its first second shows: a
// software rasterizer (llvmpipe, softpipe, SwiftShader...) gets the lowest
// level at once; otherwise the time frames take to draw and present over
// the first second decides whether the level comes down. The player's own
// choice always wins (eng::Application::setDefaultQualityLevel).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace render {

class QualityProbe {
 public:
  // Medians of the draw-and-present time above which the level drops.
  static constexpr double kLowAbove = 1.0 / 40;     // to 0
  static constexpr double kMediumAbove = 1.0 / 70;  // to 2
  static constexpr double kSeconds = 1.0;          // measured after the first frames
  static constexpr int kSkippedFrames = 5;          // shaders and textures are made in these

  static bool IsSoftwareRenderer(const std::string& glRenderer);

  explicit QualityProbe(const std::string& glRenderer);
  // The level to take at once (a software rasterizer), if any.
  std::optional<int> initial() const { return initial_; }
  // One frame drawn and presented in `seconds`, at `now` (wall clock,
  // seconds). Once, after the first second: the level to take, if lower
  // than the one drawn at.
  std::optional<int> FrameDrawn(double seconds, double now, int drawnAt);
  bool measuring() const { return measuring_; }
  double median() const { return median_; }

 private:
  std::optional<int> initial_;
  bool measuring_ = true;
  int seen_ = 0;
  double start_ = -1;
  double median_ = 0;
  std::vector<double> frames_;
};

}  // namespace render
