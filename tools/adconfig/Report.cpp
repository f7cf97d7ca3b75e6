// Summing up an ad ledger.
#include "tools/adconfig/Report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

namespace adconfig {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// Sums the gaps between successive times within one session. Times 10, 40 and 100 in session 1
// give gaps of 30 and 60: mean 45, min 30. A first time of 5 in session 2 adds no gap, as the
// clock of another run cannot be compared.
struct Gaps {
  double last = -1;
  int lastSession = -1;
  double sum = 0, min = -1;
  int count = 0;
  void Add(int session, double t) {
    if (session == lastSession && last >= 0) {
      double d = t - last;
      sum += d;
      ++count;
      if (min < 0 || d < min) min = d;
    }
    last = t;
    lastSession = session;
  }
  // -1 stands for "no gap yet", which the text report shows as "-" or leaves out and the JSON
  // report gives as null.
  double mean() const { return count ? sum / count : -1; }
};

std::string Fixed(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// Pads to the column width but never cuts: "12" at width 6 gets four spaces, while a longer text
// comes back whole and pushes the rest of its line along.
std::string Cell(const std::string& s, size_t w, bool right) {
  if (s.size() >= w) return s;
  return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

}  // namespace

// Reads the ledger in one pass, one JSON object per line, and works out rates and means at the
// end, when the session count is known. The maps are sorted, so rows come out by network,
// placement and format.
LedgerReport ReportLedger(std::istream& in) {
  LedgerReport r;
  std::map<Key, ReportRow> rows;
  std::map<Key, Gaps> rowGaps;
  std::map<std::string, Gaps> placementGaps;
  std::map<std::string, int> placementShown;
  long long lastFrame = -1;
  int session = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line == "\r") continue;
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // counts as a bad line.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("network") || !j.contains("event") || !j["network"].is_string() ||
        !j["event"].is_string()) {
      ++r.badLines;
      continue;
    }
    ++r.lines;
    const long long frame = j.value("frame", 0LL);
    // A frame number that drops marks a new run of the game: 1, 50, 900, 3, 20 make two sessions.
    // Equal frames stay in one.
    if (session == 0 || frame < lastFrame) ++session;
    lastFrame = frame;
    // Tested after the session check, so test lines still count towards lines and sessions but not
    // towards the rows.
    if (j.value("test", false)) {
      ++r.testLines;
      continue;
    }
    const std::string network = j["network"];
    const std::string format = j.value("format", "");
    const std::string placement = j.contains("ad_placement") && j["ad_placement"].is_string() ? j["ad_placement"].get<std::string>() : "-";
    const std::string event = j["event"];
    const double t = j.value("real_time", 0.0);
    Key key{network, placement, format};
    // This creates the row at first sight, so an event that none of the branches below counts
    // still leaves a row of zeros.
    ReportRow& row = rows[key];
    row.network = network;
    row.placement = placement;
    row.format = format;
    if (event == "load_request") ++row.requests;
    else if (event == "fill") ++row.fills;
    else if (event == "fail") ++row.fails;
    else if (event == "click") ++row.clicks;
    else if (event == "reward") ++row.rewards;
    else if (event == "impression") {
      ++row.impressions;
      rowGaps[key].Add(session, t);
      // Kept across networks as well: one network at 10 s and another at 40 s in the same
      // placement give a gap of 30 here but none in their own rows.
      if (format == "interstitial") {
        placementGaps[placement].Add(session, t);
        ++placementShown[placement];
      }
    }
  }
  r.sessions = session;
  for (auto& [key, row] : rows) {
    row.fillRate = row.requests > 0 ? double(row.fills) / double(row.requests) : -1;
    // Divides by the sessions of the whole ledger, not just those where the row occurs: 6
    // impressions in 4 sessions give 1.5.
    row.impressionsPerSession = r.sessions > 0 ? double(row.impressions) / double(r.sessions) : 0;
    row.meanSecondsBetween = rowGaps[key].mean();
    r.rows.push_back(row);
  }
  for (auto& [placement, shown] : placementShown) {
    const Gaps& g = placementGaps[placement];
    r.interstitials.push_back({placement, shown, g.mean(), g.min});
  }
  return r;
}

