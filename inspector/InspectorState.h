// The ad inspector's picture of the running game, as one JSON document: per
// placement the walk mode, the configured order as parsed, the walk's cursor
// and counters and each network's state with the ledger's counts; the banner
// kinds; the house ads; the manager's last decisions in words; the
// configuration as the game read it (which document each value came from,
// the switches, the house-ad lists, this run's parse errors); the
// single-network tests; the analytics naming warnings. The overlay draws
// its pages from this document and --inspect-ads writes it, so both show the
// same state. Building it only reads: no ad decision depends on it.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/policy.h"

namespace inspector {

// A placement as the inspector lists it.
struct PlacementInfo {
  const char* name;       // "GP", "banner", ... (the ledger's "ad_placement")
  int mp_id;              // the order list it walks
  ads::Format format;
  const char* ledgerName;  // the ledger context its calls run under
};
const std::vector<PlacementInfo>& Placements();
const PlacementInfo* FindPlacement(const std::string& name);

// The networks a placement's rows show, by the names the orders use
// ("admob", "fb", "unityad"; the banner's Unity Ads row is "unity").
std::vector<std::string> NetworksOf(const PlacementInfo& p);
// The ledger's name of an order's network name: "admob", "fan", "unityads" ("" when none).
std::string LedgerNetwork(const std::string& orderName);

// Counts of ledger lines.
struct LedgerCounts {
  int requests = 0, fills = 0, fails = 0, showFails = 0, impressions = 0, clicks = 0, closes = 0, rewards = 0;
  std::string lastError;      // of the last failed load or refused show
  double lastLatency = -1;    // seconds from a load request to its fill; -1 when none
  nlohmann::json ToJson() const;
};

// The whole picture now.
nlohmann::json Snapshot();

// Writes Snapshot() to a file (pretty-printed); false (with a log line) when
// it cannot be written.
bool WriteSnapshot(const std::string& path);

}  // namespace inspector
