// Reading the fill policy document over the built-in defaults.
#include "platform/ads/policy.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/data_fields.h"
#include "platform/engine/localfile.h"
#include "platform/engine/log.h"

namespace ads {

using nlohmann::json;

// Builds the policy that sets how the simulated networks fill, fail and time their ads, by laying
// a JSON document over built-in values. Load reads the file and passes its text to Parse, falling
// back to Default when either step fails. Parse applies the shared keys first and each network's
// own keys after them, so the more specific value wins. The readers check a value before storing
// it and throw ParseError on a bad one; Parse works on a local copy, so its caller's policy stays
// untouched. The names returned here and by FormatName are also the document's keys and the
// ledger's values.
const char* NetworkName(Network n) {
  switch (n) {
    case Network::AdMob: return "admob";
    case Network::AudienceNetwork: return "fan";
    case Network::UnityAds: return "unityads";
  }
  return "?";
}

const char* FormatName(Format f) {
  switch (f) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::RewardedVideo: return "rewarded_video";
    case Format::Native: return "native";
  }
  return "?";
}

// Accepts the two ends in either order. Equal ends are returned without drawing from the
// generator, so a fixed wait does not advance the random sequence.
double Range::Draw(std::mt19937_64& rng) const {
  double lo = std::min(min, max), hi = std::max(min, max);
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Sets just the values that differ per network; whatever is not assigned here keeps the defaults
// of the policy types.
FillPolicy FillPolicy::Default() {
  FillPolicy p;
  auto& admob = p.networks[int(Network::AdMob)];
  admob.formats[int(Format::Banner)].fill = 0.9;
  admob.formats[int(Format::Interstitial)].fill = 0.8;
  admob.formats[int(Format::RewardedVideo)].fill = 0.7;
  admob.formats[int(Format::RewardedVideo)].latency = {1.0, 2.0};
  admob.formats[int(Format::Banner)].error = "No fill";
  auto& fan = p.networks[int(Network::AudienceNetwork)];
  fan.formats[int(Format::Banner)].fill = 0.85;
  fan.formats[int(Format::Interstitial)].fill = 0.75;
  fan.formats[int(Format::RewardedVideo)].fill = 0.65;
  fan.formats[int(Format::Native)].fill = 0.75;
  // Covers all the formats of this network, including those whose fill is set above.
  for (auto& f : fan.formats) f.error = "No fill";
  auto& unity = p.networks[int(Network::UnityAds)];
  unity.formats[int(Format::Banner)].fill = 0.85;
  unity.formats[int(Format::Banner)].error = "No fill for placement banner";
  PlacementPolicy video;
  video.readyAfter = {1, 3};
  video.fill = 0.9;
  // Copied after video is filled in, so the fill of 0.9 carries over and only the differences need
  // setting. Changing video's fill therefore changes all three placements.
  PlacementPolicy rewarded = video;
  rewarded.readyAfter = {2, 4};
  rewarded.rewarded = true;
  rewarded.skippable = false;
  PlacementPolicy banner = video;
  banner.readyAfter = {1, 2};
  unity.placements = {{"video", video}, {"rewardedVideo", rewarded}, {"banner", banner}};
  return p;
}

// Looks among the Unity Ads placements and gives null for an unknown name. The pointer leads into
// this policy's map, so it must not outlive the policy.
const PlacementPolicy* FillPolicy::placement(const std::string& name) const {
  auto& m = networks[int(Network::UnityAds)].placements;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

namespace {

// Carries the reason from a reader, however deeply nested, up to Parse, which catches it; it does
// not leave this code.
struct ParseError {
  std::string what;
};

// A wrong field refuses the whole document (the built-in policy is used, so
// a run never plays half a policy); the reason names the field and value.
[[noreturn]] void Fail(const std::string& where, const json& v, const std::string& expected) {
  // The first part is the path to the field, such as "admob.banner.fill", built up by the readers
  // as they descend.
  throw ParseError{where + " is " + eng::DataValueText(v) + ": expected " + expected};
}

// Waits longer than an hour would stall a run rather than simulate a network.
constexpr double kMaxSeconds = 3600;

// Checked before anything is done with it: a number in [lo, hi].
double Number(const json& v, const std::string& where, double lo, double hi, const std::string& expected) {
  // A value of another type becomes NAN and fails the finite test, so one condition handles wrong
  // types, infinities and values out of range. Converting it directly would throw the library's
  // own exception, which Parse does not catch.
  double d = v.is_number() ? v.get<double>() : NAN;
  if (!std::isfinite(d) || d < lo || d > hi) Fail(where, v, expected);
  return d;
}

double Seconds(const json& v, const std::string& where) {
  return Number(v, where, 0, kMaxSeconds, "seconds from 0 to " + eng::DataNumberText(kMaxSeconds));
}

double Chance(const json& v, const std::string& where) { return Number(v, where, 0, 1, "a chance from 0 to 1"); }

bool Bool(const json& v, const std::string& where) {
  // Numbers such as 0 and 1 are refused too, not read as false and true.
  if (!v.is_boolean()) Fail(where, v, "true or false");
  return v.get<bool>();
}

Range ReadRange(const json& v, const std::string& where) {
  const char* expected = "seconds or [min, max], from 0 to 3600";
  Range r;
  // A single number becomes a range with equal ends: 2 gives {2, 2}, which Draw returns as exactly
  // 2.
  if (v.is_number()) {
    r.min = r.max = Seconds(v, where);
  } else if (v.is_array() && v.size() == 2) {
    r.min = Seconds(v[0], where + "[0]");
    r.max = Seconds(v[1], where + "[1]");
  } else {
    Fail(where, v, expected);
  }
  // Reversed ends are put in order rather than refused, so [5, 2] reads as 2 to 5.
  if (r.max < r.min) std::swap(r.min, r.max);
  return r;
}

// One entry that is not a string refuses the whole list, and the message shows the list. An empty
// list is valid and, as the result replaces the old one, clears ids set earlier.
std::vector<std::string> Strings(const json& v, const std::string& where) {
  if (!v.is_array()) Fail(where, v, "a list of unit ids");
  std::vector<std::string> out;
  for (auto& s : v) {
    if (!s.is_string()) Fail(where, v, "a list of unit ids");
    out.push_back(s.get<std::string>());
  }
  return out;
}

// Touches only the fields that are present, so it can run twice on the same policy, first for
// "defaults" and then for the network's own format. A failure can leave it half changed, which is
// harmless because Parse then discards its copy.
void ReadFormat(const json& j, FormatPolicy& f, const std::string& where) {
  if (!j.is_object()) Fail(where, j, "an object");
  if (j.contains("fill")) f.fill = Chance(j["fill"], where + ".fill");
  if (j.contains("latency")) f.latency = ReadRange(j["latency"], where + ".latency");
  if (j.contains("fail_units")) f.failUnits = Strings(j["fail_units"], where + ".fail_units");
  if (j.contains("fill_units")) f.fillUnits = Strings(j["fill_units"], where + ".fill_units");
  if (j.contains("error")) {
    if (!j["error"].is_string()) Fail(where + ".error", j["error"], "a text");
    f.error = j["error"].get<std::string>();
  }
}

// Follows the same rule as ReadFormat: an absent key keeps the earlier value, here from the
// top-level "viewer" or the built-in policy.
void ReadViewer(const json& j, ViewerPolicy& v, const std::string& where) {
  if (!j.is_object()) Fail(where, j, "an object");
  if (j.contains("close_after")) v.closeAfter = ReadRange(j["close_after"], where + ".close_after");
  // Takes one number, unlike the waits around it: a [min, max] pair is refused here.
  if (j.contains("video_seconds")) v.videoSeconds = Seconds(j["video_seconds"], where + ".video_seconds");
  if (j.contains("finish_chance")) v.finishChance = Chance(j["finish_chance"], where + ".finish_chance");
  if (j.contains("skip_after")) v.skipAfter = ReadRange(j["skip_after"], where + ".skip_after");
  if (j.contains("close_after_finish"))
    v.closeAfterFinish = ReadRange(j["close_after_finish"], where + ".close_after_finish");
  if (j.contains("click_chance")) v.clickChance = Chance(j["click_chance"], where + ".click_chance");
  if (j.contains("click_after")) v.clickAfter = ReadRange(j["click_after"], where + ".click_after");
  if (j.contains("return_after")) v.returnAfter = ReadRange(j["return_after"], where + ".return_after");
  if (j.contains("show_fail_chance")) v.showFailChance = Chance(j["show_fail_chance"], where + ".show_fail_chance");
  if (j.contains("activity_destroyed_chance"))
    v.activityDestroyedChance = Chance(j["activity_destroyed_chance"], where + ".activity_destroyed_chance");
}

void ReadPlacement(const json& j, PlacementPolicy& p, const std::string& where) {
  if (!j.is_object()) Fail(where, j, "an object");
  if (j.contains("ready_after")) p.readyAfter = ReadRange(j["ready_after"], where + ".ready_after");
  if (j.contains("fill")) p.fill = Chance(j["fill"], where + ".fill");
  if (j.contains("retry_after")) p.retryAfter = ReadRange(j["retry_after"], where + ".retry_after");
  if (j.contains("reready_after")) p.reReadyAfter = ReadRange(j["reready_after"], where + ".reready_after");
  if (j.contains("rewarded")) p.rewarded = Bool(j["rewarded"], where + ".rewarded");
  if (j.contains("skippable")) p.skippable = Bool(j["skippable"], where + ".skippable");
}

void ReadNetwork(const json& j, NetworkPolicy& n, Network which, const std::string& where) {
  if (!j.is_object()) Fail(where, j, "an object");
  for (int f = 0; f < kFormatCount; ++f) {
    const char* name = FormatName(Format(f));
    if (j.contains(name)) ReadFormat(j[name], n.formats[f], where + "." + name);
  }
  if (j.contains("viewer")) ReadViewer(j["viewer"], n.viewer, where + ".viewer");
  // The other networks skip these two keys without reading or checking them.
  if (which == Network::UnityAds) {
    if (j.contains("supported")) n.supported = Bool(j["supported"], where + ".supported");
    if (j.contains("placements")) {
      const json& ps = j["placements"];
      if (!ps.is_object()) Fail(where + ".placements", ps, "an object");
      for (auto it = ps.begin(); it != ps.end(); ++it) {
        // A known placement starts from its present values, a new name from the type's defaults. A
        // document that gives "video" just a fill of 0.5 keeps its ready time of 1 to 3 seconds.
        PlacementPolicy p = n.placements.count(it.key()) ? n.placements[it.key()] : PlacementPolicy{};
        ReadPlacement(it.value(), p, where + ".placements." + it.key());
        n.placements[it.key()] = p;
      }
    }
  }
}

}  // namespace

bool FillPolicy::Parse(const std::string& text, FillPolicy& out, std::string* error) {
  // The last argument turns the parser's exceptions off; bad text gives a discarded value, tested
  // next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not a JSON document";
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = "the policy must be a JSON object";
    return false;
  }
  // Starting from the built-in values is what lets a document name only what it changes.
  FillPolicy p = Default();
  // Other top-level keys are collected rather than refused, so a misspelt key leaves the rest in
  // force. "comment" is accepted but not read. Keys inside the nested objects are not checked.
  static const char* kKnown[] = {"comment", "defaults", "viewer", "empty_unit_fails", "viewer_in_window",
                                 "admob", "fan", "unityads"};
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown)) p.unknownKeys.push_back(it.key());
  try {
    // "defaults" and "viewer" at the top apply to every network first.
    if (doc.contains("defaults")) {
      // This overrides the built-in values per format as well: a default fill of 0.5 replaces
      // AdMob's 0.9 for banners, and an "admob" section with a banner fill of 0.7 then wins over
      // both.
      for (auto& n : p.networks)
        for (auto& f : n.formats) ReadFormat(doc["defaults"], f, "defaults");
    }
    if (doc.contains("viewer")) {
      for (auto& n : p.networks) ReadViewer(doc["viewer"], n.viewer, "viewer");
    }
    if (doc.contains("empty_unit_fails")) p.emptyUnitFails = Bool(doc["empty_unit_fails"], "empty_unit_fails");
    if (doc.contains("viewer_in_window")) {
      const json& v = doc["viewer_in_window"];
      // The type is tested first, so a number or a null is refused with the same message as an
      // unknown word.
      if (!v.is_string() || (v != "manual" && v != "policy")) Fail("viewer_in_window", v, "\"manual\" or \"policy\"");
      p.viewerInWindow = v == "policy";
    }
    for (int n = 0; n < kNetworkCount; ++n) {
      const char* name = NetworkName(Network(n));
      if (doc.contains(name)) ReadNetwork(doc[name], p.networks[n], Network(n), name);
    }
  } catch (const ParseError& e) {
    if (error) *error = e.what;
    return false;
  }
  // Reached only when each value read was valid; on the earlier returns, out keeps what it held.
  out = std::move(p);
  return true;
}

// Always returns a usable policy: trouble with the file is logged, not passed to the caller.
FillPolicy FillPolicy::Load(const std::string& path) {
  std::string text, err;
  // A FIFO or a device in the file's place is refused, never waited on.
  if (!eng::ReadLocalFile(path, &text, &err)) {
    eng::Log::Warning("Ads simulation: fill policy " + path + (err == "missing" ? " not found" : " unreadable (" + err + ")") +
                      "; using the built-in policy");
    return Default();
  }
  FillPolicy p;
  if (!Parse(text, p, &err)) {
    eng::Log::Warning("Ads simulation: fill policy " + path + " is not valid (" + err +
                      "); using the built-in policy");
    return Default();
  }
  // Set only for a policy that really came from the file, after both fallbacks have returned.
  p.source = path;
  for (auto& k : p.unknownKeys) eng::Log::Warning("Ads simulation: fill policy " + path + ": unknown key \"" + k + "\"");
  return p;
}

}  // namespace ads
