// The inspector's snapshot: read from the manager, the adapters, the plugins,
// the ledger, the configuration model and the parser's record.
#include "inspector/InspectorState.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <tuple>

#include "adsdk/AdIDs.h"
#include "adsdk/ConfigRecord.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/MyGifHandler.h"
#include "houseads/NativeAdTest.h"
#include "inspector/SingleNetworkTest.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsFB_BannerController.h"
#include "mediation/AdsFB_RewardVideoController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/DecisionLog.h"
#include "mediation/HouseAdComponents.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/ads/unityads.h"
#include "platform/analytics/naming.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace inspector {

using nlohmann::json;

namespace {

// ---- the ledger, counted ----

struct Buckets {
  // Keyed by the placement name of the ledger entry. Row looks it up with the ledgerName of the
  // placement and the ledger's network name, so both spellings must agree with what the ledger
  // holds.
  std::map<std::tuple<std::string, std::string, std::string>, LedgerCounts> byPlacement;  // (ad_placement, network, format)
  // Same key as byPlacement, but filled from entries marked as tests. Those are left out of the
  // other three maps, so test traffic does not change the fill rates of normal play.
  std::map<std::tuple<std::string, std::string, std::string>, LedgerCounts> tests;
  std::map<std::pair<std::string, std::string>, LedgerCounts> byNetwork;  // (network, format)
  // Tells apart banners that share a network and a format: the normal, smart and big AdMob banners
  // are all ("admob", "banner") and differ in the unit alone.
  std::map<std::tuple<std::string, std::string, std::string>, LedgerCounts> byUnit;  // (network, format, unit)
  size_t lines = 0, testLines = 0;
};

// Adds one ledger entry to one set of counts. CountLedger calls it up to three times for the same
// entry with different sets, so it must not depend on which set it gets. The "last" fields are
// overwritten as entries go by and end with the latest in ledger order. An event not named here
// changes nothing.
void Count(LedgerCounts& c, const ads::LedgerEntry& e, double latency) {
  const std::string& ev = e.event;
  if (ev == ads::ev::kLoadRequest) ++c.requests;
  else if (ev == ads::ev::kFill) {
    ++c.fills;
    // A negative latency means no earlier request was found for this fill; the latency of the
    // previous fill is then kept.
    if (latency >= 0) c.lastLatency = latency;
  } else if (ev == ads::ev::kFail || ev == ads::ev::kShowFail) {
    // Both kinds of failure share this branch because they record their reason in the same way;
    // the counter is the one thing that differs.
    ev == ads::ev::kFail ? ++c.fails : ++c.showFails;
    // The extra data may be something other than an object, so its type is checked before any key
    // is looked up. A text under "error" wins over one under "reason"; when neither is a text, the
    // previous error stays.
    if (e.extra.is_object()) {
      if (e.extra.contains("error") && e.extra["error"].is_string()) c.lastError = e.extra["error"];
      else if (e.extra.contains("reason") && e.extra["reason"].is_string()) c.lastError = e.extra["reason"];
    }
  } else if (ev == ads::ev::kImpression) ++c.impressions;
  else if (ev == ads::ev::kClick) ++c.clicks;
  else if (ev == ads::ev::kClose) ++c.closes;
  else if (ev == ads::ev::kReward) ++c.rewards;
}

// Goes through the ledger once and fills all the maps. The latencies rely on a request coming
// before its fill in the list of entries.
Buckets CountLedger() {
  Buckets b;
  // Time of the latest request of each (network, format, unit). The placement is not part of the
  // key, so a fill is paired with the last request for its unit whatever placement either was
  // recorded under. A request at 10.0 s and a fill at 12.5 s give 2.5; a second request at 11.0 s
  // in between would give 1.5.
  std::map<std::tuple<std::string, std::string, std::string>, double> requestedAt;
  for (const ads::LedgerEntry& e : ads::Ledger::Entries()) {
    auto unit = std::make_tuple(e.network, e.format, e.unitId);
    // -1 stands for "not known" and is what Count gets for each entry that is not a fill.
    double latency = -1;
    if (e.event == ads::ev::kLoadRequest) requestedAt[unit] = e.realTime;
    if (e.event == ads::ev::kFill) {
      auto it = requestedAt.find(unit);
      if (it != requestedAt.end()) latency = e.realTime - it->second;
    }
    // This split comes after the latency step, so test requests and fills are timed too, and they
    // share the request times with normal ones.
    if (e.test) {
      ++b.testLines;
      Count(b.tests[{e.adPlacement, e.network, e.format}], e, latency);
      continue;
    }
    // From here on the entry is not a test. It is counted in three maps at once, so their totals
    // must not be added together.
    ++b.lines;
    Count(b.byPlacement[{e.adPlacement, e.network, e.format}], e, latency);
    Count(b.byNetwork[{e.network, e.format}], e, latency);
    Count(b.byUnit[unit], e, latency);
  }
  return b;
}

// Looks a key up without inserting it, which operator[] would do and which a const map does not
// allow. A key that was never counted gives a default LedgerCounts, so a network without traffic
// still gets a full row.
template <class M, class K>
LedgerCounts Get(const M& m, const K& k) {
  auto it = m.find(k);
  return it == m.end() ? LedgerCounts{} : it->second;
}

// Null says that the state could not be read, which a page can tell apart from a real false.
json Maybe(bool known, bool value) { return known ? json(value) : json(); }

// Where the value of a configuration attribute came from, or null when no read of it was recorded.
// The "base" key is present only when a base was recorded, so readers must test for it.
json Source(const std::string& attribute) {
  const auto& reads = adsdk::ConfigRecord::Attributes();
  auto it = reads.find(attribute);
  if (it == reads.end()) return nullptr;
  const adsdk::AttributeRead& a = it->second;
  json j = {{"document", adsdk::DocumentName(a.kind)}, {"how", adsdk::ValueFromName(a.from)}, {"value", a.value}};
  if (!a.base.empty()) j["base"] = a.base;
  return j;
}

// ---- what is on screen ----

bool FullScreenUp(const char* network, ads::Format format, const std::string& unityPlacement = "") {
  // The network here is the name from ads::NetworkName, such as "fan", not the name used in the
  // orders, such as "fb". With the wrong one nothing matches and the answer is false. An empty
  // unityPlacement accepts any placement.
  for (const ads::ScreenItem& item : ads::Simulation::OnScreen()) {
    // Building a std::string makes this a comparison of the characters, not of two pointers.
    if (item.kind != ads::ScreenItem::Kind::FullScreen || ads::NetworkName(item.network) != std::string(network) ||
        item.format != format)
      continue;
    if (!unityPlacement.empty() && item.placement != unityPlacement) continue;
    return true;
  }
  return false;
}

// ---- one network of one placement ----

struct NetState {
  // Starts as true; the state functions clear it for a name they have no branch for, and Row then
  // writes null for the four flags.
  bool known = true;  // the state below is read from an adapter or a plugin
  bool initialised = false, loading = false, ready = false, showing = false;
  std::string unitId;
};

// State of a network's interstitial by its order name. It takes no placement: the interstitial
// placements share one ad per network, so the rows of SELECTION, GP, EXIT and splash show the same
// flags and differ in their ledger counts.
NetState InterstitialState(const std::string& name) {
  NetState s;
  if (name == "admob") {
    AdsManagerMainMenu* am = AdsManagerMainMenu::instance.get();
    // The view is a static member and can be read without an instance, so it gets its own null
    // check, apart from the one on am.
    const auto& view = AdsManagerMainMenu::InterstitialView;
    s.initialised = am && QuorvaneAds::AdmobFill;
    s.loading = view && view->loading();
    // Ready comes from the manager's own flag and not from the view; loading comes from the view.
    // The two are read separately and are not forced to agree.
    s.ready = am && am->check_interestitialAdmob;
    s.showing = FullScreenUp("admob", ads::Format::Interstitial);
    // The unit of the existing view is preferred, because it is the one in use; the configured id
    // stands in until there is a view.
    s.unitId = view ? view->unitId() : AdIDs::AdmobInterID.value_or("");
  } else if (name == "fb") {
    AdsFBInterstitialController* fb = AdsFBInterstitialController::instance.get();
    s.initialised = fb != nullptr;
    s.loading = fb && fb->interstitialAd && fb->interstitialAd->loading();
    s.ready = fb && fb->isLoaded;
    s.showing = FullScreenUp("fan", ads::Format::Interstitial);
    // An empty interID falls back to what SelectedId() gives; without a controller the unit is
    // left empty.
    s.unitId = fb ? (fb->interID.empty() ? fb->SelectedId() : fb->interID) : "";
  } else if (name == "unityad") {
    s.initialised = unityads::Monetization::isInitialized();
    s.ready = unityads::Monetization::IsSupported() && unityads::Monetization::IsReady("video");
    s.showing = FullScreenUp("unityads", ads::Format::Interstitial, "video");
    // Loading is not asked of the plugin but worked out: initialised, not ready and not on screen.
    // It must therefore come after the two lines above, which set ready and showing.
    s.loading = s.initialised && !s.ready && !s.showing;
    s.unitId = "video";
  } else {
    s.known = false;
  }
  return s;
}

// Rewarded-video counterpart of InterstitialState, with the same meaning of each flag and the same
// rule for names it does not know.
NetState VideoState(const std::string& name) {
  NetState s;
  if (name == "admob") {
    AdsManagerMainMenu* am = AdsManagerMainMenu::instance.get();
    admob::RewardedVideo* v = AdsManagerMainMenu::rewardBasedVideo;
    s.initialised = am && QuorvaneAds::AdmobFill;
    s.loading = v && v->loading();
    s.ready = am && am->check_VideoAdmob;
    s.showing = FullScreenUp("admob", ads::Format::RewardedVideo);
    // Besides a missing video object, an object whose unit is still empty also falls back to the
    // configured id.
    s.unitId = v && !v->unitId().empty() ? v->unitId() : AdIDs::AdmobVideoID.value_or("");
  } else if (name == "fb") {
    AdsFB_RewardVideoController* fb = AdsFB_RewardVideoController::instance.get();
    s.initialised = fb != nullptr;
    s.loading = fb && fb->rewardedVideoAd && fb->rewardedVideoAd->loading();
    s.ready = fb && fb->isLoaded;
    s.showing = FullScreenUp("fan", ads::Format::RewardedVideo);
    s.unitId = fb ? (fb->interID.empty() ? fb->SelectedId() : fb->interID) : "";
  } else if (name == "unityad") {
    s.initialised = unityads::Monetization::isInitialized();
    s.ready = unityads::Monetization::IsSupported() && unityads::Monetization::IsReady("rewardedVideo");
    s.showing = FullScreenUp("unityads", ads::Format::RewardedVideo, "rewardedVideo");
    // Worked out as for the interstitial, so ready and showing must be set first.
    s.loading = s.initialised && !s.ready && !s.showing;
    s.unitId = "rewardedVideo";
  } else {
    s.known = false;
  }
  return s;
}

// Banner state. Ready is taken from the main manager's flags for AdMob and Audience Network, so
// without that manager it is false even when a view exists. The Unity name here is "unity", while
// the full-screen formats use "unityad".
NetState BannerState(const std::string& name) {
  NetState s;
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  if (name == "admob") {
    AdsManagerMainMenu* am = AdsManagerMainMenu::instance.get();
    const auto& view = AdsManagerMainMenu::nml_bannerView;
    s.initialised = am && QuorvaneAds::AdmobFill;
    s.loading = view && view->loading();
    s.ready = m && m->is_admobbaner;
    // Visibility is read from the view itself, so a banner can be ready and not showing.
    s.showing = view && view->visible();
    s.unitId = view ? view->unitId() : AdIDs::AdmobNormalBannerID.value_or("");
  } else if (name == "fb") {
    AdsFB_BannerController* fb = AdsFB_BannerController::instance.get();
    s.initialised = fb != nullptr;
    s.loading = fb && fb->adView && fb->adView->loading();
    s.ready = m && m->is_facebookbaner;
    s.showing = fb && fb->is_fb_bannershow;
    s.unitId = fb && fb->adView ? fb->adView->placementId() : AdIDs::FBBannerID.value_or("");
  } else if (name == "unity") {
    // No loading state is read for Unity banners, so that flag keeps its initial false.
    s.initialised = unityads::Monetization::isInitialized();
    s.ready = unityads::Banners::isLoaded();
    s.showing = unityads::Banners::isShowing();
    s.unitId = "banner";
  } else {
    s.known = false;
  }
  return s;
}

// The native-ad presenters of the screens a native placement serves.
int NativePlacementOf(const std::string& tag) { return tag == "Splash" ? 6 : tag == "Panal" ? 7 : 5; }

// The presenters whose tag belongs to this native placement: "Splash" goes to 6, "Panal" to 7 and
// every other tag to 5. The result holds copies of their status, taken at the time of the call.
std::vector<NativeAdTest::Status> PresentersOf(int mp_id) {
  std::vector<NativeAdTest::Status> out;
  for (NativeAdTest* p : NativeAdTest::Presenters()) {
    NativeAdTest::Status st = p->status();
    if (NativePlacementOf(st.tag) == mp_id) out.push_back(st);
  }
  return out;
}

// Native state. Several presenters can serve one placement, so for Audience Network their flags
// are joined with "or": one presenter requesting and another shown give loading, ready and showing
// together when the shown one has its parts visible.
NetState NativeState(const std::string& name, int mp_id) {
  NetState s;
  if (name == "fb") {
    const auto presenters = PresentersOf(mp_id);
    // The configured id is the starting value; a presenter with its own unit replaces it below,
    // and with several the last one in the list counts.
    s.unitId = (mp_id == 5 ? AdIDs::FBNativeLoadingID_Custom : AdIDs::FBNativeID_Custom).value_or("");
    // Counts the presenters of the placement before they are filtered by network, so one that is
    // now on another network still makes this true.
    s.initialised = !presenters.empty();
    for (const auto& p : presenters) {
      if (p.network != "fb") continue;
      if (!p.unitId.empty()) s.unitId = p.unitId;
      s.loading = s.loading || p.state == "requesting";
      s.ready = s.ready || p.state == "loaded" || p.state == "shown";
      // A loaded ad counts as showing only while its parts are visible; ready does not need that.
      s.showing = s.showing || (p.partsShown && (p.state == "loaded" || p.state == "shown"));
    }
    return s;
  }
  if (name == "admob") {
    // AdMob answers a native slot with its big banner.
    AdsManagerMainMenu* am = AdsManagerMainMenu::instance.get();
    // There is a single big banner view, so the AdMob rows of the three native placements show the
    // same flags. Only the configured id used when there is no view depends on the placement.
    const auto& view = AdsManagerMainMenu::big_bannerView;
    s.initialised = am && QuorvaneAds::AdmobFill;
    s.loading = view && view->loading();
    s.ready = am && am->checkbigbanner;
    s.showing = view && view->visible();
    s.unitId = view ? view->unitId()
                    : (mp_id == 5 ? AdIDs::AdmobLoadingBigBannerID : mp_id == 7 ? AdIDs::AdmobPanalBigBannerID
                                                                              : AdIDs::AdmobBigBannerID)
                          .value_or("");
  } else {
    s.known = false;
  }
  return s;
}

// Lists each presenter of the placement by itself, whatever its network, so the joined flags of
// NativeState can be traced back to single objects.
json Presenters(int mp_id) {
  json out = json::array();
  for (const auto& p : PresentersOf(mp_id))
    out.push_back({{"object", p.object},
                   {"tag", p.tag},
                   {"type", NativeAdtypeName(p.type)},
                   {"place", AdplacementtypeName(p.place)},
                   {"network", p.network},
                   {"state", p.state},
                   {"unit_id", p.unitId},
                   {"attempt", p.attempt},
                   {"last_error", p.lastError.empty() ? json() : json(p.lastError)},
                   {"parts_shown", p.partsShown},
                   {"buttons_held", p.buttonsHeld}});
  return out;
}

// Chooses the state function by format. The placement id matters only for native, where it selects
// the presenters and the fallback unit.
NetState StateOf(const PlacementInfo& p, const std::string& name) {
  switch (p.format) {
    case ads::Format::Interstitial: return InterstitialState(name);
    case ads::Format::RewardedVideo: return VideoState(name);
    case ads::Format::Banner: return BannerState(name);
    case ads::Format::Native: return NativeState(name, p.mp_id);
  }
  return {};
}

// The ledger format a network's rows of a placement count.
ads::Format RowFormat(const PlacementInfo& p, const std::string& name) {
  // AdMob fills a native slot with a banner, so its traffic is looked up as banner. Under the
  // native format the counts of this row would stay at zero.
  if (p.format == ads::Format::Native && name == "admob") return ads::Format::Banner;
  return p.format;
}

// The configured order of one placement as plain names. The sort is stable, so names with equal
// positions keep the sequence of the configuration: (1, fb), (0, admob), (1, unityad) gives admob,
// fb, unityad. Duplicates are kept.
std::vector<std::string> OrderOf(int mp_id) {
  std::vector<std::pair<int, std::string>> entries;
  for (const ADNetwork& e : QuorvaneAds::ni.idnetowrk.adnetwork)
    if (e.mp_id == mp_id) entries.emplace_back(e.netowrk_adorder, e.network_adname);
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [pos, name] : entries) out.push_back(name);
  return out;
}

