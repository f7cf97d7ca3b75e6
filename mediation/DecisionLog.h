// The mediation manager's decisions, kept for the ad inspector: one entry
// per placement call (an interstitial walk, the splash walk, a banner or
// rewarded-video call, a house-ad fallback, a native-ad priority answer) with
// every network the walk offered the call to, how each answered, what was
// shown in the end and the walk's counters before and after. The manager
// only writes here; nothing it decides depends on what is kept.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace mediation {

// The manager's walk state (count_Network, max_attempt, lastattempt,
// countlastattempt, ban_attempt).
struct WalkCounters {
  int count_Network = 0;
  int max_attempt = 0;
  int lastattempt = 0;
  int countlastattempt = 0;
  int ban_attempt = 0;
  bool operator==(const WalkCounters&) const = default;
};

struct DecisionStep {
  std::string who;      // the name as the order has it ("fb", "chartboost"), "house ad", "position 4", ...
  std::string outcome;  // "not ready", "shown", "full-screen ad up", "no such network", "gif", ...
  int position = -1;    // list position, round-robin cycle position or banner step
  int pass = 0;         // list walks: 1, 2, 3
};

struct Decision {
  uint64_t seq = 0;  // 1 for the run's first decision
  uint64_t frame = 0;
  double realTime = 0;
  std::string placement;  // "SELECTION", "GP", "EXIT", "splash", "banner", "rewarded video", "house ad", "native"
  int mp_id = -1;         // the order list walked (-1: none)
  std::string mode;       // "list", "round-robin", "priority", "rotation", "first in order"
  WalkCounters before, after;
  std::vector<DecisionStep> steps;
  std::string result;  // "shown: fb", "house ad: gif", "nothing shown", ...
  // The decision in words, e.g.
  //   GP: round-robin slot 0 fb not ready → slot 1 unityad ready → shown
  std::string Text() const;
};

class DecisionLog {
 public:
  static constexpr size_t kKept = 20;

  // Opens a decision; steps and the end go to the open one. A decision
  // opened while one is open is part of it (a house-ad fallback of a walk).
  // Returns whether this call opened it.
  static bool Begin(const std::string& placement, int mp_id, const std::string& mode, const WalkCounters& now);
  static void Step(DecisionStep step);
  // Closes the decision opened by the matching Begin; an empty result is
  // worked out from the steps.
  static void End(const WalkCounters& now, const std::string& result = "");
  static bool open();

  // The last kKept decisions, oldest first.
  static std::vector<Decision> Recent();
  static uint64_t Total();

  static void ResetState();
};

}  // namespace mediation
