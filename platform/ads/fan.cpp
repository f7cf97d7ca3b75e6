// The simulated Audience Network objects.
#include "platform/ads/fan.h"

#include <algorithm>
#include <map>

#include "platform/ads/ledger.h"
#include "platform/engine/gameobject.h"
#include "platform/media/codec.h"

namespace fan {

using ads::Format;
using ads::Ledger;
using ads::Network;
using ads::Simulation;
namespace ev = ads::ev;

namespace {

// Passed to each Simulation and Ledger call below that takes a network, so the load decisions,
// random draws and records of all ad kinds here are kept under one network.
constexpr Network kNet = Network::AudienceNetwork;

// The made-up advertisers a native ad can come from.
struct Creative {
  const char* title;
  const char* body;
  const char* social;
  const char* cta;
  eng::Color main, accent;
};

// An entry's position is its creative number: NativeAd::Load picks it, MakeIcon and MakeCover
// index with it unchecked, and both picture caches use it as their key.
const Creative kCreatives[] = {
    {"Drift Legends", "Race through neon cities and collect every car.", "Rated 4.6 - 1M+ installs", "Install Now",
     eng::Color::Rgb8(220, 60, 60), eng::Color::Rgb8(250, 200, 40)},
    {"Truck Empire", "Build the biggest haulage company on the coast.", "Rated 4.4 - 500K+ installs", "Play Now",
     eng::Color::Rgb8(40, 110, 200), eng::Color::Rgb8(240, 240, 240)},
    {"Garage Tycoon", "Repair, tune and sell classic cars.", "Your friends play this", "Learn More",
     eng::Color::Rgb8(60, 160, 80), eng::Color::Rgb8(30, 30, 30)},
    {"City Bus Pro", "Pick up passengers on time in a living city.", "Rated 4.2 - 100K+ installs", "Download",
     eng::Color::Rgb8(240, 140, 30), eng::Color::Rgb8(255, 255, 255)},
};
// Derived from the table, so the random pick in NativeAd::Load stays in range when an entry is
// added or removed.
constexpr int kCreativeCount = int(sizeof(kCreatives) / sizeof(kCreatives[0]));

// Linear blend: t = 0 gives a, t = 1 gives b, and the result is opaque. t is not clamped, so
// callers keep it between 0 and 1.
eng::Color Mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The end coordinates are exclusive: 0 to 128 fills pixels 0 to 127. The rectangle is clipped to
// the picture first, so one that is reversed or wholly outside draws nothing.
void FillRect(media::Texture2D& t, int x0, int y0, int x1, int y1, eng::Color c) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(t.width(), x1);
  y1 = std::min(t.height(), y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) t.SetPixel(x, y, c);
}

// Unlike FillRect, both ends count, so radius 46 spans 93 pixels. Each pixel is checked against
// the picture's bounds before it is set, which lets a circle hang over an edge.
void FillCircle(media::Texture2D& t, int cx, int cy, int r, eng::Color c) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if (x >= 0 && y >= 0 && x < t.width() && y < t.height() && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
        t.SetPixel(x, y, c);
}

// A car seen from the side, scaled to the picture.
void DrawCar(media::Texture2D& t, int x, int y, int w, eng::Color body, eng::Color glass) {
  // Every part is sized from w with integer division. For the icon's w = 80, h is 20: the body
  // covers rows y + 10 to y + 29 and the wheels, radius 10, are centred on row y + 30, so the
  // whole car ends at y + 40.
  int h = w / 4;
  // Paint order matters: the glass goes over the cabin and the wheels over the lower edge of the
  // body.
  FillRect(t, x, y + h / 2, x + w, y + h + h / 2, body);
  FillRect(t, x + w / 5, y, x + w * 3 / 4, y + h / 2 + 1, body);
  FillRect(t, x + w / 4, y + h / 8, x + w * 7 / 10, y + h / 2, glass);
  FillCircle(t, x + w / 5, y + h + h / 2, h / 2, eng::Color::Rgb8(25, 25, 25));
  FillCircle(t, x + w * 4 / 5, y + h + h / 2, h / 2, eng::Color::Rgb8(25, 25, 25));
}

std::shared_ptr<media::Texture2D> MakeIcon(int i) {
  const Creative& c = kCreatives[i];
  auto t = std::make_shared<media::Texture2D>(128, 128, c.main);
  // Shades the background row by row towards black; the last row, 127, gets 127 / 400, about 32
  // percent black.
  for (int y = 0; y < 128; ++y) FillRect(*t, 0, y, 128, y + 1, Mix(c.main, eng::Color::Black(), y / 400.f));
  // The accent disc goes under the car, because the car's body has the same main colour as the
  // background and would hardly show without it. The car spans x 24 to 103, the disc 18 to 110.
  FillCircle(*t, 64, 64, 46, c.accent);
  DrawCar(*t, 24, 48, 80, c.main, eng::Color::Rgb8(180, 220, 250));
  t->name = std::string("fan_icon_") + c.title;
  t->Apply();
  return t;
}

std::shared_ptr<media::Texture2D> MakeCover(int i) {
  const Creative& c = kCreatives[i];
  const int w = 600, h = 314;
  auto t = std::make_shared<media::Texture2D>(w, h, eng::Color::Black());
  // The sky ends at row 209, but the blend divides by the full height, so its last row, 208,
  // reaches only about 66 percent of the lighter colour.
  for (int y = 0; y < h * 2 / 3; ++y)
    FillRect(*t, 0, y, w, y + 1, Mix(eng::Color::Rgb8(120, 180, 240), eng::Color::Rgb8(230, 240, 250), float(y) / h));
  FillRect(*t, 0, h * 2 / 3, w, h, eng::Color::Rgb8(70, 70, 75));
  // Lane dashes 40 wide, one every 80 pixels, on rows 258 to 263. The car's wheels end at row 256,
  // just above them.
  for (int x = 20; x < w; x += 80) FillRect(*t, x, h * 5 / 6 - 3, x + 40, h * 5 / 6 + 3, eng::Color::White());
  DrawCar(*t, 170, h / 2 - 30, 260, c.main, eng::Color::Rgb8(180, 220, 250));
  FillRect(*t, 0, 0, w, 12, c.accent);
  t->name = std::string("fan_cover_") + c.title;
  t->Apply();
  return t;
}

// Pictures are made once per run and kept.
std::map<int, std::shared_ptr<media::Texture2D>>& IconCache() {
  // Built on the first call, then kept for the rest of the run. Ads with the same creative share
  // one texture, so drawing on it would change it for all of them.
  static std::map<int, std::shared_ptr<media::Texture2D>> m;
  return m;
}
std::map<int, std::shared_ptr<media::Texture2D>>& CoverCache() {
  static std::map<int, std::shared_ptr<media::Texture2D>> m;
  return m;
}

std::vector<uint8_t> Png(const std::shared_ptr<media::Texture2D>& t) {
  // The pictures are null until a native ad has filled; the result is then an empty vector.
  if (!t) return {};
  return media::EncodePng(t->width(), t->height(), t->pixels().data());
}

}  // namespace

