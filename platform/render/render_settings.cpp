// Scene-wide looks, debug lines and the quality table.
#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/render/quality.h"

namespace render {

eng::Color RenderSettings::skyColor = eng::Color(0.38f, 0.62f, 0.92f, 1);
eng::Color RenderSettings::horizonColor = eng::Color(0.78f, 0.86f, 0.95f, 1);
eng::Color RenderSettings::ambientLight = eng::Color(0.38f, 0.40f, 0.45f, 1);
eng::Color RenderSettings::groundColor = eng::Color(0.30f, 0.28f, 0.25f, 1);
// Fog starts switched off, since the end does not lie beyond the start.
float RenderSettings::fogStart = 0, RenderSettings::fogEnd = 0, RenderSettings::fogMax = 1;
GroundGrid RenderSettings::grid;
bool RenderSettings::instancing = true;

// The looks are written out a second time here, so a changed default must be changed above as
// well, or a reset scene would differ from a fresh one.
void RenderSettings::ResetState() {
  skyColor = eng::Color(0.38f, 0.62f, 0.92f, 1);
  horizonColor = eng::Color(0.78f, 0.86f, 0.95f, 1);
  ambientLight = eng::Color(0.38f, 0.40f, 0.45f, 1);
  groundColor = eng::Color(0.30f, 0.28f, 0.25f, 1);
  fogStart = fogEnd = 0;
  fogMax = 1;
  grid = GroundGrid{};
}

namespace {
std::vector<DebugLine>& Lines() {
  static std::vector<DebugLine> v;
  return v;
}
}  // namespace

void Debug::DrawLine(eng::Vec3 a, eng::Vec3 b, eng::Color c, float duration) {
  // A line without a duration stores 0, so the next Expire drops it whatever the clock says; one
  // of 2 s added at 10 s lasts until 12.
  Lines().push_back({a, b, c, duration > 0 ? eng::Time::unscaledTime() + duration : 0.0});
}
void Debug::DrawRay(eng::Vec3 o, eng::Vec3 d, eng::Color c, float duration) { DrawLine(o, o + d, c, duration); }
const std::vector<DebugLine>& Debug::lines() { return Lines(); }
void Debug::Expire(double now) {
  std::erase_if(Lines(), [now](const DebugLine& l) { return l.until <= now; });
}
void Debug::Clear() { Lines().clear(); }

QualitySettings QualityForLevel(int level) {
  // Levels outside the table take the nearest end: -3 reads as 0 and 9 as 5, which is the default
  // case.
  switch (std::clamp(level, 0, 5)) {
    case 0: return {0.5f, 0, ShadowMode::Blob, 0, 0, false};
    case 1: return {0.75f, 0, ShadowMode::Blob, 0, 0, true};
    case 2: return {1.f, 0, ShadowMode::Hard, 1024, 0, true};
    case 3: return {1.f, 2, ShadowMode::Soft, 1024, 1, true};
    case 4: return {1.f, 4, ShadowMode::Soft, 2048, 1, true};
    // Differs from level 4 only in the shadow filter: radius 2 takes 25 taps instead of 9.
    default: return {1.f, 4, ShadowMode::Soft, 2048, 2, true};
  }
}

}  // namespace render
