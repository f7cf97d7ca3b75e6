// The ad overlay canvas and the elements it draws per screen item.
#include "platform/ads/overlay.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace ads {

namespace {

// Mirrors the simulation's list of on-screen ads as UI objects under one canvas. LateUpdate calls
// Sync, which removes elements whose item is gone, has Build make the objects for new item ids,
// and has Refresh move and update each one from its item's current state. Elements are keyed by
// item id, and the button handlers call Simulation with at most that id, so a tap changes the
// simulation first and the picture follows at a later Sync. This reference holds the one
// registered overlay, which Awake or Ensure sets and OnDestroy clears.
eng::Ref<AdOverlay> g_overlay;

const char* NetworkTitle(Network n) {
  switch (n) {
    case Network::AdMob: return "AdMob";
    case Network::AudienceNetwork: return "Audience Network";
    case Network::UnityAds: return "Unity Ads";
  }
  return "";
}

eng::GameObject* Child(eng::GameObject* parent, const std::string& name) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(go);
  return go;
}

ui::Text* AddText(eng::GameObject* go, const std::string& s, int size, ui::TextAnchor align, eng::Color c) {
  return ui::Text::AddLabel(go, s, size, align, c);
}

// A labelled button placed at an anchor of its parent.
eng::GameObject* AddButton(eng::GameObject* parent, const std::string& name, const std::string& label,
                           eng::Vec2 anchor, eng::Vec2 size, eng::Vec2 pos, std::function<void()> fn) {
  eng::GameObject* go = Child(parent, name);
  ui::RectTransform::Of(go)->Place(anchor, size, pos);
  auto* img = go->AddComponent<ui::Image>();
  img->color = eng::Color(0.95f, 0.95f, 0.95f, 0.95f);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(fn));
  eng::GameObject* lbl = Child(go, "Text");
  ui::RectTransform::Of(lbl)->Stretch();
  AddText(lbl, label, 14, ui::TextAnchor::MiddleCenter, eng::Color(0.1f, 0.1f, 0.1f, 1));
  return go;
}

// The size a banner label starts from; Refresh steps it down towards 6 until the text fits.
constexpr int kBannerFontSize = 11;

// The close and skip controls of a full-screen ad, in dp.
constexpr eng::Vec2 kControlSize{80, 32};
constexpr float kControlInset = 12;
// Room kept between a control and a game button, so that a second tap just
// beside the control does not reach the game either.
constexpr float kControlClearance = 16;

// Spots for the controls, in order of preference: corners first, then edge
// middles. The anchor doubles as the pivot.
struct ControlSpot {
  // Because the anchor is also the pivot, {1, 1} with position {-12, -12} puts the control's top
  // right corner 12 dp inside the screen's top right corner.
  eng::Vec2 anchor;
  eng::Vec2 position;
};
// The order matters beyond preference: PlaceControls stops at the first clear spot, and between
// equally covered spots the earlier one wins.
constexpr ControlSpot kControlSpots[] = {
    {{1, 1}, {-kControlInset, -kControlInset}}, {{0, 1}, {kControlInset, -kControlInset}},
    {{1, 0}, {-kControlInset, kControlInset}},  {{0, 0}, {kControlInset, kControlInset}},
    {{0.5f, 1}, {0, -kControlInset}},           {{0.5f, 0}, {0, kControlInset}},
    {{1, 0.5f}, {-kControlInset, 0}},           {{0, 0.5f}, {kControlInset, 0}},
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const media::Rect& a, const media::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Both sides must be positive before they are multiplied: rectangles apart in both directions give
// two negative sides, and -2 times -3 would otherwise count as an area of 6.
float OverlapArea(const media::Rect& a, const media::Rect& b) {
  float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
  float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.f;
}

// Screen rectangles (pixels) of the game's buttons that take a tap now: every
// active, interactable selectable of the enabled canvases except the overlay.
std::vector<media::Rect> GameButtonRects(const ui::Canvas* overlay) {
  // A fresh layout is built on each call, so the rectangles describe the UI as it stands now.
  // Refresh gets here only when the screen size differs from the one last used.
  ui::Layout layout;
  ui::BuildLayout(layout);
  std::vector<media::Rect> out;
  for (const ui::LaidOutElement& e : layout.elements) {
    // A group that is not interactable or lets raycasts through takes no taps, so its buttons need
    // no clearance.
    if (!e.rt || e.canvas == overlay || !e.group.interactable || !e.group.blocksRaycasts) continue;
    auto* sel = e.rt->gameObject()->GetComponent<ui::Selectable>();
    if (!sel || !sel->isActiveAndEnabled() || !sel->IsInteractable()) continue;
    out.push_back(e.rt->screenRect());
  }
  return out;
}

// Whether the text's wrapped lines all fit its element's height.
bool FitsHeight(const ui::Text& t) {
  // Derives the height of one line from the preferred height and the number of explicit lines. A
  // text with one newline has 2 lines; a preferred height of 26 then means 13 per line, and if
  // wrapping turns it into 3 lines it needs 39.
  size_t breaks = size_t(std::count(t.text.begin(), t.text.end(), '\n')) + 1;
  float lineH = t.preferredSize().y / float(breaks);
  // The extra half unit absorbs rounding, so a text that just fits is not shrunk.
  return lineH * float(t.WrappedLines().size()) <= t.rectTransform()->rect().height + 0.5f;
}

std::string FormatTitle(const ScreenItem& item) {
  switch (item.format) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return item.video ? "video" : "interstitial";
    case Format::RewardedVideo: return "rewarded video";
    case Format::Native: return "native ad";
  }
  return "";
}

}  // namespace