// ---- layout units ----

double LayoutUnits::FromPixels(double pixels) { return pixels / Simulation::Density(); }
double LayoutUnits::ToPixels(double units) { return units * Simulation::Density(); }
// For example, 1080 pixels at a density of 3 are 360 layout units.
double LayoutUnits::ScreenWidth() { return FromPixels(Simulation::ScreenPixels().x); }
double LayoutUnits::ScreenHeight() { return FromPixels(Simulation::ScreenPixels().y); }

// ---- common ----

void AdObject::Register(eng::GameObject* owner) {
  // Kept apart from owner_, because an empty reference alone cannot tell an object that was never
  // registered from one whose owner is gone. Live() needs that difference.
  registered_ = true;
  owner_.reset(owner);
}

bool AdObject::Live() const { return !disposed_ && (!registered_ || owner_); }

// Final, since disposed_ is never cleared and later loads return at once. Raising gen_ turns
// pending answers stale and also makes loading() false without touching loadingGen_.
void AdObject::EndLife() {
  disposed_ = true;
  loaded_ = false;
  ++gen_;
}

// A template over the concrete ad class, because weak_from_this and the callbacks belong to the
// derived classes, not to AdObject.
template <class Ad>
void AdObject::LoadFullScreen(Ad& ad, Format format) {
  if (ad.disposed_) return;
  // Each load gets a new number. If load 2 starts before load 1 is answered, the first answer
  // carries 1, finds gen_ at 2 and is dropped with no callback or ledger entry.
  uint64_t gen = ++ad.gen_;
  ad.loadingGen_ = gen;
  ad.loaded_ = false;
  Ledger::Record(kNet, format, ad.placementId_, ev::kLoadRequest);
  // The outcome is settled now and only delivered after its latency.
  auto o = Simulation::DecideLoad(kNet, format, ad.placementId_);
  // Held weakly, so a pending load does not keep an ad alive that the game has dropped.
  std::weak_ptr<Ad> weak = ad.weak_from_this();
  Simulation::Post(o.latency, [weak, gen, o, format] {
    auto self = weak.lock();
    if (!self || !self->Live() || gen != self->gen_) return;
    // Cleared before the callbacks, so loading() is already false inside them. The callback comes
    // last, so it may show, reload or dispose the ad.
    self->loadingGen_ = 0;
    if (o.fill) {
      self->loaded_ = true;
      Ledger::Record(kNet, format, self->placementId_, ev::kFill);
      if (self->didLoad) self->didLoad();
    } else {
      Ledger::Record(kNet, format, self->placementId_, ev::kFail, "", {{"error", o.error}});
      if (self->didFailWithError) self->didFailWithError(o.error);
    }
  });
}

