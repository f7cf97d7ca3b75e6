// Game and real time of the running engine.
#pragma once
#include <cstdint>

namespace eng {

class Time {
 public:
  static float timeScale();
  static void setTimeScale(float s);
  static float deltaTime();          // scaled
  static float unscaledDeltaTime();
  static double time();              // scaled, since start
  static double unscaledTime();
  static double realtimeSinceStartup();
  static uint64_t frameCount();
  static float fixedDeltaTime() { return 0.02f; }
  // How far this frame is past the last fixed step, in steps (0..1).
  static double fixedInterpolation();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
};

}  // namespace eng
