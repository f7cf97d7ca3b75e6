// Proportions of each body style: its usual size, wheel size and where the
// axles sit. One table for the physics (VehicleCatalog::Geometry) and for
// the model generator (tools/modelgen), so a model's wheels are where the
// physics puts them. Header only: the generator uses it without the game.
#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace menu {

struct BodyStyle {
  const char* shape;     // the catalogue's "shape" value
  eng::Vec3 size;        // width, height, length in metres
  float wheelRadius;
  float wheelWidth;
  float clearance;       // ground to the bottom of the body
  float frontOverhang;   // nose to the front axle
  float rearOverhang;    // rear axle (the last driven one) to the tail
};

inline constexpr BodyStyle kBodyStyles[] = {
    {"hatchback", {1.75f, 1.50f, 3.90f}, 0.31f, 0.24f, 0.19f, 0.75f, 0.55f},
    {"sedan", {1.80f, 1.45f, 4.70f}, 0.32f, 0.24f, 0.19f, 0.90f, 1.05f},
    {"sports", {1.90f, 1.25f, 4.40f}, 0.33f, 0.28f, 0.16f, 0.95f, 0.80f},
    {"suv", {1.90f, 1.70f, 4.60f}, 0.36f, 0.27f, 0.32f, 0.85f, 0.90f},
    {"pickup", {1.90f, 1.80f, 5.30f}, 0.38f, 0.27f, 0.34f, 0.85f, 1.25f},
    {"van", {2.00f, 2.20f, 5.00f}, 0.34f, 0.25f, 0.22f, 0.70f, 0.95f},
    {"truck", {2.50f, 3.10f, 7.60f}, 0.50f, 0.36f, 0.45f, 1.10f, 1.90f},
};

// The style of a shape name; the saloon for a name it does not know.
inline const BodyStyle& BodyStyleOf(std::string_view shape) {
  for (const BodyStyle& s : kBodyStyles)
    if (shape == s.shape) return s;
  return kBodyStyles[1];
}

// Where the wheels go for a body of this style and size (object space,
// nose towards +Z, standing on y = 0).
struct WheelLayout {
  float wheelRadius = 0.34f;
  float wheelWidth = 0.26f;
  float clearance = 0.2f;
  float track = 1.5f;  // between left and right wheel centres
  float frontAxleZ = 1.4f;
  float rearAxleZ = -1.4f;
  std::vector<float> extraAxlesZ;  // fixed axles behind the driven ones (trucks)
};

inline WheelLayout LayoutOf(std::string_view shape, eng::Vec3 size) {
  const BodyStyle& s = BodyStyleOf(shape);
  WheelLayout w;
  // A body made longer or shorter than usual keeps its overhangs in proportion.
  float k = size.z / s.size.z;
  w.wheelRadius = s.wheelRadius;
  w.wheelWidth = s.wheelWidth;
  w.clearance = s.clearance;
  const bool truck = std::string_view(s.shape) == "truck";
  // Car wheels stand a little proud of the body side; truck wheels sit under it.
  w.track = size.x - w.wheelWidth + (truck ? -0.04f : 0.04f);
  w.frontAxleZ = size.z / 2 - s.frontOverhang * k;
  w.rearAxleZ = -size.z / 2 + s.rearOverhang * k;
  if (truck) {
    // Twin rear axles: the driven one, and a fixed one behind it.
    float spacing = 2.1f * w.wheelRadius + 0.05f;
    w.extraAxlesZ = {w.rearAxleZ - spacing};
  }
  w.frontAxleZ = std::max(w.frontAxleZ, w.rearAxleZ + 0.5f);
  return w;
}

}  // namespace menu