// ---- interstitial ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& placementId) {
  Simulation::Attach();
  // The constructor is private, so make_shared cannot reach it. The object must be owned by a
  // shared pointer for weak_from_this and shared_from_this to work.
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(placementId));
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::Load() { LoadFullScreen(*this, Format::Interstitial); }

bool InterstitialAd::Show() {
  if (!isValid() || !Live()) return false;
  // One fill pays for one show. It is used up before presenting, so isValid() is already false in
  // any callback, and given back below if the request is refused.
  loaded_ = false;
  // The request's callbacks hold the ad strongly, so it can still report its click and close after
  // the game drops its own pointer. Each callback checks Live(), which keeps a disposed ad silent.
  auto self = shared_from_this();
  ads::FullScreenRequest req;
  req.network = kNet;
  req.format = Format::Interstitial;
  req.unitId = placementId_;
  req.opened = [self] {
    if (self->Live() && self->willLogImpression) self->willLogImpression();
  };
  req.clicked = [self] {
    if (self->Live() && self->didClick) self->didClick();
  };
  req.closed = [self](ads::CloseReason r) {
    if (!self->Live()) return;
    // This ending replaces willClose and didClose; the game gets activityDestroyed alone.
    if (r == ads::CloseReason::ActivityDestroyed) {
      if (self->activityDestroyed) self->activityDestroyed();
      return;
    }
    if (self->willClose) self->willClose();
    // Checked again because willClose may have disposed the ad.
    if (self->Live() && self->didClose) self->didClose();
  };
  if (!Simulation::PresentFullScreen(std::move(req))) {
    loaded_ = true;
    return false;
  }
  return true;
}

void InterstitialAd::Dispose() { EndLife(); }

// ---- rewarded video ----

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::Create(const std::string& placementId) {
  Simulation::Attach();
  return std::shared_ptr<RewardedVideoAd>(new RewardedVideoAd(placementId));
}

RewardedVideoAd::~RewardedVideoAd() = default;

void RewardedVideoAd::Load() { LoadFullScreen(*this, Format::RewardedVideo); }

bool RewardedVideoAd::Show() {
  if (!isValid() || !Live()) return false;
  loaded_ = false;
  auto self = shared_from_this();  // a replaced object still reports its show
  ads::FullScreenRequest req;
  req.network = kNet;
  req.format = Format::RewardedVideo;
  req.unitId = placementId_;
  req.video = true;
  req.rewarded = true;
  req.opened = [self] {
    if (self->Live() && self->willLogImpression) self->willLogImpression();
  };
  req.clicked = [self] {
    if (self->Live() && self->didClick) self->didClick();
  };
  // Completion has its own callback, separate from closing, so a reward must hang on complete and
  // not on didClose.
  req.finished = [self] {
    if (self->Live() && self->complete) self->complete();
  };
  // The reason is ignored: every ending reports the same willClose and didClose pair.
  req.closed = [self](ads::CloseReason) {
    if (self->Live() && self->willClose) self->willClose();
    if (self->Live() && self->didClose) self->didClose();
  };
  if (!Simulation::PresentFullScreen(std::move(req))) {
    loaded_ = true;
    return false;
  }
  return true;
}

