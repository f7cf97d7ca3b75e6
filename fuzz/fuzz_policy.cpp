// The fill policy reader on arbitrary text: it refuses with a reason (and
// leaves the output alone), or returns chances from 0 to 1 and waits from
// 0 to an hour, ordered, for every network, format and placement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ads/policy.h"
#include "platform/engine/log.h"

namespace {

bool Chance(double v) { return v >= 0 && v <= 1; }
bool Wait(const ads::Range& r) { return r.min >= 0 && r.max <= 3600 && r.min <= r.max; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::Log::SetEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ads::FillPolicy p;
  p.source = "untouched";
  std::string why;
  if (!ads::FillPolicy::Parse(text, p, &why)) {
    if (why.empty() || p.source != "untouched") std::abort();
    return 0;
  }
  for (const auto& n : p.networks) {
    for (const auto& f : n.formats)
      if (!Chance(f.fill) || !Wait(f.latency)) std::abort();
    const auto& v = n.viewer;
    if (!Wait(v.closeAfter) || !Wait(v.skipAfter) || !Wait(v.closeAfterFinish) || !Wait(v.clickAfter) ||
        !Wait(v.returnAfter) || !(v.videoSeconds >= 0 && v.videoSeconds <= 3600) || !Chance(v.finishChance) ||
        !Chance(v.clickChance) || !Chance(v.showFailChance) || !Chance(v.activityDestroyedChance))
      std::abort();
    for (const auto& [name, pl] : n.placements)
      if (!Chance(pl.fill) || !Wait(pl.readyAfter) || !Wait(pl.retryAfter) || !Wait(pl.reReadyAfter)) std::abort();
  }
  return 0;
}
