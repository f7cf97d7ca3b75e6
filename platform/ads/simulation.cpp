// The simulation core: configuration, random sources, the callback queue,
// screen items and the viewer of full-screen ads.
#include "platform/ads/simulation.h"

#include <algorithm>
#include <map>

#include "platform/ads/ledger.h"
#include "platform/ads/overlay.h"
#include "platform/engine/application.h"
#include "platform/engine/back_key.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace ads {

namespace {

// A smart banner's height in dp for a screen this many dp tall.
float SmartBannerDp(float screenHeightDp) { return screenHeightDp <= 400 ? 32.f : screenHeightDp <= 720 ? 50.f : 90.f; }

// A queued callback. PreFrame takes it out once both its real time and its frame have come, and
// runs it under the ledger context it was posted in.
struct Pending {
  uint64_t seq = 0;
  double due = 0;
  uint64_t minFrame = 0;
  std::function<void()> fn;
  std::weak_ptr<const void> alive;
  // Tells a callback posted without a token from one whose token has died; alive.expired() is true
  // in both cases.
  bool guarded = false;
  LedgerContext context;
};

// A full-screen ad from its accepted request to its close. The sessions map owns it, while queued
// callbacks hold weak pointers, so dropping the map entry cancels whatever is still queued for it.
struct Session {
  uint64_t item = 0;
  FullScreenRequest req;
  bool open = false, closed = false, finished = false;
};

// Process-wide state that outlives a single engine. ResetState empties the queue, items, clicks
// and sessions, but the policy, seed, providers and reset hooks carry over to the next run.
struct SimState {
  FillPolicy policy = FillPolicy::Default();
  uint64_t seed = 1;
  bool headless = true;
  std::mt19937_64 rng[kNetworkCount];
  std::vector<Pending> queue;
  uint64_t seq = 0;
  std::map<uint64_t, ScreenItem> items;
  std::map<uint64_t, std::function<void()>> clicks;
  // Banners and full-screen ads take ids from the same counter, so ids never clash. It starts at 1
  // because 0 means "no item" to PlaceItem and "refused" from PresentFullScreen.
  uint64_t nextItem = 1, nextOrder = 1;
  std::map<uint64_t, std::shared_ptr<Session>> sessions;
  SimulationSystem* system = nullptr;
  eng::Engine* engine = nullptr;
  bool resetting = false;
  std::function<eng::Vec2()> screenFn;
  std::function<std::optional<media::Rect>(eng::GameObject*)> rectFn;
  std::vector<std::function<void()>> resetHooks;
  SimState() { Reseed(); }
  // Gives each network its own stream from both halves of the seed and the network's number, so
  // extra draws for one network do not change the outcomes of another.
  void Reseed() {
    for (int n = 0; n < kNetworkCount; ++n) {
      std::seed_seq s{uint32_t(seed), uint32_t(seed >> 32), uint32_t(n + 1), 0x61647321u};
      rng[n].seed(s);
    }
  }
};

SimState& S() {
  static SimState s;
  return s;
}

double Now() { return eng::Time::realtimeSinceStartup(); }

void EnsureInstalled() {
  auto& s = S();
  // While ResetState runs, its hooks and the destructors it triggers may reach this through
  // Attach. Installing then would hook a new system into an engine that may be going away.
  if (s.resetting) return;
  eng::Engine* e = eng::Engine::current();
  if (e && s.engine != e) Simulation::Install(*e);
}

void CloseSession(const std::shared_ptr<Session>& s, CloseReason reason);

// Runs from the queue, a frame or more after PresentFullScreen. It puts the item on screen,
// records the impression, tells the plugin, and then queues what the viewer will do. The order of
// the random draws is part of what a seed reproduces, so reordering them changes later outcomes.
void OpenSession(const std::shared_ptr<Session>& s) {
  auto& st = S();
  if (s->closed) return;
  const FullScreenRequest& r = s->req;
  const ViewerPolicy& v = st.policy.viewer(r.network);
  // The chance is drawn only for requests that may fail, so other shows use no random number here.
  if (r.mayFailToShow && Simulation::Chance(r.network, v.showFailChance)) {
    s->closed = true;
    Ledger::Record(r.network, r.format, r.unitId, ev::kClose, r.placement, {{"reason", "failed"}});
    // r points into the session, which stays alive after this erase only through the shared
    // pointer the caller holds.
    st.sessions.erase(s->item);
    if (r.closed) r.closed(CloseReason::Failed);
    return;
  }
  s->open = true;
  ScreenItem item;
  item.id = s->item;
  item.kind = ScreenItem::Kind::FullScreen;
  item.network = r.network;
  item.format = r.format;
  item.unitId = r.unitId;
  item.placement = r.placement;
  item.video = r.video;
  item.skippable = r.skippable;
  item.manual = !Simulation::viewerActs();
  item.openedAt = Now();
  item.videoSeconds = r.video ? v.videoSeconds : 0;
  item.order = st.nextOrder++;
  item.context = Ledger::Context();
  st.items[item.id] = item;
  // The click handler and the queued steps below hold the session weakly, so they do nothing once
  // it is closed or reset.
  std::weak_ptr<Session> weak = s;
  st.clicks[item.id] = [weak] {
    auto s = weak.lock();
    if (!s || s->closed) return;
    Ledger::Record(s->req.network, s->req.format, s->req.unitId, ev::kClick, s->req.placement);
    if (s->req.clicked) s->req.clicked();
  };
  Ledger::Record(r.network, r.format, r.unitId, ev::kImpression, r.placement);
  if (r.opened) r.opened();
  if (s->closed) return;

  // Marks both the session, which CloseSession checks, and the screen item. The reward line is
  // written before the plugin hears of the finish.
  auto finish = [weak] {
    auto s = weak.lock();
    if (!s || s->closed || s->finished) return;
    s->finished = true;
    auto& st = S();
    auto it = st.items.find(s->item);
    if (it != st.items.end()) it->second.finished = true;
    if (s->req.rewarded) Ledger::Record(s->req.network, s->req.format, s->req.unitId, ev::kReward, s->req.placement);
    if (s->req.finished) s->req.finished();
  };
  auto closeWith = [weak](CloseReason reason) {
    return [weak, reason] {
      if (auto s = weak.lock()) CloseSession(s, reason);
    };
  };
  Network n = r.network;
  double closeAt = 1e30;
  if (r.video) {
    double len = v.videoSeconds;
    if (Simulation::viewerActs()) {
      if (Simulation::Chance(n, v.finishChance)) {
        // The finish is queued before the close, so it also runs first when both fall due at the
        // same time. With a 15 s video and a closing delay of 0.5 to 1.5 s, the finish comes at 15
        // and the close between 15.5 and 16.5.
        Simulation::Post(len, finish);
        closeAt = len + Simulation::Draw(n, v.closeAfterFinish);
        Simulation::Post(closeAt, closeWith(CloseReason::Finished));
      } else {
        // The cap keeps a skip ahead of the video's end. For a 6 s video a draw of 7 becomes 5.7;
        // for a 15 s one the cap is 14.25, and a draw of 7 stands.
        closeAt = std::min(Simulation::Draw(n, v.skipAfter), len * 0.95);
        Simulation::Post(closeAt, closeWith(CloseReason::Skipped));
      }
    } else {
      Simulation::Post(len, finish);  // the countdown runs out; the person closes
    }
  } else if (Simulation::viewerActs()) {
    closeAt = Simulation::Draw(n, v.closeAfter);
    // The second draw is made only for Audience Network, so the other networks' streams do not
    // move here.
    bool destroyed = r.network == Network::AudienceNetwork && Simulation::Chance(n, v.activityDestroyedChance);
    Simulation::Post(closeAt, closeWith(destroyed ? CloseReason::ActivityDestroyed : CloseReason::Closed));
  }
  if (Simulation::viewerActs() && Simulation::Chance(n, v.clickChance)) {
    double at = Simulation::Draw(n, v.clickAfter);
    // A click that would come at or after the planned close is dropped.
    if (at < closeAt) {
      uint64_t id = s->item;
      Simulation::Post(at, [id] { Simulation::ClickItem(id); });
    }
  }
}

// Ends a session once; later calls return at the first check. The item, click handler and session
// are gone before the closed callback runs, so that callback can present the next ad without being
// refused because of this one.
void CloseSession(const std::shared_ptr<Session>& s, CloseReason reason) {
  if (s->closed) return;
  auto& st = S();
  s->closed = true;
  // Finished is reported only if the finish step really ran; otherwise the ad counts as merely
  // closed.
  if (reason == CloseReason::Finished && !s->finished) reason = CloseReason::Closed;
  st.items.erase(s->item);
  st.clicks.erase(s->item);
  // r and the closed callback belong to the session, so it has to outlive its map entry.
  auto keep = s;
  st.sessions.erase(s->item);
  const FullScreenRequest& r = s->req;
  Ledger::Record(r.network, r.format, r.unitId, ev::kClose, r.placement, {{"reason", CloseReasonName(reason)}});
  if (r.closed) r.closed(reason);
}

// The full-screen ad in front, shown or about to open (null when none).
const Session* FrontSession() {
  // An open session replaces an earlier pick, while one still waiting to open is taken only if
  // nothing was found before it.
  const Session* front = nullptr;
  for (auto& [id, s] : S().sessions)
    if (!s->closed && (!front || s->open)) front = s.get();
  return front;
}

// The open session drawn highest. Unlike FrontSession it ignores ads about to open, since those
// cannot be closed or skipped yet.
std::shared_ptr<Session> TopSession() {
  std::shared_ptr<Session> best;
  uint64_t bestOrder = 0;
  for (auto& [id, s] : S().sessions) {
    if (!s->open || s->closed) continue;
    auto it = S().items.find(id);
    uint64_t order = it == S().items.end() ? 0 : it->second.order;
    if (!best || order > bestOrder) {
      best = s;
      bestOrder = order;
    }
  }
  return best;
}

}  // namespace

