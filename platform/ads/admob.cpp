// The simulated AdMob objects.
#include "platform/ads/admob.h"

#include "platform/ads/ledger.h"

namespace admob {

using ads::Format;
using ads::Ledger;
using ads::Network;
using ads::Simulation;
namespace ev = ads::ev;

namespace {

// Plays the part of the ad network for banners, interstitials and rewarded videos. Load writes a
// request to the ledger, asks Simulation for an outcome and posts the answer for later, when the
// matching signal fires. Each Load raises the object's generation counter, as do Destroy and
// ResetState, and an answer carrying an older number is dropped. A loaded banner puts itself on
// screen through Sync, while the full-screen kinds wait for Show and hand Simulation a request
// whose callbacks drive their signals.
constexpr Network kNet = Network::AdMob;

ads::Anchor AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return ads::Anchor::Top;
    case AdPosition::Bottom: return ads::Anchor::Bottom;
    case AdPosition::TopLeft: return ads::Anchor::TopLeft;
    case AdPosition::TopRight: return ads::Anchor::TopRight;
    case AdPosition::BottomLeft: return ads::Anchor::BottomLeft;
    case AdPosition::BottomRight: return ads::Anchor::BottomRight;
    case AdPosition::Center: return ads::Anchor::Center;
  }
  return ads::Anchor::Bottom;
}

// An empty request gives null instead of an object of zeros. Test devices and extras are given as
// counts, keywords in full.
nlohmann::json RequestExtra(const Request& r) {
  if (r.empty()) return nullptr;
  return {{"test_devices", r.testDevices().size()}, {"keywords", r.keywords()}, {"extras", r.extras().size()}};
}

// A 320 by 50 banner reads "320x50"; a full-width one has no fixed figures and reads "smart".
std::string SizeText(AdSize s) {
  return s.fullWidth ? std::string("smart") : std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace

// ---- request builder ----

RequestBuilder& RequestBuilder::AddTestDevice(const std::string& id) {
  r_.testDevices_.push_back(id);
  return *this;
}
RequestBuilder& RequestBuilder::AddKeyword(const std::string& word) {
  r_.keywords_.push_back(word);
  return *this;
}
RequestBuilder& RequestBuilder::AddExtra(const std::string& key, const std::string& value) {
  r_.extras_[key] = value;
  return *this;
}

// ---- banner view ----

BannerView::BannerView(const std::string& unitId, AdSize size, AdPosition position)
    : unitId_(unitId), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
  Simulation::Attach();
  return std::shared_ptr<BannerView>(new BannerView(unitId, size, position));
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, int xDp, int yDp) {
  Simulation::Attach();
  // The exact position travels beside the anchor, so position() answers TopLeft for such a banner.
  auto v = std::shared_ptr<BannerView>(new BannerView(unitId, size, AdPosition::TopLeft));
  v->customPos_ = eng::Vec2(float(xDp), float(yDp));
  return v;
}

// Covers a banner dropped without Destroy, whose item would otherwise stay on screen.
BannerView::~BannerView() {
  if (item_) Simulation::RemoveItem(item_);
}

void BannerView::Load(const Request& request) {
  if (destroyed_) return;
  // After two quick loads the counter is 2, so the answer to load 1 is ignored and writes neither
  // a fill nor a failure.
  uint64_t gen = ++gen_;
  loadingGen_ = gen;
  nlohmann::json extra = RequestExtra(request);
  if (extra.is_null()) extra = nlohmann::json::object();
  extra["size"] = SizeText(size_);
  Ledger::Record(kNet, Format::Banner, unitId_, ev::kLoadRequest, "", extra);
  auto o = Simulation::DecideLoad(kNet, Format::Banner, unitId_);
  // Held weakly, so a pending answer does not keep a released banner alive.
  std::weak_ptr<BannerView> weak = weak_from_this();
  Simulation::Post(o.latency, [weak, gen, o] {
    auto self = weak.lock();
    if (!self || self->destroyed_ || gen != self->gen_) return;
    // Cleared before the signals fire, so loading() is already false inside a handler, which may
    // start another load.
    self->loadingGen_ = 0;
    if (o.fill) {
      self->loaded_ = true;
      self->impressionDue_ = true;
      Ledger::Record(kNet, Format::Banner, self->unitId_, ev::kFill);
      self->onLoaded.Invoke();
      // Tested again because an onLoaded handler may have destroyed the banner.
      if (!self->destroyed_) self->Sync();
    } else {
      Ledger::Record(kNet, Format::Banner, self->unitId_, ev::kFail, "", {{"error", o.error}});
      self->onFailedToLoad.Invoke(LoadError{o.error});
    }
  });
}