AdOverlay* AdOverlay::instance() { return g_overlay.get(); }

// Returns the registered overlay if there is one and otherwise makes it. The result is null when
// no engine is running or the object cannot be created, so callers must check it.
AdOverlay* AdOverlay::Ensure() {
  if (auto* o = g_overlay.get()) return o;
  if (!eng::Engine::current()) return nullptr;
  eng::GameObject* go = eng::GameObject::Create(kObjectName);
  if (!go) return nullptr;
  eng::DontDestroyOnLoad(go);
  auto* o = go->AddComponent<AdOverlay>();
  // Awake may have registered this same component already; setting it again covers the case where
  // it has not run yet.
  g_overlay.reset(o);
  return o;
}

void AdOverlay::Awake() {
  ui::RectTransform::Of(gameObject());
  canvas_ = gameObject()->GetComponent<ui::Canvas>();
  if (!canvas_) canvas_ = gameObject()->AddComponent<ui::Canvas>();
  canvas_->scaleMode = ui::ScaleMode::ConstantPixelSize;
  // One canvas unit is one dp, so sizes in this code are in dp while the simulation's rectangles
  // are in pixels.
  canvas_->constantScaleFactor = Simulation::Density();
  canvas_->sortingOrder = kSortingOrder;
  // An overlay added without Ensure registers itself here, but does not displace one already
  // registered.
  if (!g_overlay) g_overlay.reset(this);
}

void AdOverlay::OnDestroy() {
  // The check matters when a second overlay is destroyed: the registered one must stay reachable.
  if (g_overlay.get() == this) g_overlay.reset();
}

void AdOverlay::LateUpdate() { Sync(); }

eng::GameObject* AdOverlay::ElementFor(uint64_t itemId) const {
  auto it = elements_.find(itemId);
  return it == elements_.end() ? nullptr : it->second.go.get();
}