const char* CloseReasonName(CloseReason r) {
  switch (r) {
    case CloseReason::Closed: return "closed";
    case CloseReason::Finished: return "finished";
    case CloseReason::Skipped: return "skipped";
    case CloseReason::Failed: return "failed";
    case CloseReason::ActivityDestroyed: return "activity_destroyed";
  }
  return "closed";
}

// For example "Test ad - AdMob - (no unit id)" for an empty unit id; a placement is added after "
// / ".
std::string TestAdLabel(const ScreenItem& item) {
  const char* net = item.network == Network::AdMob             ? "AdMob"
                    : item.network == Network::AudienceNetwork ? "Audience Network"
                                                               : "Unity Ads";
  std::string s = std::string("Test ad - ") + net + " - " + (item.unitId.empty() ? "(no unit id)" : item.unitId);
  if (!item.placement.empty()) s += " / " + item.placement;
  return s;
}

// ---- frame hooks ----

SimulationSystem::SimulationSystem() {
  order = -50;
  // The registration is keyed by this object, so the destructor has to remove it.
  eng::BackKey::RegisterUnowned(this, eng::back_layer::kFullScreen, [] { return Simulation::BackPressed(); });
}

SimulationSystem::~SimulationSystem() {
  eng::BackKey::Unregister(this);
  Ledger::Flush();
  auto& s = S();
  // Only the currently installed system ends the run. One destroyed after another took its place
  // must leave the newer state alone. The pointers are cleared before the reset so that nothing
  // reaches this dying object through them.
  if (s.system == this) {
    s.system = nullptr;
    s.engine = nullptr;
    Simulation::ResetState();
  }
}

