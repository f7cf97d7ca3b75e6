// The ad layer's catch-all rule: a public operation that fails writes the
// error line "Ads Not Initialized" (and the reason as a warning) and ends
// with its neutral result; what it changed before the failure stays changed.
#pragma once
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/log.h"

namespace adsdk {

inline void ReportAdsError(const char* reason) {
  eng::Log::Error("Ads Not Initialized");
  eng::Log::Warning(std::string("Ad layer error: ") + reason);
}

// Runs fn; on any error returns `neutral`.
template <class R, class F>
R AdsGuard(R neutral, F&& fn) noexcept {
  try {
    return std::forward<F>(fn)();
  } catch (const std::exception& e) {
    ReportAdsError(e.what());
  } catch (...) {
    ReportAdsError("unknown error");
  }
  return neutral;
}

template <class F>
void AdsGuard(F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
  } catch (const std::exception& e) {
    ReportAdsError(e.what());
  } catch (...) {
    ReportAdsError("unknown error");
  }
}

}  // namespace adsdk