void AdOverlay::Sync() {
  if (!canvas_) return;
  // Read again on each pass, before Refresh divides by it, so that a changed density takes effect
  // at once.
  canvas_->constantScaleFactor = Simulation::Density();
  std::vector<ScreenItem> items = Simulation::OnScreen();
  std::set<uint64_t> live;
  for (auto& item : items) live.insert(item.id);
  for (auto it = elements_.begin(); it != elements_.end();) {
    // An element also goes when its object was destroyed elsewhere. If its item is still on
    // screen, the loop below finds no element and builds a new one.
    if (!live.count(it->first) || !it->second.go) {
      if (auto* go = it->second.go.get()) {
        // Deactivated first, so it stops showing and taking taps whenever the destruction itself
        // takes effect.
        go->SetActive(false);
        eng::Destroy(go);
      }
      // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
      it = elements_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& item : items) {
    auto it = elements_.find(item.id);
    if (it == elements_.end()) it = elements_.emplace(item.id, Build(item)).first;
    Refresh(it->second, item);
    // Moving each object to the end in list order makes the sibling order match the simulation's,
    // with later items drawn over earlier ones.
    if (auto* go = it->second.go.get()) go->transform()->SetAsLastSibling();
  }
}

AdOverlay::Element AdOverlay::Build(const ScreenItem& item) {
  Element e;
  e.kind = item.kind;
  // The handlers capture this copy, because the item belongs to a list that is gone once Sync
  // returns.
  uint64_t id = item.id;
  std::string name;
  switch (item.kind) {
    case ScreenItem::Kind::Banner: name = "Banner "; break;
    case ScreenItem::Kind::FullScreen: name = "FullScreen "; break;
    case ScreenItem::Kind::NativeArea: name = "Native " + item.areaName + " "; break;
    case ScreenItem::Kind::AdChoices: name = "AdChoices "; break;
  }
  eng::GameObject* root = Child(gameObject(), name + std::to_string(id));
  e.go.reset(root);
  auto* rt = ui::RectTransform::Of(root);
  // With anchors and pivot at the bottom left, Refresh can use a rectangle's x and y as the
  // position without further offsets.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  const eng::Color white(1, 1, 1, 1);
  // Gives, for example, "Unity Ads - (no unit id) / video" for an item with the placement "video"
  // and no unit id.
  std::string where = std::string(NetworkTitle(item.network)) + " - " +
                      (item.unitId.empty() ? std::string("(no unit id)") : item.unitId) +
                      (item.placement.empty() ? "" : " / " + item.placement);

  switch (item.kind) {
    case ScreenItem::Kind::Banner: {
      auto* img = root->AddComponent<ui::Image>();
      img->color = eng::Color(0.13f, 0.19f, 0.30f, 0.96f);
      auto* b = root->AddComponent<ui::Button>();
      b->targetGraphic = img;
      b->onClick.AddListener([id] { Simulation::ClickItem(id); });
      eng::GameObject* lbl = Child(root, "Label");
      ui::RectTransform::Of(lbl)->Stretch();
      auto* t = AddText(lbl, "Test ad - " + FormatTitle(item) + "\n" + where, kBannerFontSize,
                        ui::TextAnchor::MiddleCenter, white);
      t->fontStyle = ui::FontStyle::Bold;
      e.label = t;
      break;
    }
    case ScreenItem::Kind::FullScreen: {
      auto* img = root->AddComponent<ui::Image>();
      img->color = eng::Color(0.04f, 0.05f, 0.08f, 0.96f);
      auto* b = root->AddComponent<ui::Button>();
      b->targetGraphic = img;
      // The button covers the whole screen, so a press effect would tint the entire ad.
      b->transition = ui::Selectable::Transition::None;
      b->onClick.AddListener([id] { Simulation::ClickItem(id); });
      // The texts as wide as the screen allows (a portrait phone is narrower
      // than the unit id line), so their lines wrap rather than run off the sides.
      auto across = [](eng::GameObject* go, float y, float height) {
        auto* r = ui::RectTransform::Of(go);
        r->anchorMin = {0.04f, y};
        r->anchorMax = {0.96f, y};
        // The anchors are apart in x, so a width of 0 means exactly the span between them, 92% of
        // the screen. They meet in y, so the height is absolute.
        r->sizeDelta = {0, height};
      };
      eng::GameObject* lbl = Child(root, "Label");
      across(lbl, 0.6f, 90);
      auto* t = AddText(lbl, "Test ad", 34, ui::TextAnchor::MiddleCenter, white);
      t->fontStyle = ui::FontStyle::Bold;
      eng::GameObject* info = Child(root, "Info");
      across(info, 0.45f, 90);
      AddText(info, where + "\n" + FormatTitle(item), 14, ui::TextAnchor::MiddleCenter,
              eng::Color(0.8f, 0.85f, 0.9f, 1));
      // Close and Skip share one spot (one of them shows at a time), placed
      // by PlaceControls clear of the game's buttons.
      e.close = AddButton(root, "Close", "Close", {1, 1}, kControlSize, {-kControlInset, -kControlInset},
                          [] { Simulation::CloseFullScreen(); });
      // Other full-screen ads keep a null countdown and an empty skip reference, which Refresh and
      // PlaceControls test for.
      if (item.video) {
        eng::GameObject* cd = Child(root, "Countdown");
        ui::RectTransform::Of(cd)->Place({0.5f, 0.3f}, {400, 30});
        e.countdown = AddText(cd, "", 16, ui::TextAnchor::MiddleCenter, white);
        e.skip = AddButton(root, "Skip", "Skip", {1, 1}, kControlSize, {-kControlInset, -kControlInset},
                           [] { Simulation::SkipFullScreen(); });
      }
      break;
    }
    case ScreenItem::Kind::NativeArea: {
      if (item.image) {
        auto* raw = root->AddComponent<ui::RawImage>();
        raw->texture = item.image;
      } else {
        // Fully transparent, yet still a graphic that taps can hit, so the button below works over
        // what the game draws.
        auto* img = root->AddComponent<ui::Image>();
        img->color = eng::Color(1, 1, 1, 0);  // the game draws the call to action
      }
      auto* b = root->AddComponent<ui::Button>();
      b->transition = ui::Selectable::Transition::None;
      b->onClick.AddListener([id] { Simulation::ClickItem(id); });
      if (item.areaName == "media") {
        eng::GameObject* lbl = Child(root, "Label");
        // Along the top of the media area, never wider than it.
        auto* lrt = ui::RectTransform::Of(lbl);
        lrt->anchorMin = {0, 1};
        lrt->anchorMax = {1, 1};
        lrt->pivot = {0, 1};
        // Both offsets count from the top edge, which gives a strip 16 high, 4 below the top and 4
        // in from each side. On a media area 300 wide it measures 292 by 16.
        lrt->setOffsetMin({4, -20});
        lrt->setOffsetMax({-4, -4});
        auto* bg = lbl->AddComponent<ui::Image>();
        bg->color = eng::Color(0, 0, 0, 0.6f);
        bg->raycastTarget = false;
        eng::GameObject* txt = Child(lbl, "Text");
        ui::RectTransform::Of(txt)->Stretch();
        AddText(txt, "Test ad - " + where, 9, ui::TextAnchor::MiddleLeft, white);
      }
      break;
    }
    case ScreenItem::Kind::AdChoices: {
      auto* img = root->AddComponent<ui::Image>();
      img->color = eng::Color(1, 1, 1, 0.85f);
      img->raycastTarget = false;  // the game's own button opens the link
      eng::GameObject* lbl = Child(root, "Label");
      ui::RectTransform::Of(lbl)->Stretch();
      AddText(lbl, item.text.empty() ? "AdChoices" : item.text, 8, ui::TextAnchor::MiddleCenter,
              eng::Color(0.1f, 0.3f, 0.6f, 1));
      break;
    }
  }
  return e;
}

// Copies the item's current state onto objects that Build made. It runs on each Sync, so the
// costlier steps, fitting the label and placing the controls, are guarded by the size they were
// last done for.
void AdOverlay::Refresh(Element& e, const ScreenItem& item) {
  eng::GameObject* root = e.go.get();
  if (!root) return;
  auto r = Simulation::ItemScreenRect(item);
  // An item without a usable rectangle is hidden rather than removed, so it comes back unchanged
  // once it has an area again.
  if (!r || r->width <= 0 || r->height <= 0) {
    if (root->activeSelf()) root->SetActive(false);
    return;
  }
  if (!root->activeSelf()) root->SetActive(true);
  // The lower bound keeps the divisions below from dividing by zero.
  float f = std::max(0.01f, canvas_->constantScaleFactor);
  auto* rt = ui::RectTransform::Of(root);
  // Converts pixels to canvas units: at a factor of 2.5, a banner 800 pixels wide becomes 320
  // units.
  rt->anchoredPosition = {r->x / f, r->y / f};
  rt->sizeDelta = {r->width / f, r->height / f};
  if (e.label && e.fittedTo != rt->sizeDelta) {
    // The size is noted and the font reset to its starting size before shrinking, so a banner that
    // has grown gets larger text again. At 6 the shrinking stops even if the text still does not
    // fit.
    e.fittedTo = rt->sizeDelta;
    e.label->fontSize = kBannerFontSize;
    while (e.label->fontSize > 6 && !FitsHeight(*e.label)) --e.label->fontSize;
  }
  if (item.kind != ScreenItem::Kind::FullScreen) return;
  eng::Vec2 screen = Simulation::ScreenPixels();
  // The stored size starts at {0, 0}, so the first pass places the controls. After that they stay
  // put until the screen size changes, even if the game's buttons move.
  if (e.controlsFor != screen) {
    e.controlsFor = screen;
    PlaceControls(e);
  }
  // False from the start for an ad without video, so its Close shows at once; a video shows Close
  // only when finished.
  bool running = item.video && !item.finished;
  if (auto* close = e.close.get()) close->SetActive(!running);
  if (auto* skip = e.skip.get()) skip->SetActive(running && item.skippable);
  if (e.countdown) {
    double left = item.videoSeconds - (eng::Time::realtimeSinceStartup() - item.openedAt);
    // Rounded up, so 11.8 seconds left reads as 12, and clamped so that it never goes below 0. The
    // text changes with the finished flag, not with this number, so "0 s" can show until the flag
    // is set.
    int secs = int(std::ceil(std::max(0.0, left)));
    e.countdown->text = running ? "Video ends in " + std::to_string(secs) + " s"
                                : (item.format == Format::RewardedVideo || item.placement == "rewardedVideo"
                                       ? "Reward earned"
                                       : "Video finished");
  }
}

}  // namespace ads