// Whether a name in a configured order counts as known for this format; Snapshot lists the others
// under unknown_names. This is a separate list from NetworksOf: "unity" in a banner order is
// reported as unknown, although the banner page has a unity row.
bool Known(const PlacementInfo& p, const std::string& name) {
  if (p.format == ads::Format::Banner) return name == "admob" || name == "fb";
  if (p.format == ads::Format::Native) return name == "admob" || name == "fb";
  return name == "admob" || name == "fb" || name == "unityad";
}

// The three round-robin switches cover interstitials 0 to 2, the banner and the video. Splash, 8,
// is always "list", and the native placements 5 to 7 fall through to the last return. Cursor and
// ModeText compare these exact words, so a change here must be made there too.
std::string ModeOf(const PlacementInfo& p) {
  switch (p.mp_id) {
    case 0: case 1: case 2: return QuorvaneAds::Ad_RoundRobin ? "round-robin" : "list";
    case 3: return QuorvaneAds::BannerAd_RoundRobin ? "round-robin" : "list";
    case 4: return QuorvaneAds::VideoAd_RoundRobin ? "round-robin" : "list";
    case 8: return "list";
  }
  return "first in order";
}

// Explains the mode in words. The text is fixed and is not read from the manager, so it has to be
// updated by hand when the walk itself changes.
std::string ModeText(const PlacementInfo& p, const std::string& mode) {
  switch (p.mp_id) {
    case 0: case 1: case 2:
      return mode == "list" ? "the order from position 0, up to three passes, then the house ads"
                            : "the shared six-slot cycle; after 12 attempts without an ad, the house ads";
    case 8: return "the order from position 0, up to three passes; no house ad";
    case 3: return mode == "list" ? "the order once from position 0" : "AdMob and Audience Network in banner steps";
    case 4: return mode == "list" ? "the order once from position 0" : "fixed priority: fb, then unityad, then admob";
  }
  return "the first network of the order is asked first";
}

