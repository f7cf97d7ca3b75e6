// The fill policy of the simulated ad networks: per network and format the
// chance that a load fills, how long it takes, which unit ids always fail or
// always fill, when Unity Ads placements become ready, and what the viewer
// does with a shown ad. Read from a JSON document (see assets/ads/).
#pragma once
#include <map>
#include <random>
#include <string>
#include <vector>

namespace ads {

enum class Network { AdMob = 0, AudienceNetwork = 1, UnityAds = 2 };
enum class Format { Banner = 0, Interstitial = 1, RewardedVideo = 2, Native = 3 };
constexpr int kNetworkCount = 3;
constexpr int kFormatCount = 4;

// Names used in the policy document and the ledger.
const char* NetworkName(Network n);  // "admob", "fan", "unityads"
const char* FormatName(Format f);    // "banner", "interstitial", "rewarded_video", "native"

// Seconds drawn uniformly from [min, max] (a single number in the document
// gives min == max).
struct Range {
  double min = 0, max = 0;
  double Draw(std::mt19937_64& rng) const;
};

struct FormatPolicy {
  double fill = 0.8;              // chance that a load fills
  Range latency{0.5, 2.0};        // seconds until the outcome
  std::vector<std::string> failUnits;  // always fail
  std::vector<std::string> fillUnits;  // always fill
  std::string error = "No fill";  // message of a failed load
};

// What the person watching does, drawn when an ad is shown.
struct ViewerPolicy {
  Range closeAfter{3, 5};          // an interstitial is closed after
  double videoSeconds = 15;        // length of a video
  double finishChance = 0.8;       // a video is watched to its end
  Range skipAfter{5, 8};           // otherwise skipped after (capped by the length)
  Range closeAfterFinish{0.5, 1.5};  // a finished video is closed after
  double clickChance = 0.05;       // the shown ad is clicked
  Range clickAfter{1, 3};          // seconds after it appeared
  Range returnAfter{1, 2};         // back in the app after a click took the viewer away
  double showFailChance = 0;       // a show fails (Unity Ads placements)
  double activityDestroyedChance = 0;  // an Audience Network interstitial's activity dies instead of closing
};

// A Unity Ads placement: becomes ready some time after initialisation (or
// after its last show), each attempt filling with the given chance.
struct PlacementPolicy {
  Range readyAfter{1, 3};
  double fill = 0.9;
  Range retryAfter{5, 10};    // after an attempt that did not fill
  Range reReadyAfter{2, 5};   // after a show
  bool rewarded = false;
  bool skippable = true;
};

struct NetworkPolicy {
  FormatPolicy formats[kFormatCount];
  ViewerPolicy viewer;
  // Unity Ads only.
  bool supported = true;
  std::map<std::string, PlacementPolicy> placements;
};

struct FillPolicy {
  NetworkPolicy networks[kNetworkCount];
  bool emptyUnitFails = true;   // an empty unit id is no ad unit: its loads fail
  bool viewerInWindow = false;  // the viewer policy acts in the window too
  std::string source = "built-in";
  std::vector<std::string> unknownKeys;  // top-level keys the parser does not know (typos)

  // The lively default: most loads fill after 0.5-2 s, some fail.
  static FillPolicy Default();
  // Parses a policy document over the defaults; false (and `error` set) when
  // the text is not JSON or a value has the wrong type.
  static bool Parse(const std::string& text, FillPolicy& out, std::string* error = nullptr);
  // Reads a file; a missing or broken file logs a warning and gives Default().
  static FillPolicy Load(const std::string& path);

  const FormatPolicy& format(Network n, Format f) const { return networks[int(n)].formats[int(f)]; }
  const ViewerPolicy& viewer(Network n) const { return networks[int(n)].viewer; }
  // The placement's policy; unknown placements never become ready.
  const PlacementPolicy* placement(const std::string& name) const;
};

}  // namespace ads
