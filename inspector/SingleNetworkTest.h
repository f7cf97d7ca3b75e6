// The inspector's single-network test: for a placement and one network, load
// and show exactly that network's ad with the unit id the placement's
// adapter would use, outside the mediation walks. The test owns its own
// plugin objects, so the adapters' state, the manager's counters and the
// decisions are never touched, and no reward is paid; every ledger line it
// leads to carries "test": true and the placement's "ad_placement".
//
// What the networks share stays shared, as on a phone: a test interstitial
// on screen is the one full-screen ad (the walks then find "full-screen ad
// up"), a Unity Ads placement shown by a test is made ready again by the
// service as after any show, and the Unity Ads banner is the service's one
// banner.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace inspector {

struct TestRun {
  uint64_t id = 0;
  std::string placement;  // "GP", "banner", ...
  std::string network;    // "admob", "fb", "unityad" ("unity" for the Unity Ads banner)
  std::string format;     // the ledger's format
  std::string unitId;     // unit id, or Unity Ads placement name
  // "loading", "loaded", "failed", "not ready", "showing", "refused", "closed", "removed"
  std::string state;
  std::string detail;     // error text, close reason, ...
  double startedAt = 0;   // real time
  double latency = -1;    // seconds until the load answered
  bool rewarded = false;  // a video was watched to its end (nothing is paid)
  std::vector<std::string> events;  // "0.42 s loaded", ...
  nlohmann::json ToJson() const;
};

class SingleNetworkTest {
 public:
  // Whether the placement has an ad of that network to test; `why` says why not.
  static bool Supported(const std::string& placement, const std::string& network, std::string* why = nullptr);
  // Starts a test: drops the one before (taking its ad off the screen) and
  // loads. Unity Ads loads by itself: the test then only reads whether the
  // placement is ready. False (and `why`) when the pair cannot be tested.
  static bool Load(const std::string& placement, const std::string& network, std::string* why = nullptr);
  // Shows the loaded ad. False (and `why`) when there is nothing to show.
  static bool Show(std::string* why = nullptr);
  // Takes a test banner or native ad off the screen and ends the test.
  static void Close();

  // The test running now (null when none) and the finished ones, newest last.
  static const TestRun* Current();
  static std::vector<TestRun> History();

  static void ResetState();
};

}  // namespace inspector