void RewardedVideoAd::Dispose() { EndLife(); }

// ---- banner view ----

std::shared_ptr<AdView> AdView::Create(const std::string& placementId, AdSize size) {
  Simulation::Attach();
  return std::shared_ptr<AdView>(new AdView(placementId, size));
}

// The click handler holds the view only weakly, so dropping the last shared pointer gets here and
// takes the banner off the screen.
AdView::~AdView() {
  if (item_) Simulation::RemoveItem(item_);
}

double AdView::height() const {
  switch (size_) {
    case AdSize::BannerHeight50: return 50;
    case AdSize::BannerHeight90: return 90;
    case AdSize::Rectangle250: return 250;
  }
  return 50;
}

// Unlike LoadFullScreen, this leaves loaded_ alone, so a banner on screen stays visible and
// clickable while it reloads, and a failed reload keeps the earlier fill.
void AdView::Load() {
  if (disposed_) return;
  uint64_t gen = ++gen_;
  loadingGen_ = gen;
  Ledger::Record(kNet, Format::Banner, placementId_, ev::kLoadRequest);
  auto o = Simulation::DecideLoad(kNet, Format::Banner, placementId_);
  std::weak_ptr<AdView> weak = weak_from_this();
  Simulation::Post(o.latency, [weak, gen, o] {
    auto self = weak.lock();
    if (!self || !self->Live() || gen != self->gen_) return;
    self->loadingGen_ = 0;
    if (o.fill) {
      self->loaded_ = true;
      // Each fill is owed one impression, which Show() pays.
      self->impressionDue_ = true;
      Ledger::Record(kNet, Format::Banner, self->placementId_, ev::kFill);
      if (self->didLoad) self->didLoad();
      // Refreshes a banner already on screen at its last position. If didLoad has called Show()
      // itself, this only places it again, as the impression is no longer due.
      if (self->shown_ && self->Live()) self->Show(self->x_, self->y_);
    } else {
      Ledger::Record(kNet, Format::Banner, self->placementId_, ev::kFail, "", {{"error", o.error}});
      if (self->didFailWithError) self->didFailWithError(o.error);
    }
  });
}

bool AdView::Show(double x, double y) {
  if (!isLoaded() || !Live()) return false;
  shown_ = true;
  x_ = x;
  y_ = y;
  ads::ScreenItem item;
  item.kind = ads::ScreenItem::Kind::Banner;
  item.network = kNet;
  item.format = Format::Banner;
  item.unitId = placementId_;
  item.sizeDp = {size_ == AdSize::Rectangle250 ? 300.f : 0.f, float(height())};  // 0 wide: full screen width
  item.positionDp = eng::Vec2(float(x), float(y));
  std::weak_ptr<AdView> weak = weak_from_this();
  Simulation::PlaceItem(item_, std::move(item), [weak] {
    if (auto self = weak.lock()) self->Clicked();
  });
  if (impressionDue_) {
    // Cleared first, so moving the banner with another Show() logs nothing more. The ledger entry
    // is made now, while the callback is posted so that it does not run inside Show().
    impressionDue_ = false;
    Ledger::Record(kNet, Format::Banner, placementId_, ev::kImpression);
    Simulation::Post(0, [weak] {
      auto self = weak.lock();
      if (self && self->Live() && self->willLogImpression) self->willLogImpression();
    });
    Simulation::ViewerMayClick(kNet, item_);
  }
  return true;
}

void AdView::Clicked() {
  // Clicks count only while the banner is shown, loaded and live, whatever the screen item
  // reports.
  if (!visible() || !Live()) return;
  Ledger::Record(kNet, Format::Banner, placementId_, ev::kClick);
  if (didClick) didClick();
}

void AdView::Dispose() {
  EndLife();
  shown_ = false;
  if (item_) Simulation::RemoveItem(item_);
  // Zeroed so that the destructor does not remove the same item again.
  item_ = 0;
}

// ---- native ad ----

std::shared_ptr<NativeAd> NativeAd::Create(const std::string& placementId) {
  Simulation::Attach();
  return std::shared_ptr<NativeAd>(new NativeAd(placementId));
}

