// Command-line parsing for parkade.
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "inspector/InspectorPages.h"

namespace app {
namespace {
// Holds the defaults from Options until SetCurrent is called.
Options g_current;

// Accepts a whole decimal number only: "12" gives 12, while "" and "12x" fail. A value beyond the
// range of long long is clamped by strtoll. The output is written even on failure, so callers must
// test the result first.
bool ToInt(const std::string& s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}
// The same whole-string rule for fractions and exponents: "1.5" and "2e3" pass, "1.5s" does not.
bool ToDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}
// Keeps a message that is already set, so a missing value reports "--frames needs a value" and not
// the vaguer "--frames needs a count". The returned nullopt lets callers report and leave in one
// statement.
std::nullopt_t Fail(std::string& error, const char* msg) {
  if (error.empty()) error = msg;
  return std::nullopt;
}
// Empty items are dropped, so "a,,b," gives a and b, and an empty string gives an empty list.
// Spaces are kept as part of an item.
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ','))
    if (!item.empty()) out.push_back(item);
  return out;
}
}  // namespace

const Options& Current() { return g_current; }
// Copies into the one static object, so a reference obtained earlier from Current sees the new
// values.
void SetCurrent(const Options& o) { g_current = o; }

// The raw string keeps its line breaks and columns exactly as typed. It is separate from the
// parser, so a new option has to be added in both places.
std::string HelpText() {
  return R"(Usage: parkade [options]

  --headless               run without a window (null renderer and audio, virtual clock)
  --frames N               stop after N frames
  --seconds S              stop after S seconds of virtual time
  --data-dir DIR           persistent data folder (default: $XDG_DATA_HOME/parkade)
  --assets DIR             authored data folder (default: the installed one, else the repository's assets/)
  --platform P             android (default) or desktop
  --network N              wifi (default), carrier or none
  --installed-apps A,B     package ids installed on the emulated device
  --ads-sim FILE           ad fill policy (JSON)
  --seed N                 seed of the simulated ad networks
  --autoplay               drive levels with the autopilot
  --level N                play level index N (0-9; stored as "SelectedLevelIndex")
  --start-scene S          first scene, by name or build index
  --screenshot FILE        write a PNG of a frame
  --screenshot-frame N     the frame to capture (default: the last)
  --no-config-server       do not start the embedded configuration server
  --config-port N          move the configuration server to port N (0: any free port):
                           the embedded one listens there, and every address on its
                           usual origin (documents, probe, icons, house ads) is
                           fetched from there; with --no-config-server, from a server
                           of your own (adconfig serve --port N)
  --window WxH             window size (default 1280x720; 720x1280 for a portrait phone)
  --summary                print a JSON summary on stdout at exit
  --quality N              graphics quality level 0-5 (0 fastest, 5 richest)
  --screenshot-tour DIR    write a picture of every screen and level into DIR, then quit
  --inspect-ads FILE       write the ad inspector's state (placements, networks, decisions,
                           configuration, tests) as JSON to FILE when the run ends
  --inspector PAGE         open the ad inspector (F9) at start on a page: placements,
                           networks, decisions, config or test
  --help                   this text
)";
}

// Reads the arguments from left to right, skipping the program name; a repeated option replaces
// its earlier value. The first bad one ends the parse and drops what was gathered. Pass an empty
// error, because Fail does not overwrite a message. The result is only returned: the caller stores
// it with SetCurrent.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like, which is what lets "--seed -5" work, and
    // advances the loop index so that it is not then read as an option.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      // The tests run in this order: fetch, convert, then check the range, so n is looked at only
      // after a successful conversion. Negative counts are refused because -1 is the default for
      // not given; 0 is accepted.
      if (!value(v) || !ToInt(v, n) || n < 0) return Fail(error, "--frames needs a count");
      o.frames = int(n);
    } else if (a == "--seconds") {
      double d;
      if (!value(v) || !ToDouble(v, d) || d < 0) return Fail(error, "--seconds needs a number");
      o.seconds = d;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--platform") {
      if (!value(o.platform)) return std::nullopt;
      // The comparison is exact, so "Android" with a capital is refused.
      if (o.platform != "android" && o.platform != "desktop") {
        error = "--platform must be android or desktop";
        return std::nullopt;
      }
    } else if (a == "--network") {
      if (!value(o.network)) return std::nullopt;
      if (o.network != "wifi" && o.network != "carrier" && o.network != "none") {
        error = "--network must be wifi, carrier or none";
        return std::nullopt;
      }
    } else if (a == "--installed-apps") {
      if (!value(v)) return std::nullopt;
      o.installedApps = SplitCommas(v);
    } else if (a == "--ads-sim") {
      if (!value(o.adsSim)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v) || !ToInt(v, n)) return Fail(error, "--seed needs a number");
      // Negative seeds are allowed and wrap to unsigned: -1 becomes 18446744073709551615.
      o.seed = uint64_t(n);
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--level") {
      if (!value(v) || !ToInt(v, n) || n < 0) return Fail(error, "--level needs a level index");
      o.level = int(n);
    } else if (a == "--start-scene") {
      if (!value(o.startScene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--screenshot-frame") {
      if (!value(v) || !ToInt(v, n) || n < 0) return Fail(error, "--screenshot-frame needs a frame");
      o.screenshotFrame = int(n);
    } else if (a == "--no-config-server") {
      o.noConfigServer = true;
    } else if (a == "--config-port") {
      // 65535 is the highest TCP port. 0 is let through here and checked again after the loop.
      if (!value(v) || !ToInt(v, n) || n < 0 || n > 65535) return Fail(error, "--config-port needs a port");
      o.configPort = int(n);
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      // Splits at the first x: "1280x720" gives "1280" and "720". With "1280x720x2" the second
      // half is "720x2", which ToInt refuses. The limits are tested on the wide integers, before
      // they are narrowed to int.
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 160 || h < 160 ||
          w > 7680 || h > 7680)
        return Fail(error, "--window needs a size such as 720x1280 (160 to 7680 a side)");
      o.windowWidth = int(w);
      o.windowHeight = int(h);
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--screenshot-tour") {
      if (!value(o.screenshotTour)) return std::nullopt;
    } else if (a == "--quality") {
      if (!value(v) || !ToInt(v, n) || n < 0 || n > 5) return Fail(error, "--quality needs a level from 0 to 5");
      o.quality = int(n);
    } else if (a == "--inspect-ads") {
      if (!value(o.inspectAds)) return std::nullopt;
    } else if (a == "--inspector") {
      if (!value(o.inspector)) return std::nullopt;
      // Only used to check the name; the options keep the text itself.
      inspector::Page page;
      if (!inspector::PageFromName(o.inspector, page))
        return Fail(error, "--inspector needs a page: placements, networks, decisions, config or test");
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still fails the parse.
      o.help = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop because the two options may come in either order. Without --config-port
  // the value is -1, so --no-config-server alone passes.
  if (o.noConfigServer && o.configPort == 0)
    return Fail(error, "--config-port 0 picks a port for the embedded server; give the port of yours");
  return o;
}

}  // namespace app
