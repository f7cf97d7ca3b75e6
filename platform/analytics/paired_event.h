// The paired app event: one name logged as a Facebook app event with the
// value 1.0 (only while that SDK reports it is initialised) and as a Flurry
// event (always). Never throws.
#pragma once
#include <string>

namespace analytics {

void LogPairedEvent(const std::string& name);

}  // namespace analytics
