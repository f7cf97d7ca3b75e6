// The ad ledger's memory copy and its append-only file.
#include "platform/ads/ledger.h"

#include <cstdio>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/recent.h"
#include "platform/engine/time.h"

namespace ads {

namespace {

// Turns each ad event into one JSON line and holds it twice: queued as text for the file, and as
// an entry in memory for queries. Record fills both, taking the placement and test flag from the
// current context. Flush appends the queue to the file and empties it, while Entries, Find and
// Count read memory, so they see an event before it is written. All of this works on one static
// state. A Scope swaps that state's context for as long as it lives, so nested scopes must end in
// reverse order.
struct LedgerState {
  eng::Recent<LedgerEntry> entries;  // ads.jsonl keeps every entry
  std::vector<std::string> unwritten;
  std::string path;  // empty: the default
  std::string failedPath;  // reported once
  LedgerContext context;
};

LedgerState& S() {
  static LedgerState s;
  return s;
}

// An empty filter accepts any value, so entries with an empty unit id cannot be singled out by
// passing "".
bool Match(std::string_view filter, const std::string& value) { return filter.empty() || filter == value; }

}  // namespace

void Ledger::Record(Network n, Format f, const std::string& unitId, const char* event,
                    const std::string& placement, nlohmann::json extra) {
  LedgerEntry e;
  e.network = NetworkName(n);
  e.format = FormatName(f);
  e.unitId = unitId;
  e.event = event;
  e.frame = eng::Time::frameCount();
  e.realTime = eng::Time::realtimeSinceStartup();
  e.placement = placement;
  e.extra = std::move(extra);
  e.adPlacement = S().context.placement;
  e.test = S().context.test;
  // The ordered type writes keys in the order they are set below; the optional ones are left out
  // when they have nothing to say.
  nlohmann::ordered_json j;
  j["network"] = e.network;
  j["format"] = e.format;
  j["unit_id"] = e.unitId;
  j["event"] = e.event;
  j["frame"] = e.frame;
  j["real_time"] = e.realTime;
  if (!e.placement.empty()) j["placement"] = e.placement;
  if (!e.extra.is_null()) j["extra"] = e.extra;
  if (!e.adPlacement.empty()) j["ad_placement"] = e.adPlacement;
  if (e.test) j["test"] = true;
  // Unit ids come from downloaded documents: replace bad UTF-8 rather than throw.
  e.line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The line is copied into the queue before the entry is moved away; the other way round would
  // queue a moved-from string.
  S().unwritten.push_back(e.line);
  S().entries.push_back(std::move(e));
}

const std::vector<LedgerEntry>& Ledger::Entries() { return S().entries.items(); }

// Returns copies, so the result outlives later Record calls, unlike the reference from Entries.
std::vector<LedgerEntry> Ledger::Find(std::string_view network, std::string_view format, std::string_view event,
                                      std::string_view unitId) {
  std::vector<LedgerEntry> out;
  for (auto& e : S().entries.items())
    if (Match(network, e.network) && Match(format, e.format) && Match(event, e.event) && Match(unitId, e.unitId))
      out.push_back(e);
  return out;
}

size_t Ledger::Count(std::string_view network, std::string_view format, std::string_view event,
                     std::string_view unitId) {
  size_t n = 0;
  for (auto& e : S().entries.items())
    if (Match(network, e.network) && Match(format, e.format) && Match(event, e.event) && Match(unitId, e.unitId))
      ++n;
  return n;
}

// A folder "/data/app" gives "/data/app/ads.jsonl"; an empty folder gives a path relative to the
// working directory.
std::string Ledger::Path() {
  if (!S().path.empty()) return S().path;
  std::string dir = eng::Application::persistentDataPath();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "ads.jsonl";
}

void Ledger::SetPath(const std::string& path) { S().path = path; }

void Ledger::Flush() {
  auto& s = S();
  if (s.unwritten.empty()) return;
  std::string path = Path();
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    // A repeated failure on the same path stays silent, even if a write succeeded in between; a
    // different path is reported anew.
    if (s.failedPath != path) {
      s.failedPath = path;
      eng::Log::Warning("Ads simulation: cannot append to the ad ledger " + path);
    }
    // Dropping the queue keeps it from growing while the file cannot be opened. These lines are
    // not retried.
    s.unwritten.clear();
    return;
  }
  for (auto& line : s.unwritten) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
  }
  std::fclose(f);
  s.unwritten.clear();
}

// Lines still queued are kept and reach the file at the next Flush; the path set by SetPath stays
// too.
void Ledger::ResetState() {
  S().entries.clear();
  S().context = {};
}

const LedgerContext& Ledger::Context() { return S().context; }

Ledger::Scope::Scope(LedgerContext c) : saved_(std::move(S().context)) { S().context = std::move(c); }

Ledger::Scope::~Scope() { S().context = std::move(saved_); }

}  // namespace ads