void SimulationSystem::PreFrame() {
  auto& s = S();
  double now = Now();
  uint64_t frame = eng::Time::frameCount();
  // Due callbacks are moved out of the queue before any of them runs, because they may call Post,
  // which grows the queue and would invalidate the iterators.
  std::vector<Pending> due;
  for (auto it = s.queue.begin(); it != s.queue.end();) {
    if (it->due <= now + 1e-9 && it->minFrame <= frame) {
      due.push_back(std::move(*it));
      it = s.queue.erase(it);
    } else {
      ++it;
    }
  }
  // After a long frame several callbacks can be due together. They run by due time, 3.1 before
  // 3.2, and in posting order when the times are equal.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    // Checked just before each call rather than while collecting, since an earlier callback in the
    // same batch may have destroyed the owner.
    if (p.guarded && p.alive.expired()) continue;
    Ledger::Scope context(std::move(p.context));
    // A throwing callback is logged and the remaining ones still run.
    try {
      p.fn();
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("Ads simulation: an ad callback failed: ") + e.what());
    } catch (...) {
      eng::Log::Error("Ads simulation: an ad callback failed");
    }
  }
}

void SimulationSystem::PostFrame() {
  Ledger::Flush();
  // In the window, the overlay appears with the first ad to draw.
  if (!S().headless && !S().items.empty() && !AdOverlay::instance()) AdOverlay::Ensure();
}

