// The simulated Unity Ads service: placement readiness, shows and the banner.
#include "platform/ads/unityads.h"

#include <map>

#include "platform/ads/ledger.h"
#include "platform/engine/log.h"

namespace unityads {

using ads::Format;
using ads::Ledger;
using ads::Network;
using ads::Simulation;
namespace ev = ads::ev;

namespace {

// Runs a readiness cycle per placement on posted callbacks and turns a ready placement into a
// full-screen ad or a banner item. Initialize starts an attempt for the policy's placements; one
// that fills sets the ready flag, one that does not schedules the next. A full-screen show uses
// the flag up and closing the ad starts a new attempt, while a banner show leaves it set. One
// shared state object holds it all, and its run and gen counters let posted callbacks see that
// they are out of date.
constexpr Network kNet = Network::UnityAds;

struct PlacementState {
  bool ready = false;
  uint64_t gen = 0;
};

struct ServiceState {
  bool initialized = false;
  bool unsupportedLogged = false;
  std::string gameId;
  bool testMode = false;
  std::map<std::string, PlacementState> placements;
  BannerPosition position = BannerPosition::BottomCenter;
  bool bannerLoaded = false;
  bool bannerShowing = false;
  uint64_t bannerItem = 0;
  uint64_t bannerGen = 0;
  std::string bannerPlacement;
  BannerOptions bannerOptions;
  uint64_t run = 0;  // bumped by a reset: older callbacks are void
};

// The object is created once and never deleted, so the reset hook may keep its pointer. A reset
// assigns over it in place, which keeps references from U() valid, and carries run over plus one:
// a callback that captured 3 then compares it with 4.
ServiceState& U() {
  static ServiceState* s = [] {
    auto* st = new ServiceState();
    Simulation::OnReset([st] {
      uint64_t run = st->run + 1;
      *st = ServiceState();
      st->run = run;
    });
    return st;
  }();
  return *s;
}

// The name banner is matched before the policy is asked; a placement the policy does not know
// counts as an interstitial.
Format FormatOf(const std::string& placement) {
  if (placement == "banner") return Format::Banner;
  const ads::PlacementPolicy* p = Simulation::policy().placement(placement);
  return p && p->rewarded ? Format::RewardedVideo : Format::Interstitial;
}

// One attempt of the service to make a placement ready. The service does
// this on its own, for no placement of the app and for no test.
void Attempt(const std::string& name, double delay) {
  Ledger::Scope context({});
  auto& u = U();
  PlacementState& ps = u.placements[name];
  ps.ready = false;
  // Voids an earlier attempt that is still waiting: if that one carries 1 and this makes gen 2,
  // the first callback returns at the gen check.
  uint64_t gen = ++ps.gen;
  uint64_t run = u.run;
  Format f = FormatOf(name);
  Ledger::Record(kNet, f, u.gameId, ev::kLoadRequest, name);
  Simulation::Post(delay, [name, gen, run, f] {
    auto& u = U();
    if (u.run != run) return;
    PlacementState& ps = u.placements[name];
    if (ps.gen != gen) return;
    const ads::PlacementPolicy* p = Simulation::policy().placement(name);
    if (!p) return;
    if (Simulation::Chance(kNet, p->fill)) {
      ps.ready = true;
      Ledger::Record(kNet, f, u.gameId, ev::kFill, name);
    } else {
      Ledger::Record(kNet, f, u.gameId, ev::kFail, name, {{"error", "No fill for placement " + name}});
      // Posts the next try, spaced by retryAfter, so the chain goes on until one fills, the policy
      // no longer has the placement, or a reset or newer gen voids it.
      Attempt(name, Simulation::Draw(kNet, p->retryAfter));
    }
  });
}

ads::Anchor AnchorOf(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft: return ads::Anchor::TopLeft;
    case BannerPosition::TopCenter: return ads::Anchor::Top;
    case BannerPosition::TopRight: return ads::Anchor::TopRight;
    case BannerPosition::BottomLeft: return ads::Anchor::BottomLeft;
    case BannerPosition::BottomCenter: return ads::Anchor::Bottom;
    case BannerPosition::BottomRight: return ads::Anchor::BottomRight;
    case BannerPosition::Center: return ads::Anchor::Center;
  }
  return ads::Anchor::Bottom;
}

}  // namespace

// ---- monetization ----

bool PlacementContent::ready() const { return Monetization::IsReady(placementId_); }

bool Monetization::IsSupported() { return Simulation::policy().networks[int(kNet)].supported; }

