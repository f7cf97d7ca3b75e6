// adconfig report: the ad ledger (ads.jsonl) summed up per network and
// placement: requests, fills and fill rate, impressions (and per session),
// clicks, rewards, and the time between interstitials. A ledger file keeps
// the lines of every run of the game in its data folder; a session (one run)
// starts where the frame count goes back. Lines of the inspector's single-network tests ("test":
// true) are counted apart; lines that are not ledger lines are skipped and
// counted.
#pragma once
#include <istream>
#include <string>
#include <vector>

namespace adconfig {

struct ReportRow {
  std::string network, placement, format;  // placement "-": asked for by no placement
  int requests = 0, fills = 0, fails = 0, impressions = 0, clicks = 0, rewards = 0;
  double fillRate = -1;              // fills / requests; -1 without requests
  double impressionsPerSession = 0;
  double meanSecondsBetween = -1;    // between this row's impressions in a session; -1 with fewer than two
};

struct InterstitialGaps {
  std::string placement;
  int shown = 0;
  double meanSecondsBetween = -1, minSecondsBetween = -1;
};

struct LedgerReport {
  int lines = 0, badLines = 0, testLines = 0, sessions = 0;
  std::vector<ReportRow> rows;            // by network, placement, format
  std::vector<InterstitialGaps> interstitials;  // every network's interstitials, by placement
};

LedgerReport ReportLedger(std::istream& in);
std::string FormatReportText(const LedgerReport& r, const std::string& source);
std::string FormatReportJson(const LedgerReport& r);

}  // namespace adconfig