// ---- configuration ----

void Simulation::Configure(const std::string& policyPath, uint64_t seed, bool headless) {
  auto& s = S();
  std::string path = policyPath.empty() ? DefaultPolicyPath() : policyPath;
  s.policy = FillPolicy::Load(path);
  s.seed = seed;
  s.headless = headless;
  // Restarts the random streams, so the same policy and seed give the same sequence of draws.
  s.Reseed();
}

bool Simulation::ConfigureFromText(const std::string& json, uint64_t seed, bool headless, std::string* error) {
  // Parsed into a local first, so a failed parse leaves the policy, seed, mode and random streams
  // as they were.
  FillPolicy p;
  if (!FillPolicy::Parse(json, p, error)) return false;
  auto& s = S();
  p.source = "text";
  s.policy = std::move(p);
  s.seed = seed;
  s.headless = headless;
  s.Reseed();
  return true;
}

const FillPolicy& Simulation::policy() { return S().policy; }
uint64_t Simulation::seed() { return S().seed; }
bool Simulation::headless() { return S().headless; }
bool Simulation::viewerActs() { return S().headless || S().policy.viewerInWindow; }

std::string Simulation::DefaultPolicyPath() {
  std::string dir = eng::Application::assetsPath();
  // An empty assets path gets no slash, which leaves the path relative instead of pointing at the
  // root.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "ads/fill_policy.json";
}

void Simulation::Install(eng::Engine& engine) {
  auto& s = S();
  // Repeated calls for the same engine do nothing, so its hooks are added once.
  if (s.engine == &engine && s.system) return;
  s.system = nullptr;  // one of a gone engine was deleted with it
  s.engine = &engine;
  s.system = engine.Own<SimulationSystem>();
}

void Simulation::Attach() { EnsureInstalled(); }

bool Simulation::installed() { return S().system != nullptr && S().engine == eng::Engine::current(); }

void Simulation::ResetState() {
  auto& s = S();
  if (s.resetting) return;
  // While this is set, Post drops its callback and EnsureInstalled does nothing, so hooks and
  // destructors cannot refill the queue. It also stops a nested reset.
  s.resetting = true;
  Ledger::Flush();
  // Move everything out first: the plugin objects these hold remove their
  // own screen items as they go.
  auto queue = std::move(s.queue);
  auto sessions = std::move(s.sessions);
  auto clicks = std::move(s.clicks);
  s.queue.clear();
  s.sessions.clear();
  s.clicks.clear();
  s.items.clear();
  // The hooks run with the shared maps already empty, while the old callbacks and sessions are
  // still alive in the locals.
  for (auto& fn : s.resetHooks) fn();
  queue.clear();
  sessions.clear();
  clicks.clear();
  // Cleared again for items that hooks or destructors added meanwhile.
  s.items.clear();
  Ledger::ResetState();
  s.Reseed();
  s.resetting = false;
}

// Hooks stay subscribed across resets and run in the order they were added; subscribing twice
// means being called twice.
void Simulation::OnReset(std::function<void()> fn) { S().resetHooks.push_back(std::move(fn)); }

// ---- plugin side ----