void BannerView::Show() {
  if (destroyed_) return;
  hidden_ = false;
  Sync();
}

void BannerView::Hide() {
  if (destroyed_) return;
  hidden_ = true;
  Sync();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loaded_ = false;
  // Makes any load still on its way stale; the Sync that follows sees the banner as not visible
  // and removes its item.
  ++gen_;
  Sync();
}

// At a density of 2, a 320 dp banner is 640 pixels wide.
float BannerView::widthInPixels() const {
  if (size_.fullWidth) return Simulation::ScreenPixels().x;
  return float(size_.width) * Simulation::Density();
}

float BannerView::heightInPixels() const {
  // A full-width height depends on the screen, so Simulation measures a throwaway item of the same
  // size; without a rectangle the height is 0.
  ads::ScreenItem probe;
  probe.fullWidth = size_.fullWidth;
  probe.sizeDp = {float(size_.width), float(size_.height)};
  auto r = Simulation::ItemScreenRect(probe);
  return r ? r->height : 0.f;
}

// Brings the screen in line with the loaded, hidden and destroyed flags. Call it after changing
// one of them.
void BannerView::Sync() {
  if (!visible()) {
    if (item_) Simulation::RemoveItem(item_);
    item_ = 0;
    return;
  }
  ads::ScreenItem item;
  item.kind = ads::ScreenItem::Kind::Banner;
  item.network = kNet;
  item.format = Format::Banner;
  item.unitId = unitId_;
  item.sizeDp = {float(size_.width), float(size_.height)};
  item.fullWidth = size_.fullWidth;
  item.anchor = AnchorOf(position_);
  item.positionDp = customPos_;
  std::weak_ptr<BannerView> weak = weak_from_this();
  Simulation::PlaceItem(item_, std::move(item), [weak] {
    if (auto self = weak.lock()) self->Clicked();
  });
  // One impression is owed per fill and counted when the banner is first placed, so hiding and
  // showing it again adds none.
  if (impressionDue_) {
    impressionDue_ = false;
    Ledger::Record(kNet, Format::Banner, unitId_, ev::kImpression);
    Simulation::ViewerMayClick(kNet, item_);
  }
}

// A click reports opening at once, leaving the app through a zero-delay post, and closing after a
// drawn return time. The posted steps check again that the banner still exists and is not
// destroyed.
void BannerView::Clicked() {
  if (!visible()) return;
  Ledger::Record(kNet, Format::Banner, unitId_, ev::kClick);
  onOpening.Invoke();
  std::weak_ptr<BannerView> weak = weak_from_this();
  Simulation::Post(0, [weak] {
    auto self = weak.lock();
    if (self && !self->destroyed_) self->onLeftApplication.Invoke();
  });
  Simulation::Post(Simulation::Draw(kNet, Simulation::policy().viewer(kNet).returnAfter), [weak] {
    auto self = weak.lock();
    if (self && !self->destroyed_) self->onClosed.Invoke();
  });
}

// ---- interstitial ----

std::shared_ptr<Interstitial> Interstitial::Create(const std::string& unitId) {
  Simulation::Attach();
  return std::shared_ptr<Interstitial>(new Interstitial(unitId));
}

Interstitial::~Interstitial() = default;

void Interstitial::Load(const Request& request) {
  if (destroyed_) return;
  uint64_t gen = ++gen_;
  loadingGen_ = gen;
  loaded_ = false;
  Ledger::Record(kNet, Format::Interstitial, unitId_, ev::kLoadRequest, "", RequestExtra(request));
  auto o = Simulation::DecideLoad(kNet, Format::Interstitial, unitId_);
  std::weak_ptr<Interstitial> weak = weak_from_this();
  Simulation::Post(o.latency, [weak, gen, o] {
    auto self = weak.lock();
    if (!self || self->destroyed_ || gen != self->gen_) return;
    self->loadingGen_ = 0;
    if (o.fill) {
      self->loaded_ = true;
      Ledger::Record(kNet, Format::Interstitial, self->unitId_, ev::kFill);
      self->onLoaded.Invoke();
    } else {
      Ledger::Record(kNet, Format::Interstitial, self->unitId_, ev::kFail, "", {{"error", o.error}});
      self->onFailedToLoad.Invoke(LoadError{o.error});
    }
  });
}