// Where the next walk of the placement starts. The keys depend on the mode, so a reader must check
// which are present; without a manager the whole value is null.
json Cursor(const PlacementInfo& p, const std::string& mode) {
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  if (!m) return nullptr;
  json c;
  if (p.mp_id <= 2 && mode == "round-robin") {
    // A total of zero would make the remainder below divide by zero, so the cycle is at least 1.
    const int cycle = m->total_AdNetwork > 0 ? m->total_AdNetwork : 1;
    // The counter may run past the cycle: with count_Network 8 and a cycle of 6 the position is 2.
    int position = m->count_Network % cycle;
    std::string next = AdsMainManagerController::CycleNetwork(p.mp_id, position);
    c = {{"count_Network", m->count_Network}, {"position", position}, {"cycle", cycle},
         {"next", next.empty() ? json() : json(next)}, {"max_attempt", m->max_attempt},
         {"total_attempt", m->total_attempt}};
    // Lists the whole cycle from slot 0, so "position" can be used as an index into it. A slot
    // without a network is null and is kept, which holds the indexes in place.
    json slots = json::array();
    for (int i = 0; i < cycle; ++i) {
      std::string n = AdsMainManagerController::CycleNetwork(p.mp_id, i);
      slots.push_back(n.empty() ? json() : json(n));
    }
    c["slots"] = slots;
  } else if (p.mp_id <= 2 || p.mp_id == 8) {
    // Fixed values that describe the list walk, in step with the "up to three passes" of ModeText;
    // no counter is involved.
    c = {{"walks_from", 0}, {"passes", 3}};
  } else if (p.mp_id == 3 && mode == "round-robin") {
    c = {{"ban_attempt", m->ban_attempt}};
  } else {
    c = {{"walks_from", 0}};
  }
  return c;
}