void Simulation::Post(double delaySeconds, std::function<void()> fn, std::weak_ptr<const void> alive) {
  auto& s = S();
  if (s.resetting) return;
  EnsureInstalled();
  Pending p;
  p.seq = ++s.seq;
  p.due = Now() + std::max(0.0, delaySeconds);
  // Even with no delay the callback waits for the next frame: posted in frame 100, it can run from
  // frame 101 on. This is what keeps plugin calls from being answered inside themselves.
  p.minFrame = eng::Time::frameCount() + 1;
  p.fn = std::move(fn);
  std::weak_ptr<const void> none;
  // An expired token still differs in ownership from an empty weak pointer, so a callback whose
  // owner is already dead is recognised as guarded and skipped.
  p.guarded = alive.owner_before(none) || none.owner_before(alive);  // a token was given
  p.alive = std::move(alive);
  p.context = Ledger::Context();
  s.queue.push_back(std::move(p));
}

Simulation::LoadOutcome Simulation::DecideLoad(Network n, Format f, const std::string& unitId) {
  const FormatPolicy& fp = S().policy.format(n, f);
  LoadOutcome o;
  // Latency and chance are drawn before the unit lists are looked at, so listing a unit does not
  // shift the outcomes of later loads.
  o.latency = Draw(n, fp.latency);
  bool fill = Chance(n, fp.fill);
  if (std::find(fp.fillUnits.begin(), fp.fillUnits.end(), unitId) != fp.fillUnits.end()) fill = true;
  // Checked after fillUnits, so a unit in both lists fails.
  if (std::find(fp.failUnits.begin(), fp.failUnits.end(), unitId) != fp.failUnits.end()) fill = false;
  o.fill = fill;
  o.error = fp.error;
  // Overrides both lists as well as the draw.
  if (unitId.empty() && S().policy.emptyUnitFails) {
    o.fill = false;
    o.error = "Invalid ad unit id";
  }
  return o;
}

std::mt19937_64& Simulation::Random(Network n) { return S().rng[int(n)]; }
double Simulation::Draw(Network n, const Range& r) { return r.Draw(Random(n)); }

bool Simulation::Chance(Network n, double p) {
  // The draw lies in [0, 1), so a chance of 0 never hits and 1 always does. A number is used up
  // either way, which keeps the stream in step when a chance is changed.
  double x = std::uniform_real_distribution<double>(0.0, 1.0)(Random(n));
  return x < p;
}

uint64_t Simulation::PresentFullScreen(FullScreenRequest req) {
  auto& s = S();
  if (const Session* front = FrontSession()) {
    const FullScreenRequest& f = front->req;
    std::string reason = std::string("Another full-screen ad is on screen (") + NetworkName(f.network) + " " +
                         FormatName(f.format) + (f.unitId.empty() ? "" : " " + f.unitId) +
                         (f.placement.empty() ? "" : " / " + f.placement) + ")";
    Ledger::Record(req.network, req.format, req.unitId, ev::kShowFail, req.placement, {{"reason", reason}});
    if (auto fn = std::move(req.failedToShow)) Post(0, [fn, reason] { fn(reason); });
    return 0;
  }
  auto session = std::make_shared<Session>();
  session->item = s.nextItem++;
  session->req = std::move(req);
  // Registered before it opens, so a second show in the same frame already finds it and is
  // refused.
  s.sessions[session->item] = session;
  std::weak_ptr<Session> weak = session;
  Post(0, [weak] {
    if (auto s = weak.lock()) OpenSession(s);
  });
  // The id is valid at once, but FindItem returns null for it until the ad has opened.
  return session->item;
}

uint64_t Simulation::AddItem(ScreenItem item) {
  auto& s = S();
  // The caller's id, order and context are overwritten here.
  item.id = s.nextItem++;
  item.order = s.nextOrder++;
  item.context = Ledger::Context();
  s.items[item.id] = item;
  return item.id;
}

void Simulation::UpdateItem(const ScreenItem& item) {
  auto it = S().items.find(item.id);
  if (it == S().items.end()) return;
  // Order and context survive an update, so a refreshed banner is not lifted above newer items and
  // its clicks are still recorded where it was first shown.
  uint64_t order = it->second.order;
  LedgerContext context = std::move(it->second.context);
  it->second = item;
  it->second.order = order;
  it->second.context = std::move(context);
}