namespace ads {

// Works in screen pixels, since the game's button rectangles are in pixels, and hands the chosen
// spot back in dp.
void AdOverlay::PlaceControls(Element& e) {
  const eng::Vec2 screen = Simulation::ScreenPixels();
  const float f = std::max(0.01f, canvas_->constantScaleFactor);
  const std::vector<media::Rect> buttons = GameButtonRects(canvas_);
  const float pad = kControlClearance * f;
  // Gives the control's rectangle at a spot, grown by the clearance on each side. On a 1080 by
  // 1920 screen at factor 3, the top right control is 240 by 96 at (804, 1788); with 48 of padding
  // it becomes 336 by 192 at (756, 1740).
  auto spotRect = [&](const ControlSpot& c) {
    float w = kControlSize.x * f, h = kControlSize.y * f;
    float x = c.anchor.x * screen.x + c.position.x * f - c.anchor.x * w;
    float y = c.anchor.y * screen.y + c.position.y * f - c.anchor.y * h;
    return media::Rect{x - pad, y - pad, w + 2 * pad, h + 2 * pad};
  };
  // The first spot clear of every game button; when none is, the one that
  // covers the least of them.
  const ControlSpot* best = nullptr;
  float bestCover = 0;
  for (const ControlSpot& c : kControlSpots) {
    media::Rect r = spotRect(c);
    float cover = 0;
    for (const media::Rect& b : buttons)
      if (Overlaps(r, b)) cover += OverlapArea(r, b);
    // The first spot is taken unconditionally, so best is set after one pass; later spots must
    // cover strictly less.
    if (!best || cover < bestCover) {
      best = &c;
      bestCover = cover;
    }
    // Overlapping rectangles add a positive area, so zero means that no button is within the
    // clearance.
    if (cover == 0) break;
  }
  // Both controls get the same spot, as Refresh never shows them together. Skip is null for an ad
  // without video.
  for (eng::GameObject* go : {e.close.get(), e.skip.get()})
    if (go) ui::RectTransform::Of(go)->Place(best->anchor, kControlSize, best->position);
}

}  // namespace ads
