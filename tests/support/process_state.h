// The one reset every test fixture starts with: the process-wide state of
// every library back at the values a fresh run of the game starts with, and
// the layers wired as main() wires them.
#pragma once
#include <cstdint>

namespace testsupport {

// Log capture empty and quiet; no registered scenes, resource templates,
// scripted input or held keys; the platform, device, analytics, ad network,
// ad SDK, mediation, house-ad, menu and level state at their start values;
// the ad SDK's random source seeded with `seed`; the upward interfaces
// installed by app::WireLayers(). Call it before making the test's engine.
void ResetProcessState(uint32_t seed = 1);

}  // namespace testsupport