void Simulation::RemoveItem(uint64_t id) {
  S().items.erase(id);
  S().clicks.erase(id);
}

const ScreenItem* Simulation::FindItem(uint64_t id) {
  auto it = S().items.find(id);
  // Points into the map, so it is valid only until the item is removed or the state is reset.
  return it == S().items.end() ? nullptr : &it->second;
}

std::vector<ScreenItem> Simulation::OnScreen() {
  std::vector<ScreenItem> out;
  for (auto& [id, item] : S().items) out.push_back(item);
  std::sort(out.begin(), out.end(), [](const ScreenItem& a, const ScreenItem& b) {
    // Full-screen ads above everything else.
    bool fa = a.kind == ScreenItem::Kind::FullScreen, fb = b.kind == ScreenItem::Kind::FullScreen;
    // The item that is not full-screen sorts first. A banner with order 7 therefore still draws
    // below a full-screen ad with order 3.
    if (fa != fb) return fb;
    return a.order < b.order;
  });
  return out;
}

void Simulation::SetItemClick(uint64_t id, std::function<void()> fn) { S().clicks[id] = std::move(fn); }

void Simulation::PlaceItem(uint64_t& id, ScreenItem item, std::function<void()> onClick) {
  // onClick is used only when the item is added; an update keeps the first handler.
  if (!id) {
    id = AddItem(std::move(item));
    SetItemClick(id, std::move(onClick));
  } else {
    item.id = id;
    UpdateItem(item);
  }
}

void Simulation::ViewerMayClick(Network n, uint64_t itemId) {
  const auto& v = policy().viewer(n);
  if (viewerActs() && Chance(n, v.clickChance))
    Post(Draw(n, v.clickAfter), [itemId] { ClickItem(itemId); });
}

// ---- viewer side ----

bool Simulation::ClickItem(uint64_t id) {
  auto& s = S();
  // True means only that the click was queued. The item may vanish before the next frame, so the
  // callback checks again.
  if (!s.items.count(id) || !s.clicks.count(id)) return false;
  Post(0, [id] {
    auto& s = S();
    if (!s.items.count(id)) return;
    auto it = s.clicks.find(id);
    if (it == s.clicks.end()) return;
    // Copied because the handler may remove its own item, which would destroy the stored function
    // while it runs.
    auto fn = it->second;
    Ledger::Scope context(s.items[id].context);
    if (fn) fn();
  });
  return true;
}

bool Simulation::ClickAt(eng::Vec2 p) {
  // Walks a copy from the top down and stops at the first item under the point. A full-screen ad
  // covers the whole screen, so nothing below it can be hit.
  auto items = OnScreen();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto r = ItemScreenRect(*it);
    if (r && r->Contains(p)) return ClickItem(it->id);
  }
  return false;
}

bool Simulation::CloseFullScreen() {
  auto s = TopSession();
  if (!s) return false;
  // Decided at the moment of the request, not when the queued close runs. A video that has played
  // out is reported as closed.
  CloseReason reason = (s->req.video && !s->finished) ? CloseReason::Skipped : CloseReason::Closed;
  std::weak_ptr<Session> weak = s;
  Post(0, [weak, reason] {
    if (auto s = weak.lock()) CloseSession(s, reason);
  });
  return true;
}

bool Simulation::SkipFullScreen() {
  auto s = TopSession();
  if (!s || !s->req.video || s->finished) return false;
  std::weak_ptr<Session> weak = s;
  Post(0, [weak] {
    if (auto s = weak.lock()) CloseSession(s, CloseReason::Skipped);
  });
  return true;
}

bool Simulation::BackPressed() {
  auto s = TopSession();
  // With an ad still waiting to open there is nothing to close, but the key is swallowed all the
  // same.
  if (!s) return FullScreenBusy();
  if (!s->req.video || s->finished)
    CloseFullScreen();
  else if (s->req.skippable)
    SkipFullScreen();
  return true;
}