// One network's line for one placement. It joins the live state with three sets of counts: this
// placement's, the network's over all placements, and the tests of this placement. All three use
// the ledger's name and format, not the order name.
json Row(const PlacementInfo& p, const std::string& name, const std::vector<std::string>& order, const Buckets& b) {
  NetState s = StateOf(p, name);
  std::string net = LedgerNetwork(name);
  const char* format = ads::FormatName(RowFormat(p, name));
  LedgerCounts here = Get(b.byPlacement, std::make_tuple(std::string(p.ledgerName), net, std::string(format)));
  LedgerCounts all = Get(b.byNetwork, std::make_pair(net, std::string(format)));
  LedgerCounts tests = Get(b.tests, std::make_tuple(std::string(p.ledgerName), net, std::string(format)));
  // The position is the index in the sorted order, not the configured number: configured positions
  // 0 and 5 become 0 and 1. It is -1 for a network that is not in the order, which still gets its
  // row.
  auto pos = std::find(order.begin(), order.end(), name);
  // last_error and last_fill_latency come from the network's total, so they may stem from another
  // placement; the placement's own are inside "ledger".
  json j = {{"network", name},
            {"ledger_network", net},
            {"format", format},
            {"position", pos == order.end() ? -1 : int(pos - order.begin())},
            {"unit_id", s.unitId},
            {"initialised", Maybe(s.known, s.initialised)},
            {"loading", Maybe(s.known, s.loading)},
            {"ready", Maybe(s.known, s.ready)},
            {"showing", Maybe(s.known, s.showing)},
            {"last_error", all.lastError.empty() ? json() : json(all.lastError)},
            {"last_fill_latency", all.lastLatency < 0 ? json() : json(all.lastLatency)},
            {"ledger", here.ToJson()},
            {"network_ledger", all.ToJson()},
            {"test_ledger", tests.ToJson()}};
  return j;
}

