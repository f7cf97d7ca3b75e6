// The level reader on arbitrary text: it refuses with a reason, or returns a
// level whose every number lies in its range (positions on the lot, a time
// that can be won, speeds a car can drive), whatever the document held.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/LevelData.h"
#include "platform/engine/log.h"

namespace {

bool Coord(float v) { return std::isfinite(v) && std::fabs(v) <= 10000; }
bool Place(const eng::Vec3& p) { return Coord(p.x) && Coord(p.y) && Coord(p.z); }
bool Pose(const game::Pose& p) { return Place(p.pos) && std::isfinite(p.yaw) && std::fabs(p.yaw) <= 3600; }
bool Size(float v) { return std::isfinite(v) && v > 0 && v <= 1000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::Log::SetEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::LevelLayout l;
  l.number = 3;
  std::string why;
  if (!game::ParseLevel(text, l, &why, "fuzz.json")) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (!(l.time >= 1 && l.time <= 3600) || l.objectives.empty()) std::abort();
  for (auto& b : l.boxes)
    if (!Pose(b.pose) || !Size(b.size.x) || !Size(b.size.y) || !Size(b.size.z)) std::abort();
  for (auto& c : l.cars)
    if (!Pose(c.pose)) std::abort();
  for (auto& b : l.bays)
    if (!Pose(b.pose) || !Size(b.size.x) || !Size(b.size.y)) std::abort();
  for (auto& o : l.objectives) {
    if (!Pose(o.start) || !Pose(o.target.pose) || !Size(o.target.zone.x) || !Size(o.target.size.y)) std::abort();
    if (o.vehicle != "car" && o.vehicle != "truck") std::abort();
    for (auto& d : o.autopilot)
      if (!Place(d.pos) || !(d.speed >= 0.1f && d.speed <= 50)) std::abort();
  }
  return 0;
}