void Interstitial::Show() {
  if (!IsLoaded() || showing_) return;
  // Showing uses the ad up: another Show needs a new Load, unless the presentation is refused and
  // the flags are put back below.
  loaded_ = false;
  showing_ = true;
  auto self = shared_from_this();  // kept while on screen
  ads::FullScreenRequest req;
  req.network = kNet;
  req.format = Format::Interstitial;
  req.unitId = unitId_;
  req.opened = [self] {
    if (!self->destroyed_) self->onOpening.Invoke();
  };
  req.clicked = [self] {
    if (!self->destroyed_) self->onLeftApplication.Invoke();
  };
  req.closed = [self](ads::CloseReason) {
    // Reset even after Destroy, since a destroyed interstitial can still be on screen; only its
    // signal is held back.
    self->showing_ = false;
    if (!self->destroyed_) self->onClosed.Invoke();
  };
  req.failedToShow = [self](const std::string& reason) {
    if (!self->destroyed_) self->onFailedToShow.Invoke(LoadError{reason});
  };
  if (!Simulation::PresentFullScreen(std::move(req))) {
    loaded_ = true;
    showing_ = false;
  }
}

void Interstitial::Destroy() {
  destroyed_ = true;
  loaded_ = false;
  ++gen_;
}

// ---- the shared rewarded video ----

RewardedVideo& RewardedVideo::Shared() {
  static RewardedVideo* shared = [] {
    auto* v = new RewardedVideo();  // lives for the process
    // The raw pointer stays valid because the shared object is never deleted.
    Simulation::OnReset([v] { v->ResetState(); });
    return v;
  }();
  return *shared;
}

std::shared_ptr<RewardedVideo> RewardedVideo::CreateSeparate() {
  Simulation::Attach();
  return std::shared_ptr<RewardedVideo>(new RewardedVideo());
}

RewardedVideo::~RewardedVideo() = default;

void RewardedVideo::ResetState() {
  onLoaded.Clear();
  onFailedToLoad.Clear();
  onOpening.Clear();
  onStarted.Clear();
  onClosed.Clear();
  onRewarded.Clear();
  onLeftApplication.Clear();
  onFailedToShow.Clear();
  unitId_.clear();
  loaded_ = showing_ = false;
  // Drops answers still pending, and makes loading() false without touching loadingGen_.
  ++gen_;
}

void RewardedVideo::Load(const Request& request, const std::string& unitId) {
  Simulation::Attach();
  uint64_t gen = ++gen_;
  loadingGen_ = gen;
  unitId_ = unitId;
  loaded_ = false;
  Ledger::Record(kNet, Format::RewardedVideo, unitId_, ev::kLoadRequest, "", RequestExtra(request));
  auto o = Simulation::DecideLoad(kNet, Format::RewardedVideo, unitId_);
  // The callback holds a plain pointer, so alive_ goes along to tie the post to this object's
  // lifetime.
  Simulation::Post(o.latency, [this, gen, o] {
    if (gen != gen_) return;
    loadingGen_ = 0;
    if (o.fill) {
      loaded_ = true;
      Ledger::Record(kNet, Format::RewardedVideo, unitId_, ev::kFill);
      onLoaded.Invoke();
    } else {
      Ledger::Record(kNet, Format::RewardedVideo, unitId_, ev::kFail, "", {{"error", o.error}});
      onFailedToLoad.Invoke(LoadError{o.error});
    }
  }, alive_);
}

void RewardedVideo::Show() {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  ads::FullScreenRequest req;
  req.network = kNet;
  req.format = Format::RewardedVideo;
  req.unitId = unitId_;
  req.video = true;
  req.rewarded = true;
  // A separate object may go while its video is up: its handlers then stay silent.
  std::weak_ptr<int> alive = alive_;
  req.opened = [this, alive] {
    if (alive.expired()) return;
    onOpening.Invoke();
    onStarted.Invoke();
  };
  req.clicked = [this, alive] {
    if (!alive.expired()) onLeftApplication.Invoke();
  };
  // The reward hangs on the video finishing, not on it closing, and carries the default Reward: 1
  // of type "coins".
  req.finished = [this, alive] {
    if (!alive.expired()) onRewarded.Invoke(Reward{});
  };
  req.closed = [this, alive](ads::CloseReason) {
    if (alive.expired()) return;
    showing_ = false;
    onClosed.Invoke();
  };
  // Remembered so that a refusal arriving after a newer Load or a reset is not reported.
  uint64_t gen = gen_;
  req.failedToShow = [this, alive, gen](const std::string& reason) {
    if (!alive.expired() && gen == gen_) onFailedToShow.Invoke(LoadError{reason});
  };
  // A refused video was not watched, so it becomes loaded again and can be shown later.
  if (!Simulation::PresentFullScreen(std::move(req))) {
    loaded_ = true;
    showing_ = false;
  }
}

}  // namespace admob