void Monetization::Initialize(const std::string& gameId, bool testMode) {
  Simulation::Attach();
  auto& u = U();
  if (u.initialized) return;
  if (!IsSupported()) {
    // The service does not run on this device, whichever interface asks.
    if (!u.unsupportedLogged) eng::Log::Info("Unity Ads: not supported on this device; not initialised");
    // Keeps this to one log line per run; initialized stays false, so a later call asks the policy
    // again.
    u.unsupportedLogged = true;
    return;
  }
  u.initialized = true;
  u.gameId = gameId;
  u.testMode = testMode;
  const auto& placements = Simulation::policy().networks[int(kNet)].placements;
  for (auto& [name, p] : placements) {
    // With an empty id the request and its failure are only written to the ledger. No attempt
    // starts, so these placements get no map entry here and IsReady stays false, although
    // initialized is true.
    if (gameId.empty() && Simulation::policy().emptyUnitFails) {
      Format f = FormatOf(name);
      Ledger::Record(kNet, f, gameId, ev::kLoadRequest, name);
      Ledger::Record(kNet, f, gameId, ev::kFail, name, {{"error", "Invalid game id"}});
      continue;
    }
    Attempt(name, Simulation::Draw(kNet, p.readyAfter));
  }
}

bool Monetization::isInitialized() { return U().initialized; }
const std::string& Monetization::gameId() { return U().gameId; }

bool Monetization::IsReady(const std::string& placementId) {
  auto& u = U();
  if (!u.initialized) return false;
  auto it = u.placements.find(placementId);
  return it != u.placements.end() && it->second.ready;
}

std::shared_ptr<PlacementContent> Monetization::GetPlacementContent(const std::string& placementId) {
  // The banner is kept out even when ready, so a full-screen Show for it ends as Failed.
  if (IsReady(placementId) && placementId != "banner") {
    const ads::PlacementPolicy* p = Simulation::policy().placement(placementId);
    return std::shared_ptr<PlacementContent>(new ShowAdContent(placementId, p && p->rewarded));
  }
  return std::shared_ptr<PlacementContent>(new PlacementContent(placementId));
}

void Monetization::Show(const std::string& placementId, ShowOptions options) {
  auto content = GetPlacementContent(placementId);
  // The cast succeeds only for content of a ready placement; otherwise Failed is posted, so the
  // caller's function does not run inside this call.
  if (auto* ad = dynamic_cast<ShowAdContent*>(content.get())) {
    ad->Show(std::move(options));
    return;
  }
  if (options.finished) {
    auto fn = options.finished;
    Simulation::Post(0, [fn] { fn(ShowResult::Failed); });
  }
}

void ShowAdContent::Show(ShowOptions options) {
  auto& u = U();
  // Content can be held after it was handed out, so readiness is tested again here.
  if (!Monetization::IsReady(placementId_)) {
    if (options.finished) {
      auto fn = options.finished;
      Simulation::Post(0, [fn] { fn(ShowResult::Failed); });
    }
    return;
  }
  std::string name = placementId_;
  PlacementState& ps = u.placements[name];
  // Spent before the ad is presented, so a second Show of the same placement takes the Failed path
  // above.
  ps.ready = false;
  ++ps.gen;
  const ads::PlacementPolicy* p = Simulation::policy().placement(name);
  uint64_t run = u.run;
  // Shared by the finished and closed callbacks below, which can outlive this call.
  auto watched = std::make_shared<bool>(false);
  ads::FullScreenRequest req;
  req.network = kNet;
  req.format = FormatOf(name);
  req.unitId = u.gameId;
  req.placement = name;
  req.video = true;
  req.skippable = p ? p->skippable : true;
  req.rewarded = rewarded_;
  req.mayFailToShow = true;
  auto started = options.started;
  auto finished = options.finished;
  req.opened = [started] {
    if (started) started();
  };
  req.finished = [watched] { *watched = true; };
  req.closed = [finished, watched, name, run](ads::CloseReason r) {
    // A fully watched ad counts as Finished whatever the close reason; without that, the reason
    // Failed gives Failed and the others give Skipped.
    ShowResult result = *watched ? ShowResult::Finished
                                 : (r == ads::CloseReason::Failed ? ShowResult::Failed : ShowResult::Skipped);
    // A reset in between stops the new attempt, but the caller still gets the result.
    if (U().run == run) {
      if (const ads::PlacementPolicy* p = Simulation::policy().placement(name))
        Attempt(name, Simulation::Draw(kNet, p->reReadyAfter));
    }
    if (finished) finished(result);
  };
  req.failedToShow = [finished](const std::string&) {
    if (finished) finished(ShowResult::Failed);
  };
  // Restoring ready loses no attempt to the raised gen, because none was pending while the
  // placement was ready. The reference ps survives insertions, as std::map does not move its
  // elements.
  if (!Simulation::PresentFullScreen(std::move(req))) ps.ready = true;  // refused: still ready
}

