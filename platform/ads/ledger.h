// The ad ledger: every load request, fill, failure, refused show,
// impression, click, close and reward of the simulated networks, appended as
// one JSON line each to ads.jsonl in the persistent data folder (written once
// a frame by the simulation's frame hook); the last few thousand entries are
// also kept in memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/policy.h"

namespace ads {

// Event names of the ledger.
namespace ev {
inline constexpr const char* kLoadRequest = "load_request";
inline constexpr const char* kFill = "fill";
inline constexpr const char* kFail = "fail";
inline constexpr const char* kImpression = "impression";
inline constexpr const char* kShowFail = "show_fail";
inline constexpr const char* kClick = "click";
inline constexpr const char* kClose = "close";
inline constexpr const char* kReward = "reward";
}  // namespace ev

// What the lines recorded now are for: the mediation placement whose call
// led to them ("GP", "banner", ...; empty when no placement asked) and
// whether they belong to a single-network test run outside the walks.
// Callbacks the simulation posts carry the context of the call that posted
// them, and an ad on screen keeps the one it was shown under, so a fill,
// an impression or a click counts for the placement that asked for it.
struct LedgerContext {
  std::string placement;
  bool test = false;
};

struct LedgerEntry {
  std::string network;
  std::string format;
  std::string unitId;
  std::string event;
  uint64_t frame = 0;
  double realTime = 0;
  std::string placement;  // Unity Ads placement, when there is one
  nlohmann::json extra;   // null when nothing more is known
  std::string adPlacement;  // the context's placement ("ad_placement"), when there is one
  bool test = false;        // a single-network test's line ("test": true)
  std::string line;         // the JSON line as written
};

class Ledger {
 public:
  static void Record(Network n, Format f, const std::string& unitId, const char* event,
                     const std::string& placement = "", nlohmann::json extra = nullptr);
  // The last few thousand entries, oldest first (valid until the next Record).
  static const std::vector<LedgerEntry>& Entries();
  // Entries matching every non-empty filter.
  static std::vector<LedgerEntry> Find(std::string_view network, std::string_view format = "",
                                       std::string_view event = "", std::string_view unitId = "");
  static size_t Count(std::string_view network, std::string_view format = "",
                      std::string_view event = "", std::string_view unitId = "");
  // Appends the lines not yet written; a file that cannot be opened is
  // reported once in the device log and the lines stay in memory.
  static void Flush();
  // ads.jsonl in eng::Application::persistentDataPath(), unless set.
  static std::string Path();
  static void SetPath(const std::string& path);  // empty: back to the default
  // Forgets the in-memory copy (the file keeps its lines).
  static void ResetState();

  // The context of lines recorded now.
  static const LedgerContext& Context();
  // Sets the context while alive (and puts the one before back).
  class Scope {
   public:
    explicit Scope(LedgerContext c);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LedgerContext saved_;
  };
};

}  // namespace ads