// The manager's raw counters, for comparison with what Cursor derives from them. Null, and not
// zeros, when there is no manager.
json Counters() {
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  if (!m) return nullptr;
  return {{"count_Network", m->count_Network},     {"total_AdNetwork", m->total_AdNetwork},
          {"max_attempt", m->max_attempt},         {"total_attempt", m->total_attempt},
          {"lastattempt", m->lastattempt},         {"countlastattempt", m->countlastattempt},
          {"lasttotalattempt", m->lasttotalattempt}, {"ban_attempt", m->ban_attempt},
          {"is_admobbaner", m->is_admobbaner},     {"is_facebookbaner", m->is_facebookbaner},
          {"is_unitybanner", m->is_unitybanner},   {"is_nativebanercheck", m->is_nativebanercheck},
          {"full_screen_ad_up", m->FullScreenAdUp()}};
}

// Describes one AdMob banner kind. The loaded flag is passed in because the view does not supply
// it here: each kind has its own flag in the manager.
json BannerKind(const char* kind, const std::shared_ptr<admob::BannerView>& view, const AdText& configured,
                bool loadedFlag, const Buckets& b) {
  std::string unit = view ? view->unitId() : configured.value_or("");
  // Counted by unit, since network and format are the same for all AdMob kinds. Two kinds set to
  // the same unit id therefore show the same counts.
  LedgerCounts c = Get(b.byUnit, std::make_tuple(std::string("admob"), std::string("banner"), unit));
  return {{"kind", kind},
          {"network", "admob"},
          {"unit_id", unit},
          {"loading", view && view->loading()},
          {"loaded", loadedFlag},
          {"showing", view && view->visible()},
          {"ledger", c.ToJson()}};
}

json BannerKinds(const Buckets& b) {
  AdsManagerMainMenu* am = AdsManagerMainMenu::instance.get();
  json out = json::array();
  out.push_back(BannerKind("normal", AdsManagerMainMenu::nml_bannerView, AdIDs::AdmobNormalBannerID,
                           am && am->checknormalbanner, b));
  out.push_back(BannerKind("smart", AdsManagerMainMenu::bannerView, AdIDs::AdmobBannerID, am && am->checksmartbanner, b));
  json big = BannerKind("big", AdsManagerMainMenu::big_bannerView, AdIDs::AdmobBigBannerID, am && am->checkbigbanner, b);
  // What was asked for, next to what the view reports as visible; a request made before the banner
  // has loaded shows up as a difference between the two.
  big["asked_to_show"] = AdsManagerMainMenu::IsBigBannerShowing;
  out.push_back(big);
  AdsFB_BannerController* fb = AdsFB_BannerController::instance.get();
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  std::string fbUnit = fb && fb->adView ? fb->adView->placementId() : AdIDs::FBBannerID.value_or("");
  out.push_back({{"kind", "height 50"},
                 {"network", "fb"},
                 {"unit_id", fbUnit},
                 {"loading", fb && fb->adView && fb->adView->loading()},
                 {"loaded", m && m->is_facebookbaner},
                 {"showing", fb && fb->is_fb_bannershow},
                 {"ledger", Get(b.byUnit, std::make_tuple(std::string("fan"), std::string("banner"), fbUnit)).ToJson()}});
  // Unity's counts are taken by network and format, not by unit as for the rows above. Loading is
  // a constant false, as in BannerState.
  out.push_back({{"kind", "320x50"},
                 {"network", "unity"},
                 {"unit_id", "banner"},
                 {"loading", false},
                 {"loaded", unityads::Banners::isLoaded()},
                 {"showing", unityads::Banners::isShowing()},
                 {"ledger", Get(b.byNetwork, std::make_pair(std::string("unityads"), std::string("banner"))).ToJson()}});
  return out;
}