// ---- banner ----

void Banners::Initialize(const std::string& gameId, bool testMode) { Monetization::Initialize(gameId, testMode); }

bool Banners::IsReady(const std::string& placementId) { return Monetization::IsReady(placementId); }

void Banners::SetPosition(BannerPosition p) {
  auto& u = U();
  // Stored even with no banner up, because Show reads it for the anchor.
  u.position = p;
  if (u.bannerItem) {
    if (const ads::ScreenItem* cur = Simulation::FindItem(u.bannerItem)) {
      ads::ScreenItem item = *cur;
      item.anchor = AnchorOf(p);
      Simulation::UpdateItem(item);
    }
  }
}

BannerPosition Banners::position() { return U().position; }

void Banners::Load(const std::string& placementId, BannerLoadOptions options) {
  Simulation::Attach();
  auto& u = U();
  // The latest Load wins: when a second call comes before the first has answered, the first finds
  // a higher bannerGen and runs neither callback.
  uint64_t gen = ++u.bannerGen;
  uint64_t run = u.run;
  Ledger::Record(kNet, Format::Banner, u.gameId, ev::kLoadRequest, placementId);
  auto o = Simulation::DecideLoad(kNet, Format::Banner, u.gameId);
  // Overrides the decided outcome but keeps its latency, so this error also arrives through the
  // posted callback. It is settled now; initialising during the wait does not change it.
  if (!u.initialized) {
    o.fill = false;
    o.error = "Unity Ads is not initialized";
  }
  Simulation::Post(o.latency, [o, gen, run, placementId, options] {
    auto& u = U();
    if (u.run != run || u.bannerGen != gen) return;
    if (o.fill) {
      u.bannerLoaded = true;
      Ledger::Record(kNet, Format::Banner, u.gameId, ev::kFill, placementId);
      if (options.loadCallback) options.loadCallback();
    } else {
      Ledger::Record(kNet, Format::Banner, u.gameId, ev::kFail, placementId, {{"error", o.error}});
      if (options.errorCallback) options.errorCallback(o.error);
    }
  });
}

void Banners::Show(const std::string& placementId, BannerOptions options) {
  Simulation::Attach();
  auto& u = U();
  // A placement that is not ready, or a banner already up, ends the call with no callback.
  if (!IsReady(placementId) || u.bannerShowing) return;
  u.bannerShowing = true;
  u.bannerPlacement = placementId;
  u.bannerOptions = options;
  ads::ScreenItem item;
  item.kind = ads::ScreenItem::Kind::Banner;
  item.network = kNet;
  item.format = Format::Banner;
  item.unitId = u.gameId;
  item.placement = placementId;
  item.sizeDp = {320, 50};
  item.anchor = AnchorOf(u.position);
  u.bannerItem = Simulation::AddItem(item);
  uint64_t run = u.run;
  Simulation::SetItemClick(u.bannerItem, [run] {
    auto& u = U();
    // The handler reads placement and options from the shared state, so it must ignore a click
    // that comes after a hide or a reset.
    if (u.run != run || !u.bannerShowing) return;
    Ledger::Record(kNet, Format::Banner, u.gameId, ev::kClick, u.bannerPlacement);
    if (u.bannerOptions.clickCallback) u.bannerOptions.clickCallback();
  });
  Ledger::Record(kNet, Format::Banner, u.gameId, ev::kImpression, placementId);
  auto cb = options.showCallback;
  Simulation::Post(0, [cb, run] {
    if (U().run == run && cb) cb();
  });
  Simulation::ViewerMayClick(kNet, u.bannerItem);
}

void Banners::Hide(bool destroy) {
  auto& u = U();
  if (destroy) u.bannerLoaded = false;
  if (!u.bannerShowing) return;
  u.bannerShowing = false;
  if (u.bannerItem) Simulation::RemoveItem(u.bannerItem);
  u.bannerItem = 0;
  // Copied now, since a Show before the posted call runs would replace bannerOptions.
  auto cb = u.bannerOptions.hideCallback;
  uint64_t run = u.run;
  Simulation::Post(0, [cb, run] {
    if (U().run == run && cb) cb();
  });
}

bool Banners::isShowing() { return U().bannerShowing; }
bool Banners::isLoaded() { return U().bannerLoaded; }
uint64_t Banners::screenItem() { return U().bannerItem; }

}  // namespace unityads