bool Simulation::FullScreenShowing() { return TopSession() != nullptr; }

bool Simulation::FullScreenBusy() { return FrontSession() != nullptr; }

// ---- layout ----

eng::Vec2 Simulation::ScreenPixels() {
  if (S().screenFn) {
    eng::Vec2 v = S().screenFn();
    // An empty size from the provider falls through to the UI screen, and then to a fixed size, so
    // the result is always positive.
    if (v.x > 0 && v.y > 0) return v;
  }
  float w = float(ui::Screen::width()), h = float(ui::Screen::height());
  if (w > 0 && h > 0) return {w, h};
  return {1280, 720};
}

void Simulation::SetScreenSizeProvider(std::function<eng::Vec2()> fn) { S().screenFn = std::move(fn); }

float Simulation::BannerStripHeight() {
  eng::Vec2 s = ScreenPixels();
  float d = Density();
  // On a 1280x720 screen the density is 2 and the height 360 dp, so the smart banner is 32 dp, the
  // 50 dp minimum wins, and the strip is 100 pixels high.
  return std::max(SmartBannerDp(s.y / d), 50.f) * d;
}

float Simulation::Density() {
  eng::Vec2 s = ScreenPixels();
  // The lower bound takes effect on screens whose short side is under 180 pixels.
  return std::max(0.5f, std::min(s.x, s.y) / 360.f);
}

std::optional<media::Rect> Simulation::ScreenRectOf(eng::GameObject* go) {
  if (!go) return std::nullopt;
  // A resolver replaces the UI lookup entirely, even when it returns no rectangle.
  if (S().rectFn) return S().rectFn(go);
  auto* rt = go->GetComponent<ui::RectTransform>();
  if (!rt || !rt->canvas()) return std::nullopt;
  return rt->screenRect();
}

void Simulation::SetRectResolver(std::function<std::optional<media::Rect>(eng::GameObject*)> fn) {
  S().rectFn = std::move(fn);
}

std::optional<media::Rect> Simulation::ItemScreenRect(const ScreenItem& item) {
  eng::Vec2 scr = ScreenPixels();
  float W = scr.x, H = scr.y, d = Density();
  switch (item.kind) {
    case ScreenItem::Kind::FullScreen: return media::Rect{0, 0, W, H};
    case ScreenItem::Kind::NativeArea:
    case ScreenItem::Kind::AdChoices: {
      if (item.screenRect) return item.screenRect;
      eng::GameObject* go = item.area.get();
      // An area whose object is gone or inactive has no rectangle, so ClickAt passes over it.
      if (!go || !go->activeInHierarchy()) return std::nullopt;
      return ScreenRectOf(go);
    }
    case ScreenItem::Kind::Banner: break;
  }
  float w, h;
  if (item.fullWidth) {
    w = W;
    h = SmartBannerDp(H / d) * d;
  } else {
    w = item.sizeDp.x > 0 ? item.sizeDp.x * d : W;  // no width: the screen's
    h = item.sizeDp.y * d;
  }
  float x = 0, top = 0;
  // An explicit position wins over the anchor.
  if (item.positionDp) {
    x = item.positionDp->x * d;
    top = item.positionDp->y * d;
  } else {
    switch (item.anchor) {
      case Anchor::Top: x = (W - w) / 2; top = 0; break;
      case Anchor::Bottom: x = (W - w) / 2; top = H - h; break;
      case Anchor::TopLeft: x = 0; top = 0; break;
      case Anchor::TopRight: x = W - w; top = 0; break;
      case Anchor::BottomLeft: x = 0; top = H - h; break;
      case Anchor::BottomRight: x = W - w; top = H - h; break;
      case Anchor::Center: x = (W - w) / 2; top = (H - h) / 2; break;
    }
  }
  // The layout above measures down from the top, while the result has its origin at the bottom
  // left. On 1280x720 a 320x50 dp banner is 640x100 pixels; anchored at the bottom its top is 620,
  // which gives y = 0, and anchored at the top it gives y = 620.
  return media::Rect{x, H - top - h, w, h};
}

}  // namespace ads