// A question to a house-ad component; null when the component is not there.
template <class F>
json Ask(F&& fn) {
  // An exception is taken as "cannot answer" and becomes null, so a missing component does not
  // stop the whole snapshot. Exceptions not derived from std::exception still pass through.
  try {
    return json(bool(fn()));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Keeps three cases apart: no list gives null, an empty list gives [], and an unset entry gives a
// null in its place. Names and links thus keep matching indexes.
json TextList(const AdTextList& list) {
  if (!list) return nullptr;
  json out = json::array();
  for (const AdText& t : *list) out.push_back(t ? json(*t) : json());
  return out;
}

// State of the house ads. Snapshot calls this once for its own "house_ads" and once more through
// Config. The keys gif_handler, picture_saver and rotation are added only when their object
// exists.
json HouseAds() {
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  // Unset packages are skipped, unlike in TextList, so an index here need not match the index in
  // the configured array.
  json packages = json::array();
  for (const AdText& t : QuorvaneAds::arrpackages)
    if (t) packages.push_back(*t);
  json j = {{"back_fill_enabled", QuorvaneAds::isBackFilledEnabled},
            {"gif_list", QuorvaneAds::arlistgif},
            {"full_screen_list", QuorvaneAds::arlistfullinster},
            {"gifs_decoded", Ask([] { return mediation::HouseAdComponents::Current().gifsAvailable(); })},
            {"full_screen_ready", Ask([] { return mediation::HouseAdComponents::Current().fullScreenFirstAvailable(); })},
            {"android_packages", QuorvaneAds::arlist},
            {"packages", packages},
            {"cross_promo_packages", QuorvaneAds::CrossPromoPackages ? json(*QuorvaneAds::CrossPromoPackages) : json()},
            {"native_popup",
             {{"switch", QuorvaneAds::AD_NativePopupFlag},
              {"count", AdIDs::NativePopupCount},
              {"names", TextList(QuorvaneAds::NativeGameNamePopupList)},
              {"links", TextList(QuorvaneAds::NativeGameLinkPopupList)},
              {"chosen_name", AdIDs::NativeGameName ? json(*AdIDs::NativeGameName) : json()},
              {"chosen_url", AdIDs::NativeURL ? json(*AdIDs::NativeURL) : json()}}},
            {"local_native_popup",
             {{"switch", QuorvaneAds::NativeLocalFlag},
              {"count", AdIDs::LocalNativePopupCount},
              {"names", TextList(QuorvaneAds::LocalNativeGameNamePopupList)},
              {"links", TextList(QuorvaneAds::LocalNativeGameLinkPopupList)},
              {"chosen_name", AdIDs::LocalNativeGameName ? json(*AdIDs::LocalNativeGameName) : json()},
              {"chosen_url", AdIDs::LocalNativeURL ? json(*AdIDs::LocalNativeURL) : json()}}}};
  if (MyGifHandler* g = MyGifHandler::instance.get()) {
    // Empty slots of the handler are left out, and the frame count is the number of decoded frames
    // held in the entry.
    json loaded = json::array();
    for (const auto& gif : g->Gifs.allGifs)
      if (gif) loaded.push_back({{"name", gif->Name}, {"frames", gif->MyGif.size()}, {"width", gif->Width}, {"height", gif->Height}});
    j["gif_handler"] = {{"loaded", loaded},
                        {"downloading", g->IsLoadingAnyFromOuterSpace},
                        {"reading_cache", g->IsLoadingAnyFromPersistance},
                        {"loader_running", g->loaderRunning()}};
  }
  if (FuLLInster_ImageSaver* f = FuLLInster_ImageSaver::instance.get()) {
    j["picture_saver"] = {{"first_available", f->is_firstAvailable()},
                          {"first_pending", f->firstPending()},
                          {"all_done", f->is_iterationdone()},
                          {"next", f->iterateicon}};
  }
  if (m) {
    // The two house ads take turns: lastattempt 1 means the full-screen picture is next, and any
    // other value means the GIF.
    j["rotation"] = {{"lastattempt", m->lastattempt},
                     {"next", m->lastattempt == 1 ? "full-screen picture" : "GIF"},
                     {"countlastattempt", m->countlastattempt},
                     {"lasttotalattempt", m->lasttotalattempt}};
  }
  return j;
}

// The recorded decisions in the order of the log. The log gives a copy of the counters before and
// after each walk, so these need not equal the manager's present ones.
json Decisions() {
  json out = json::array();
  for (const mediation::Decision& d : mediation::DecisionLog::Recent()) {
    json steps = json::array();
    for (const mediation::DecisionStep& s : d.steps)
      steps.push_back({{"who", s.who}, {"outcome", s.outcome}, {"position", s.position}, {"pass", s.pass}});
    // One function for both sets, so "before" and "after" have the same keys and can be compared
    // one by one.
    auto counters = [](const mediation::WalkCounters& c) {
      return json{{"count_Network", c.count_Network}, {"max_attempt", c.max_attempt}, {"lastattempt", c.lastattempt},
                  {"countlastattempt", c.countlastattempt}, {"ban_attempt", c.ban_attempt}};
    };
    out.push_back({{"seq", d.seq},
                   {"frame", d.frame},
                   {"real_time", d.realTime},
                   {"placement", d.placement},
                   {"mp_id", d.mp_id},
                   {"mode", d.mode},
                   {"steps", steps},
                   {"result", d.result},
                   {"before", counters(d.before)},
                   {"after", counters(d.after)},
                   {"text", d.Text()}});
  }
  return out;
}

// Switches of the documents: the attribute, the model field and its value.
struct SwitchInfo {
  const char* attribute;
  const char* field;
  const bool* value;
};

// The table holds pointers to the static fields and is built once, while the values are read
// through the pointers at each snapshot. The attribute must be spelled as ConfigRecord stores it,
// otherwise Source finds nothing; the field name is for display and often differs from it.
const std::vector<SwitchInfo>& Switches() {
  static const std::vector<SwitchInfo> list = {
      {"AD_RoundRobin", "Ad_RoundRobin", &QuorvaneAds::Ad_RoundRobin},
      {"AD_BannerRoundRobin", "BannerAd_RoundRobin", &QuorvaneAds::BannerAd_RoundRobin},
      {"AD_VideoRoundRobin", "VideoAd_RoundRobin", &QuorvaneAds::VideoAd_RoundRobin},
      {"ADMobFill", "AdmobFill", &QuorvaneAds::AdmobFill},
      {"BackFillEnabled", "isBackFilledEnabled", &QuorvaneAds::isBackFilledEnabled},
      {"DisableStartApp", "AD_DisableStartApp", &QuorvaneAds::AD_DisableStartApp},
      {"AD_NativePopup", "AD_NativePopupFlag", &QuorvaneAds::AD_NativePopupFlag},
      {"LocalNativePopup", "NativeLocalFlag", &QuorvaneAds::NativeLocalFlag},
      {"AD_FullScreenHome", "AD_FullScreenHomeFlag", &QuorvaneAds::AD_FullScreenHomeFlag},
      {"AD_DailyReward", "AD_DailyRewardFlag", &QuorvaneAds::AD_DailyRewardFlag},
      {"AD_WelComeReward", "AD_WellcomeRewardFlag", &QuorvaneAds::AD_WellcomeRewardFlag},
      {"RatePanelMainD", "RatePanelMainD", &QuorvaneAds::RatePanelMainD},
      {"OverrideFlag", "OverrideFlag", &QuorvaneAds::OverrideFlag},
      {"AD_BigBanner", "AdmobBigBanner", &QuorvaneAds::AdmobBigBanner},
      {"AD_BigBannerSplash", "AdmobBigBannerSplash", &QuorvaneAds::AdmobBigBannerSplash},
      {"AD_BigBannerLoading", "AdmobBigBannerLoading", &QuorvaneAds::AdmobBigBannerLoading},
      {"AD_BigBannerPanel", "AdmobBigBannerPanel", &QuorvaneAds::AdmobBigBannerPanel},
      {"FBLoadingFill", "FBloadingFill", &QuorvaneAds::FBloadingFill},
      {"FBPanelFill", "FBpanelFill", &QuorvaneAds::FBpanelFill},
      {"FBSplashFill", "FBSplashFill", &QuorvaneAds::FBSplashFill},
      {"FBLevelFill", "FBLevelFill", &QuorvaneAds::FBLevelFill},
      {"FBPauseFill", "FBPauseFill", &QuorvaneAds::FBPauseFill},
      {"FBSucessFill", "FBSucessFill", &QuorvaneAds::FBSucessFill},
      {"FBFailFill", "FBFailFill", &QuorvaneAds::FBFailFill},
      {"FBExitFill", "FBExitFill", &QuorvaneAds::FBExitFill},
      {"FBClickFill", "FBClickFill", &QuorvaneAds::FBClickFill},
      {"FBClickLoadingFill", "FBClickLoadingFill", &QuorvaneAds::FBClickLoadingFill},
      {"FBClickPanelFill", "FBClickPanelFill", &QuorvaneAds::FBClickPanelFill},
      {"FBDelayFill", "FBDelayFill", &QuorvaneAds::FBDelayFill},
      {"FBDelayLoadingFill", "FBDelayLoadingFill", &QuorvaneAds::FBDelayLoadingFill},
      {"FBDelayPanelFill", "FBDelayPanelFill", &QuorvaneAds::FBDelayPanelFill},
      {"FB_BtnInterActableFill", "FBBtnInteractableFill", &QuorvaneAds::FBBtnInteractableFill},
  };
  return list;
}

// The configuration as it was read and as it stands now: the documents, the switches, every
// recorded attribute, the ids and the house ads.
json Config() {
  json docs = json::array();
  for (const adsdk::DocumentRead& d : adsdk::ConfigRecord::Documents())
    docs.push_back({{"document", adsdk::DocumentName(d.kind)},
                    {"parsed", d.parsed},
                    {"stage", d.stage.empty() ? json() : json(d.stage)},
                    {"error", d.error.empty() ? json() : json(d.error)},
                    {"records", d.records},
                    {"frame", d.frame},
                    {"real_time", d.realTime}});
  json switches = json::array();
  // "value" is what the field holds now and "from" is the recorded read of its attribute. With
  // "from" null the field was not set by a recorded read.
  for (const SwitchInfo& s : Switches())
    switches.push_back({{"attribute", s.attribute}, {"field", s.field}, {"value", *s.value}, {"from", Source(s.attribute)}});
  json values = json::array();
  // Covers all recorded attributes, including those without a row in Switches.
  for (const auto& [name, a] : adsdk::ConfigRecord::Attributes()) {
    json v = {{"attribute", name}, {"value", a.value}, {"document", adsdk::DocumentName(a.kind)},
              {"how", adsdk::ValueFromName(a.from)}};
    if (!a.base.empty()) v["base"] = a.base;
    values.push_back(v);
  }
  json ids = json::object();
// Makes one entry per field, with the field's name turned into text as its key and null when it is
// unset. The list of fields is the macro used below, so a field added there appears here without
// further work.
#define PARKADE_INSPECT_ID(name) ids[#name] = AdIDs::name ? json(*AdIDs::name) : json();
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_INSPECT_ID)
#undef PARKADE_INSPECT_ID
  ids["AdDelayValue"] = AdIDs::AdDelayValue ? json(*AdIDs::AdDelayValue) : json();
  return {{"next_document", adsdk::DocumentName(Quorvanelocal::xmltype)},
          {"fetch_outcome", QuorvaneAds::isadIDS_loadcounter},
          {"account_address", QuorvaneAds::AUR},
          {"global_address", QuorvaneAds::UR},
          {"documents", docs},
          {"errors", adsdk::ConfigRecord::Errors()},
          {"switches", switches},
          {"values", values},
          {"ids", ids},
          {"house_ads", HouseAds()}};
}

// The names checked for each of the three services, and the warnings with their problems. A new
// service has to be added to this list to be seen.
json Analytics() {
  json checked = json::object();
  for (analytics::Service s : {analytics::Service::Firebase, analytics::Service::Facebook, analytics::Service::Flurry})
    checked[analytics::ServiceName(s)] = analytics::EventNameRules::CheckedNames(s);
  json warnings = json::array();
  for (const auto& w : analytics::EventNameRules::Warnings())
    warnings.push_back({{"service", analytics::ServiceName(w.service)}, {"name", w.name}, {"problems", w.problems}});
  return {{"checked_names", checked}, {"warnings", warnings}};
}

// "current" is null when there is no current test run; the finished picture comes from "history",
// which keeps the order it is given in.
json Tests() {
  json history = json::array();
  for (const TestRun& r : SingleNetworkTest::History()) history.push_back(r.ToJson());
  const TestRun* cur = SingleNetworkTest::Current();
  return {{"current", cur ? cur->ToJson() : json()}, {"history", history}};
}

}  // namespace

