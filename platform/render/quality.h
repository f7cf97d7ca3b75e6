// What each quality level (0..5, eng::Application::qualityLevel) turns on.
#pragma once

namespace render {

enum class ShadowMode { Blob, Hard, Soft };

struct QualitySettings {
  float resolutionScale = 1.f;  // of the window's pixels, for the 3-D view
  int msaaSamples = 0;
  ShadowMode shadows = ShadowMode::Soft;
  int shadowMapSize = 2048;
  int pcfRadius = 1;  // taps = (2r+1)^2
  bool highlights = true;  // specular highlights and sky reflections
};

QualitySettings QualityForLevel(int level);

}  // namespace render