std::string FormatReportText(const LedgerReport& r, const std::string& source) {
  std::string out = source + ": " + std::to_string(r.lines) + " ledger lines in " + std::to_string(r.sessions) + " session" +
                    (r.sessions == 1 ? "" : "s") + " (runs of the game)";
  if (r.testLines) out += "; " + std::to_string(r.testLines) + " lines of single-network tests not counted";
  if (r.badLines) out += "; " + std::to_string(r.badLines) + " lines skipped (not ledger lines)";
  out += "\n\n";
  // The widths here must match those of the row cells below. Fails have no column and appear just
  // in the JSON report.
  out += Cell("network", 10, false) + Cell("placement", 16, false) + Cell("format", 16, false) + Cell("req", 6, true) +
         Cell("fill", 6, true) + Cell("fill%", 7, true) + Cell("imp", 6, true) + Cell("imp/sess", 9, true) +
         Cell("clk", 5, true) + Cell("rew", 5, true) + Cell("s between", 11, true) + "\n";
  for (const ReportRow& row : r.rows) {
    out += Cell(row.network, 10, false) + Cell(row.placement, 16, false) + Cell(row.format, 16, false) +
           Cell(std::to_string(row.requests), 6, true) + Cell(std::to_string(row.fills), 6, true) +
           Cell(row.fillRate < 0 ? "-" : Fixed(row.fillRate * 100, 0) + "%", 7, true) +
           Cell(std::to_string(row.impressions), 6, true) + Cell(Fixed(row.impressionsPerSession, 2), 9, true) +
           Cell(std::to_string(row.clicks), 5, true) + Cell(std::to_string(row.rewards), 5, true) +
           Cell(row.meanSecondsBetween < 0 ? "-" : Fixed(row.meanSecondsBetween, 1), 11, true) + "\n";
  }
  out += "\nInterstitials by placement, every network (seconds between, within a session)\n";
  if (r.interstitials.empty()) out += "  none shown\n";
  for (const InterstitialGaps& g : r.interstitials) {
    out += "  " + Cell(g.placement, 16, false) + Cell(std::to_string(g.shown), 5, true) + " shown";
    if (g.meanSecondsBetween >= 0)
      out += ", " + Fixed(g.meanSecondsBetween, 1) + " s apart on average, " + Fixed(g.minSecondsBetween, 1) + " s at the least";
    out += "\n";
  }
  return out;
}

std::string FormatReportJson(const LedgerReport& r) {
  nlohmann::ordered_json j;
  j["lines"] = r.lines;
  j["sessions"] = r.sessions;
  j["test_lines"] = r.testLines;
  j["bad_lines"] = r.badLines;
  j["rows"] = nlohmann::ordered_json::array();
  // Turns the -1 of a missing rate or gap into null, so it is not taken for a measured number; a
  // real 0 stays 0.
  auto num = [](double v) { return v < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(v); };
  for (const ReportRow& row : r.rows)
    j["rows"].push_back({{"network", row.network},
                         {"placement", row.placement},
                         {"format", row.format},
                         {"requests", row.requests},
                         {"fills", row.fills},
                         {"fails", row.fails},
                         {"fill_rate", num(row.fillRate)},
                         {"impressions", row.impressions},
                         {"impressions_per_session", row.impressionsPerSession},
                         {"clicks", row.clicks},
                         {"rewards", row.rewards},
                         {"mean_seconds_between", num(row.meanSecondsBetween)}});
  j["interstitials"] = nlohmann::ordered_json::array();
  for (const InterstitialGaps& g : r.interstitials)
    j["interstitials"].push_back({{"placement", g.placement},
                                  {"shown", g.shown},
                                  {"mean_seconds_between", num(g.meanSecondsBetween)},
                                  {"min_seconds_between", num(g.minSecondsBetween)}});
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace adconfig