// The table on which the whole snapshot is based: name, placement id, format and ledger name. The
// rows are not in the order of the ids (splash, 8, stands fourth), so search by mp_id and do not
// use it as an index. A new id also needs its cases in ModeOf, ModeText and Cursor.
const std::vector<PlacementInfo>& Placements() {
  static const std::vector<PlacementInfo> list = {
      {"SELECTION", 0, ads::Format::Interstitial, "SELECTION"},
      {"GP", 1, ads::Format::Interstitial, "GP"},
      {"EXIT", 2, ads::Format::Interstitial, "EXIT"},
      {"splash", 8, ads::Format::Interstitial, "splash"},
      {"banner", 3, ads::Format::Banner, "banner"},
      {"rewarded video", 4, ads::Format::RewardedVideo, "rewarded video"},
      {"native Loading", 5, ads::Format::Native, "native Loading"},
      {"native Splash", 6, ads::Format::Native, "native Splash"},
      {"native Panal", 7, ads::Format::Native, "native Panal"},
  };
  return list;
}

// The comparison is exact, including case and spaces, and gives null when nothing matches. The
// pointer leads into the static table, so it stays valid and must not be deleted.
const PlacementInfo* FindPlacement(const std::string& name) {
  for (const PlacementInfo& p : Placements())
    if (name == p.name) return &p;
  return nullptr;
}