NativeAd::~NativeAd() { UnregisterInteraction(); }

void NativeAd::Load() {
  if (disposed_) return;
  uint64_t gen = ++gen_;
  loadingGen_ = gen;
  Ledger::Record(kNet, Format::Native, placementId_, ev::kLoadRequest);
  auto o = Simulation::DecideLoad(kNet, Format::Native, placementId_);
  // Drawn on every load, filled or not. With four entries the remainder is 0 to 3, a valid index.
  int creative = int(Simulation::Random(kNet)() % kCreativeCount);
  std::weak_ptr<NativeAd> weak = weak_from_this();
  Simulation::Post(o.latency, [weak, gen, o, creative] {
    auto self = weak.lock();
    if (!self || !self->Live() || gen != self->gen_) return;
    self->loadingGen_ = 0;
    if (!o.fill) {
      Ledger::Record(kNet, Format::Native, self->placementId_, ev::kFail, "", {{"error", o.error}});
      if (self->onFailed) self->onFailed(o.error);
      return;
    }
    const Creative& c = kCreatives[creative];
    self->title_ = c.title;
    self->advertiser_ = c.title;
    self->body_ = c.body;
    self->social_ = c.social;
    self->cta_ = c.cta;
    self->sponsored_ = "Sponsored";
    self->adChoicesText_ = "AdChoices";
    self->adChoicesUrl_ = "https://adchoices.test/fan?placement=" + self->placementId_;
    auto& icons = IconCache();
    // Pictures are drawn at the first fill that needs them; later fills with this creative reuse
    // them.
    if (!icons.count(creative)) icons[creative] = MakeIcon(creative);
    auto& covers = CoverCache();
    if (!covers.count(creative)) covers[creative] = MakeCover(creative);
    self->icon_ = icons[creative];
    self->cover_ = covers[creative];
    self->loaded_ = true;
    // A new fill owes a new impression. Only AfterRegister logs it, so the areas have to be
    // registered again after a reload.
    self->impressionLogged_ = false;
    Ledger::Record(kNet, Format::Native, self->placementId_, ev::kFill, "", {{"title", c.title}});
    if (self->onLoaded) self->onLoaded();
  });
}

std::vector<uint8_t> NativeAd::iconImagePng() const { return Png(icon_); }
std::vector<uint8_t> NativeAd::coverImagePng() const { return Png(cover_); }

void NativeAd::RegisterGameObjectsForInteraction(eng::GameObject* mediaArea, eng::GameObject* callToAction,
                                                 eng::GameObject* iconArea) {
  // Comes before the validity check, so a call on an ad that is not ready still clears the earlier
  // areas.
  UnregisterInteraction();
  if (!isValid() || !Live()) return;
  auto add = [this](const char* name, eng::GameObject* go, std::optional<media::Rect> rect) {
    // Skips a missing object, which is how the optional icon area drops out.
    if (!go && !rect) return;
    Area a;
    a.name = name;
    a.go.reset(go);
    a.rect = rect;
    items_.push_back(a);
  };
  add("media", mediaArea, std::nullopt);
  add("call_to_action", callToAction, std::nullopt);
  add("icon", iconArea, std::nullopt);
  AfterRegister();
}

void NativeAd::RegisterInteractionRects(media::Rect mediaArea, media::Rect callToAction,
                                        std::optional<media::Rect> iconArea) {
  UnregisterInteraction();
  if (!isValid() || !Live()) return;
  items_.push_back({"media", {}, mediaArea, 0});
  items_.push_back({"call_to_action", {}, callToAction, 0});
  if (iconArea) items_.push_back({"icon", {}, iconArea, 0});
  AfterRegister();
}

