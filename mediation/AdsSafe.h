// Small helpers every ad component here shares: the catch-all rule of the ad
// layer (adsdk::AdsGuard), instance fields that fail like a missing object,
// unit ids read from the configuration, debug lines and the paired ad event.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "adsdk/AdIDs.h"
#include "adsdk/AdSdkPlatform.h"
#include "adsdk/AdsGuard.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace mediation {

using adsdk::AdsGuard;

// A missing component (empty instance field, destroyed object) is an error
// of the calling operation, as a null reference would be.
struct MissingInstance : std::runtime_error {
  explicit MissingInstance(const std::string& what) : std::runtime_error(what + " is not there") {}
};

template <class T>
T& Need(const eng::Ref<T>& r, const char* what) {
  if (!r) throw MissingInstance(what);
  return *r;
}

// A unit id that was never configured reaches the plugins as "", which they
// answer with a failed load.
inline std::string Id(const AdText& t) { return t.value_or(""); }

inline void Debug(std::string_view line) { eng::Log::Info(line); }

// Facebook app event (value 1.0, when that SDK is initialised) and Flurry event.
inline void AdEvent(const std::string& name) { adsdk_platform::RecordAdEvent(name); }

inline const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace mediation
