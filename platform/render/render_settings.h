// Scene-wide looks: sky, ambient light, the ground grid, and debug lines.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace render {

struct GroundGrid {
  bool enabled = false;
  float height = 0.01f;
  float spacing = 1.f;
  float extent = 50.f;  // half size
  eng::Color color = eng::Color(0.3f, 0.3f, 0.3f, 0.6f);
};

class RenderSettings {
 public:
  static eng::Color skyColor;      // clear colour of Skybox cameras (top of the gradient)
  static eng::Color horizonColor;  // bottom of the sky gradient
  static eng::Color ambientLight;  // light from the sky onto upward faces
  // Light from the ground onto downward faces (the other half of the
  // hemisphere), and the ground seen below the horizon.
  static eng::Color groundColor;
  // Distance fog towards the horizon colour, in metres from the camera;
  // off when fogEnd <= fogStart. fogMax caps how much it hides.
  static float fogStart, fogEnd, fogMax;
  static GroundGrid grid;
  // Repeated meshes with one material drawn in one instanced draw (off:
  // one draw each, for comparing the two). A switch of the renderer's, not
  // of a scene's looks: ResetState leaves it.
  static bool instancing;
  static void ResetState();
};

struct DebugLine {
  eng::Vec3 a, b;
  eng::Color color;
  double until;  // unscaled time; lines with 0 duration live one frame
};

class Debug {
 public:
  static void DrawLine(eng::Vec3 a, eng::Vec3 b, eng::Color color = eng::Color::White(), float duration = 0);
  static void DrawRay(eng::Vec3 origin, eng::Vec3 dir, eng::Color color = eng::Color::White(), float duration = 0);
  static const std::vector<DebugLine>& lines();
  // Drops lines whose time is over; the renderer calls it after drawing.
  static void Expire(double now);
  static void Clear();
};

}  // namespace render