void NativeAd::AfterRegister() {
  std::weak_ptr<NativeAd> weak = weak_from_this();
  // By reference, because each area keeps the id of its screen item for clicks and removal.
  for (auto& a : items_) {
    ads::ScreenItem item;
    item.kind = ads::ScreenItem::Kind::NativeArea;
    item.network = kNet;
    item.format = Format::Native;
    item.unitId = placementId_;
    item.areaName = a.name;
    item.area = a.go;
    item.screenRect = a.rect;
    if (a.name == "media") item.image = cover_;
    if (a.name == "icon") item.image = icon_;
    if (a.name == "call_to_action") item.text = cta_;
    a.item = Simulation::AddItem(item);
    std::string name = a.name;
    // The name is captured by copy, since items_ can be cleared while the handler exists.
    Simulation::SetItemClick(a.item, [weak, name] {
      if (auto self = weak.lock()) self->ClickArea(name);
    });
  }
  if (impressionLogged_) return;
  // Set when the task is posted, not when it runs, so registering twice in between still logs one
  // impression.
  impressionLogged_ = true;
  Simulation::Post(0, [weak] {
    auto self = weak.lock();
    if (!self || !self->isValid() || !self->Live()) return;
    Ledger::Record(kNet, Format::Native, self->placementId_, ev::kImpression);
    if (self->onImpression) self->onImpression();
    const auto& v = Simulation::policy().viewer(kNet);
    if (Simulation::viewerActs() && Simulation::Chance(kNet, v.clickChance)) {
      Simulation::Post(Simulation::Draw(kNet, v.clickAfter), [weak] {
        auto self = weak.lock();
        // The areas may have been unregistered during the delay; without any, the viewer does not
        // click.
        if (!self || self->items_.empty()) return;
        // The viewer taps the call to action when there is one.
        const Area* target = &self->items_.front();
        for (auto& a : self->items_)
          if (a.name == "call_to_action") target = &a;
        self->ClickArea(target->name);
      });
    }
  });
}

void NativeAd::UnregisterInteraction() {
  for (auto& a : items_)
    if (a.item) Simulation::RemoveItem(a.item);
  items_.clear();
}

bool NativeAd::Click(eng::GameObject* area) {
  if (!area || !isValid() || !Live()) return false;
  for (auto& a : items_)
    if (a.go.get() == area) return Simulation::ClickItem(a.item);
  return false;
}

bool NativeAd::ClickAt(eng::Vec2 p) {
  if (!isValid() || !Live()) return false;
  // Goes backwards so that later areas win where they overlap: a point inside both the media and
  // icon areas counts as the icon.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const ads::ScreenItem* item = Simulation::FindItem(it->item);
    if (!item) continue;
    auto r = Simulation::ItemScreenRect(*item);
    if (r && r->Contains(p)) return Simulation::ClickItem(it->item);
  }
  return false;
}

void NativeAd::ClickArea(const std::string& area) {
  if (!isValid() || !Live()) return;
  // Uses the name before onClick runs. The name can refer into items_, which the callback may
  // clear by unregistering or disposing.
  Ledger::Record(kNet, Format::Native, placementId_, ev::kClick, "", {{"area", area}});
  if (onClick) onClick();
}

void NativeAd::Dispose() {
  EndLife();
  UnregisterInteraction();
}

// ---- AdChoices mark ----

void AdChoices::SetAd(const std::shared_ptr<NativeAd>& ad) {
  // Only a weak link: the mark does not keep its ad alive. Syncing here shows or removes it at
  // once; a null ad removes it.
  ad_ = ad;
  Sync(isActiveAndEnabled());
}

// Checking again on each update takes the mark down after its ad is disposed or released, without
// the ad knowing about the mark.
void AdChoices::LateUpdate() { Sync(true); }
void AdChoices::OnDisable() { Sync(false); }
void AdChoices::OnDestroy() { Sync(false); }

void AdChoices::Sync(bool show) {
  auto ad = ad_.lock();
  bool want = show && ad && ad->isValid();
  if (!want) {
    if (item_) Simulation::RemoveItem(item_);
    item_ = 0;
    return;
  }
  ads::ScreenItem item;
  item.kind = ads::ScreenItem::Kind::AdChoices;
  item.network = kNet;
  item.format = Format::Native;
  item.unitId = ad->placementId();
  item.areaName = "adchoices";
  item.area.reset(gameObject());
  item.text = ad->adChoicesText();
  // Adds an item only when there is none or the simulation no longer has it; otherwise the same id
  // is updated, so repeated calls do not pile up marks.
  if (!item_ || !Simulation::FindItem(item_)) {
    item_ = Simulation::AddItem(item);
  } else {
    item.id = item_;
    Simulation::UpdateItem(item);
  }
}

}  // namespace fan