// The rows a placement gets, whether or not its order names them. The names must be ones that the
// state function of the format has a branch for; otherwise the row has null flags.
std::vector<std::string> NetworksOf(const PlacementInfo& p) {
  switch (p.format) {
    case ads::Format::Banner: return {"admob", "fb", "unity"};
    case ads::Format::Native: return {"fb", "admob"};
    default: return {"admob", "fb", "unityad"};
  }
}

// From the order name to the ledger's name. Both Unity spellings lead to one name, because the
// ledger separates them by format. An unknown name gives an empty text.
std::string LedgerNetwork(const std::string& orderName) {
  if (orderName == "admob") return "admob";
  if (orderName == "fb") return "fan";
  if (orderName == "unityad" || orderName == "unity") return "unityads";
  return "";
}

// Values that do not exist yet become null rather than zero. The fill rate needs at least one
// request, and the casts keep the fraction: 3 fills of 4 requests give 0.75, where whole numbers
// would give 0.
json LedgerCounts::ToJson() const {
  json j = {{"requests", requests}, {"fills", fills},   {"fails", fails},   {"show_fails", showFails},
            {"impressions", impressions}, {"clicks", clicks}, {"closes", closes}, {"rewards", rewards}};
  j["fill_rate"] = requests > 0 ? json(double(fills) / double(requests)) : json();
  j["last_error"] = lastError.empty() ? json() : json(lastError);
  j["last_fill_latency"] = lastLatency < 0 ? json() : json(lastLatency);
  return j;
}

// Builds the complete document anew at each call. The ledger is counted once, at the start, and
// the same counts go to the rows, the banner kinds and the totals, so these agree with each other.
json Snapshot() {
  const Buckets b = CountLedger();
  json placements = json::array();
  const auto decisions = mediation::DecisionLog::Recent();
  for (const PlacementInfo& p : Placements()) {
    const std::vector<std::string> order = OrderOf(p.mp_id);
    std::string text;
    json unknown = json::array();
    // Joins the order with commas, such as "admob,fb", and collects the unknown names along the
    // way. An unknown name stays in the text and in "order".
    for (size_t i = 0; i < order.size(); ++i) {
      text += (i ? "," : "") + order[i];
      if (!Known(p, order[i])) unknown.push_back(order[i]);
    }
    const std::string mode = ModeOf(p);
    json rows = json::array();
    for (const std::string& n : NetworksOf(p)) rows.push_back(Row(p, n, order, b));
    json last;
    // Searches from the end of the log and stops at the first match, which gives the latest
    // recorded decision for this placement. When there is none, the value stays null.
    for (auto it = decisions.rbegin(); it != decisions.rend(); ++it)
      if (it->mp_id == p.mp_id) {
        last = it->Text();
        break;
      }
    placements.push_back({{"name", p.name},
                          {"mp_id", p.mp_id},
                          {"format", ads::FormatName(p.format)},
                          {"mode", mode},
                          {"walk", ModeText(p, mode)},
                          {"order_attribute", QuorvaneAds::orderAttribute(p.mp_id)},
                          {"order", order},
                          {"order_text", text},
                          {"order_from", Source(QuorvaneAds::orderAttribute(p.mp_id))},
                          {"unknown_names", unknown},
                          {"cursor", Cursor(p, mode)},
                          {"networks", rows},
                          {"last_decision", last}});
    // Has to follow the push_back directly, since back() refers to the placement just added. Other
    // formats have no "presenters" key.
    if (p.format == ads::Format::Native) placements.back()["presenters"] = Presenters(p.mp_id);
  }
  json totals = json::array();
  // These totals come from byNetwork and so leave out tests, whose number of lines is given
  // separately as test_lines.
  for (const auto& [key, c] : b.byNetwork) {
    json t = c.ToJson();
    t["network"] = key.first;
    t["format"] = key.second;
    totals.push_back(t);
  }
  json onScreen = json::array();
  for (const ads::ScreenItem& item : ads::Simulation::OnScreen()) {
    // The AdChoices mark is an item of its own on the screen but not an ad, so it would show up as
    // an extra entry.
    if (item.kind == ads::ScreenItem::Kind::AdChoices) continue;
    onScreen.push_back({{"network", ads::NetworkName(item.network)},
                        {"format", ads::FormatName(item.format)},
                        {"unit_id", item.unitId},
                        {"ad_placement", item.context.placement},
                        {"test", item.context.test}});
  }
  return {{"frame", eng::Time::frameCount()},
          {"real_time", eng::Time::realtimeSinceStartup()},
          {"game_time", eng::Time::time()},
          {"manager", AdsMainManagerController::instance ? json("present") : json("absent")},
          {"counters", Counters()},
          {"placements", placements},
          {"banner_kinds", BannerKinds(b)},
          {"house_ads", HouseAds()},
          {"decisions", Decisions()},
          {"decisions_total", mediation::DecisionLog::Total()},
          {"tests", Tests()},
          {"config", Config()},
          {"analytics", Analytics()},
          {"ledger", {{"lines", b.lines}, {"test_lines", b.testLines}, {"totals", totals}}},
          {"on_screen", onScreen}};
}

// Writes a fresh snapshot over the file at the path and says whether it worked. It does not create
// missing folders; opening the file then fails and the answer is false.
bool WriteSnapshot(const std::string& path) {
  // With the replace handler, bytes that are not valid UTF-8, for example in a network's error
  // text, become a replacement character. The default handler would throw and no file would be
  // written.
  std::string text = Snapshot().dump(2, ' ', false, json::error_handler_t::replace);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text << "\n";
  // This one test covers both a file that could not be opened and a write that failed, since
  // either leaves the stream in a failed state.
  if (!out) {
    eng::Log::Warning("Ad inspector: cannot write " + path);
    return false;
  }
  eng::Log::Info("Ad inspector: state written to " + path);
  return true;
}

}  // namespace inspector
