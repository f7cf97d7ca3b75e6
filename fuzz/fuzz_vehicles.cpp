// The vehicle catalogue reader on arbitrary text: it refuses with a reason,
// or returns unique, named vehicles whose price, ratings, colours and sizes
// all lie in their ranges (no vehicle free by overflow).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "menu/VehicleCatalog.h"
#include "platform/engine/log.h"

namespace {

bool Unit(float v) { return v >= 0 && v <= 1; }
bool Colour(const eng::Color& c) { return Unit(c.r) && Unit(c.g) && Unit(c.b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::Log::SetEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<menu::VehicleEntry> out;
  std::string why;
  if (!menu::VehicleCatalog::Parse(text, out, &why, "fuzz.json")) {
    if (why.empty() || !out.empty()) std::abort();
    return 0;
  }
  std::set<std::string> names;
  for (const auto& e : out) {
    if (e.name.empty() || !names.insert(e.name).second) std::abort();
    if (e.price < 0 || e.price > 1000000) std::abort();
    if (!Unit(e.maxSpeed) || !Unit(e.maxHandling) || !Unit(e.maxBraking) || !Unit(e.acceleration)) std::abort();
    if (!Colour(e.color) || !Colour(e.accent)) std::abort();
    if (!(e.size.x > 0.3f && e.size.x < 10 && e.size.y > 0.3f && e.size.y < 10 && e.size.z > 0.5f && e.size.z < 30))
      std::abort();
  }
  return 0;
}
