// The inspector overlay: its canvas, header, test controls, page body and keys.
#include "inspector/AdInspector.h"

#include <algorithm>
#include <cmath>

#include "inspector/InspectorState.h"
#include "inspector/SingleNetworkTest.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

namespace inspector {

namespace {

// Used both for drawing the body and footer and for measuring in Layout; the two must agree,
// because a page is laid out in characters of equal width.
constexpr const char* kFont = "DejaVu Sans Mono";
constexpr float kMargin = 10;
constexpr float kRowHeight = 34;
constexpr float kGap = 6;
// In canvas units: the footer spans 4 to 26 above the bottom edge and the body starts at 30, so
// the two never touch.
constexpr float kFooterHeight = 22;

const eng::Color kBackdrop(0.03f, 0.04f, 0.06f, 0.93f);
const eng::Color kButton(0.20f, 0.24f, 0.32f, 1);
const eng::Color kButtonOn(0.95f, 0.70f, 0.15f, 1);
const eng::Color kText(0.90f, 0.93f, 0.96f, 1);
const eng::Color kDark(0.08f, 0.08f, 0.10f, 1);

// The one overlay, set in Awake and cleared in OnDestroy; the static functions reach it through
// this reference, so it has to be tested before use.
eng::Ref<AdInspector> g_inspector;

class InspectorKeys;
// Set by the constructor and cleared by the destructor below, which is how Install knows that a
// key reader still lives.
InspectorKeys* g_keys = nullptr;
// Not cleared when the engine goes away, so it means something only while g_keys is set; it is
// compared, never dereferenced.
eng::Engine* g_keysEngine = nullptr;

// The keys, read after the frame's input and before any Update.
class InspectorKeys : public eng::System {
 public:
  InspectorKeys() { g_keys = this; }
  ~InspectorKeys() override {
    // A second engine's reader may have replaced this one by now; the test keeps the older
    // reader's end from wiping the newer pointer.
    if (g_keys == this) g_keys = nullptr;
  }
  void AfterFixed() override {
    using eng::Input;
    using eng::Key;
    // Tested before the open check, since F9 must also work while the overlay is closed. The
    // return keeps one frame to one action: an Esc in the same frame is not handled here.
    if (Input::GetKeyDown(Key::F9)) {
      Input::ConsumeKeyDown(Key::F9);
      AdInspector::Toggle();
      return;
    }
    // While closed, Esc and Tab are left unconsumed for the rest of the game.
    if (!AdInspector::IsOpen()) return;
    if (Input::GetKeyDown(Key::Escape)) {
      Input::ConsumeKeyDown(Key::Escape);  // Back closes the inspector, not the screen below
      AdInspector::Close();
    } else if (Input::GetKeyDown(Key::Tab)) {
      Input::ConsumeKeyDown(Key::Tab);
      // Shift is read as held, not as newly pressed, so holding it and tapping Tab repeatedly
      // keeps walking backwards.
      if (AdInspector* a = AdInspector::instance()) a->NextPage(Input::GetKey(Key::LeftShift) ? -1 : 1);
    }
  }
};

eng::GameObject* Child(eng::GameObject* parent, const std::string& name) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(go);
  return go;
}

// With mono false the label keeps its default font, as the title and buttons do; text that must
// line up in columns needs mono.
ui::Text* AddText(eng::GameObject* go, const std::string& s, int size, ui::TextAnchor align, eng::Color c,
                  bool mono = true) {
  auto* t = ui::Text::AddLabel(go, s, size, align, c);
  if (mono) t->font = kFont;
  return t;
}

// What Build keeps of a new button: the object for Flow, the image to recolour a tab, the label to
// rewrite a choice. The pointers are borrowed; the scene objects stay with their parent.
struct Made {
  eng::GameObject* go;
  ui::Image* image;
  ui::Text* label;
};

// Sets the size but no position, which Flow gives later from sizeDelta. The image sits on the
// button's own object and the label on a child; Paint relies on that to find a tab's label from
// its image.
Made AddButton(eng::GameObject* parent, const std::string& name, const std::string& label, float width,
               std::function<void()> fn) {
  eng::GameObject* go = Child(parent, name);
  ui::RectTransform::Of(go)->sizeDelta = {width, kRowHeight};
  auto* img = go->AddComponent<ui::Image>();
  img->color = kButton;
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(fn));
  eng::GameObject* lbl = Child(go, "Text");
  ui::RectTransform::Of(lbl)->Stretch();
  ui::Text* t = AddText(lbl, label, 14, ui::TextAnchor::MiddleCenter, kText, false);
  t->fontStyle = ui::FontStyle::Bold;
  return {go, img, t};
}

// Lays elements out left to right from the top-left corner, in rows of the
// given width; returns the height used.
float Flow(const std::vector<eng::GameObject*>& items, float top, float width) {
  // y counts downwards from the top edge here and is negated when an item is placed, because the
  // anchor is the top-left corner and the layout's own axis points up.
  float x = kMargin, y = top, rowH = 0;
  for (eng::GameObject* go : items) {
    auto* rt = ui::RectTransform::Of(go);
    float w = rt->sizeDelta.x, h = rt->sizeDelta.y;
    // The first test keeps a row's first item where it is even if it is too wide, so no empty row
    // arises. At width 720, one item of 150 and four of 112 bring x to 638; another 112 would end
    // at 750, past 710, so it starts a new row 40 lower.
    if (x > kMargin && x + w > width - kMargin) {
      x = kMargin;
      y += rowH + kGap;
      rowH = 0;
    }
    rt->Place({0, 1}, {w, h}, {x, -y}, {0, 1});
    x += w + kGap;
    rowH = std::max(rowH, h);
  }
  // The last row's gap is left out, so callers add kGap themselves; an empty list gives 0.
  return y + rowH - top;
}

// The shorter side decides, so turning the screen keeps the size: 1080 by 2400 gives 1.5 either
// way. A side of 320 would give 0.44 and is raised to 0.6 to stay readable.
float ScaleFor(float w, float h) { return std::clamp(std::min(w, h) / 720.f, 0.6f, 4.f); }

}  // namespace

void AdInspector::Install(eng::Engine& engine) {
  // A repeated call for the same engine does nothing, so one key press is not handled twice;
  // another engine, or a reader that has gone, gets a new one.
  if (g_keys && g_keysEngine == &engine) return;
  g_keysEngine = &engine;
  engine.Own<InspectorKeys>();
}

AdInspector* AdInspector::instance() { return g_inspector.get(); }

// Closing only deactivates the object, so its existence alone does not mean it is open.
bool AdInspector::IsOpen() {
  AdInspector* a = g_inspector.get();
  return a && a->gameObject()->activeSelf();
}

AdInspector* AdInspector::Open() {
  AdInspector* a = g_inspector.get();
  if (!a) {
    // Without a running engine there is nothing to attach to; callers have to expect a null
    // result.
    if (!eng::Engine::current()) return nullptr;
    eng::GameObject* go = eng::GameObject::Create(kObjectName);
    if (!go) return nullptr;
    // Keeps the overlay, with its page, scroll position and test choice, across scene changes.
    eng::DontDestroyOnLoad(go);
    // Refresh below writes to widgets made in Build, so Awake must have run by the time this
    // returns.
    a = go->AddComponent<AdInspector>();
  } else if (!a->gameObject()->activeSelf()) {
    a->gameObject()->SetActive(true);
  }
  // Done at once, so that a reopened overlay does not show the lines left from its last use.
  a->Refresh();
  return a;
}

void AdInspector::Close() {
  // A running test is not ended here, and the page and choice are kept for the next Open.
  if (AdInspector* a = g_inspector.get()) a->gameObject()->SetActive(false);
}

void AdInspector::Toggle() {
  if (IsOpen())
    Close();
  else
    Open();
}

void AdInspector::Awake() {
  g_inspector.reset(this);
  Build();
}

void AdInspector::OnDestroy() {
  // Clears the reference only if it still points here, so a replaced overlay cannot unregister its
  // successor.
  if (g_inspector.get() == this) g_inspector.reset();
}

// Runs once, from Awake. It creates the widgets and keeps pointers to them but writes no page
// text; that waits for the first Refresh.
void AdInspector::Build() {
  eng::GameObject* root = gameObject();
  ui::RectTransform::Of(root);
  canvas_ = root->AddComponent<ui::Canvas>();
  // Layout sets the factor itself, so positions in this class are in canvas units, that is, screen
  // pixels divided by the scale.
  canvas_->scaleMode = ui::ScaleMode::ConstantPixelSize;
  canvas_->sortingOrder = kSortingOrder;

  eng::GameObject* backdrop = Child(root, "Backdrop");
  ui::RectTransform::Of(backdrop)->Stretch();
  backdrop->AddComponent<ui::Image>()->color = kBackdrop;  // takes the pointer: the game below is left alone

  eng::GameObject* header = Child(root, "Header");
  ui::RectTransform::Of(header)->Stretch();
  eng::GameObject* title = Child(header, "Title");
  ui::RectTransform::Of(title)->sizeDelta = {150, kRowHeight};
  AddText(title, "Ad inspector", 18, ui::TextAnchor::MiddleLeft, kButtonOn, false)->fontStyle = ui::FontStyle::Bold;
  header_.push_back(title);
  // The handlers capture this reference instead of the bare pointer and test it, so a click that
  // arrives after the overlay is destroyed does nothing.
  eng::Ref<AdInspector> self(this);
  for (int i = 0; i < kPageCount; ++i) {
    Page p = Page(i);
    Made b = AddButton(header, std::string("Tab_") + PageTitle(p), PageTitle(p), 112, [self, p] {
      if (self) self->ShowPage(p);
    });
    header_.push_back(b.go);
    // tabs_[i] must stay the tab of Page(i); Paint highlights by that index.
    tabs_.push_back(b.image);
  }
  // A step is the visible lines less two, so two lines of the old view stay in sight: with 30
  // visible it moves 28. It is worked out at the click because the count changes with the screen
  // and page.
  header_.push_back(AddButton(header, "ScrollUp", "▲", 44, [self] {
                      if (self) self->Scroll(-std::max(1, self->visibleLines() - 2));
                    }).go);
  header_.push_back(AddButton(header, "ScrollDown", "▼", 44, [self] {
                      if (self) self->Scroll(std::max(1, self->visibleLines() - 2));
                    }).go);
  header_.push_back(AddButton(header, "Close", "Close (F9)", 112, [] { AdInspector::Close(); }).go);

  eng::GameObject* bar = Child(root, "TestBar");
  testBarGo_ = bar;
  ui::RectTransform::Of(bar)->Stretch();
  testBar_.push_back(AddButton(bar, "PlacementPrev", "◀", 40, [self] { if (self) self->CyclePlacement(-1); }).go);
  // The label is itself a button that steps forward; its text stays empty until Paint fills in the
  // choice.
  Made pl = AddButton(bar, "Placement", "", 170, [self] { if (self) self->CyclePlacement(1); });
  placementLabel_ = pl.label;
  testBar_.push_back(pl.go);
  testBar_.push_back(AddButton(bar, "PlacementNext", "▶", 40, [self] { if (self) self->CyclePlacement(1); }).go);
  testBar_.push_back(AddButton(bar, "NetworkPrev", "◀", 40, [self] { if (self) self->CycleNetwork(-1); }).go);
  Made nl = AddButton(bar, "Network", "", 110, [self] { if (self) self->CycleNetwork(1); });
  networkLabel_ = nl.label;
  testBar_.push_back(nl.go);
  testBar_.push_back(AddButton(bar, "NetworkNext", "▶", 40, [self] { if (self) self->CycleNetwork(1); }).go);
  testBar_.push_back(AddButton(bar, "Load", "Load", 90, [self] { if (self) self->TestLoad(); }).go);
  testBar_.push_back(AddButton(bar, "Show", "Show", 90, [self] { if (self) self->TestShow(); }).go);
  testBar_.push_back(AddButton(bar, "Remove", "Remove", 90, [self] { if (self) self->TestRemove(); }).go);

  bodyGo_ = Child(root, "Body");
  body_ = AddText(bodyGo_, "", kFontSize, ui::TextAnchor::UpperLeft, kText);
  // Lines arrive already wrapped to columns_. A second wrap by the label would add lines that the
  // scroll arithmetic does not know about.
  body_->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
  body_->verticalOverflow = ui::VerticalWrapMode::Truncate;

  eng::GameObject* footer = Child(root, "Footer");
  auto* frt = ui::RectTransform::Of(footer);
  frt->anchorMin = {0, 0};
  frt->anchorMax = {1, 0};
  frt->pivot = {0, 0};
  frt->setOffsetMin({kMargin, 4});
  frt->setOffsetMax({-kMargin, 4 + kFooterHeight});
  footer_ = AddText(footer, "", 13, ui::TextAnchor::MiddleLeft, eng::Color(0.65f, 0.70f, 0.78f, 1));
  // Comes last because it places the header, test bar and body made above.
  Layout();
}

void AdInspector::Layout() {
  const float sw = float(std::max(1, ui::Screen::width())), sh = float(std::max(1, ui::Screen::height()));
  const float scale = ScaleFor(sw, sh);
  canvas_->constantScaleFactor = scale;
  // The screen in canvas units: 1080 by 2400 at scale 1.5 is 720 by 1600.
  const float W = sw / scale, H = sh / scale;
  laidOutW_ = sw;
  laidOutH_ = sh;
  float top = kMargin;
  top += Flow(header_, top, W) + kGap;
  const bool test = page_ == Page::Test;
  // The test bar takes height from the body only on its own page, which is why a page change needs
  // a new layout.
  testBarGo_->SetActive(test);
  if (test) top += Flow(testBar_, top, W) + kGap;
  auto* rt = ui::RectTransform::Of(bodyGo_);
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->setOffsetMin({kMargin, kFooterHeight + 8});
  rt->setOffsetMax({-kMargin, -top});
  // The page is laid out for the fixed-width font in the body's columns and lines.
  const int px = std::max(1, int(std::lround(kFontSize * scale)));
  float charW = 0.602f * kFontSize, lineH = 1.17f * kFontSize;
  if (ui::Font* f = ui::Font::Get(kFont, px, false, false)) {
    // Measured at the pixel size really drawn, then divided by the scale to get canvas units; ten
    // digits spread any rounding of the width.
    charW = float(f->MeasureWidth("0000000000")) / 10.f / scale;
    lineH = float(f->lineHeight()) / scale;
  }
  const float bodyW = W - 2 * kMargin, bodyH = H - top - kFooterHeight - 8;
  // One column is held back as slack. A body 700 wide with characters of 9.03 fits 77, so 76 are
  // used; the minimum of 20 matches that of the page formatter.
  columns_ = std::max(20, int(std::floor(bodyW / std::max(1.f, charW))) - 1);
  // At least three lines, whatever the screen, so that the scroll buttons' step of two less still
  // moves.
  visible_ = std::max(3, int(std::floor(bodyH / std::max(1.f, lineH))));
}

void AdInspector::ShowPage(Page p) {
  // Pressing the tab of the page already shown keeps the scroll position.
  if (p != page_) first_ = 0;
  page_ = p;
  // Before Refresh, which wraps text to the column count and cuts it to the line count set here.
  Layout();
  Refresh();
}

// The second remainder is for negative steps: with five pages, -1 from page 0 gives -1, then 4,
// the last page.
void AdInspector::NextPage(int step) { ShowPage(Page(((int(page_) + step) % kPageCount + kPageCount) % kPageCount)); }

void AdInspector::Scroll(int lines) {
  // May run past either end for a moment; Paint brings it back into range. The stored lines are
  // repainted without a new snapshot.
  first_ += lines;
  Paint();
}

void AdInspector::Refresh() {
  refreshedAt_ = eng::Time::realtimeSinceStartup();
  // The screen may have changed since the last layout, for instance while the overlay was closed;
  // the columns must be right before the text is wrapped.
  if (laidOutW_ != float(ui::Screen::width()) || laidOutH_ != float(ui::Screen::height())) Layout();
  lines_ = FormatPage(page_, Snapshot(), columns_, choice_);
  Paint();
}

void AdInspector::Paint() {
  const int n = int(lines_.size());
  // Clamped at each paint, since a fresh snapshot can make the page shorter. With 100 lines and 30
  // visible the last start is 70; a page that fits starts at 0.
  first_ = std::clamp(first_, 0, std::max(0, n - visible_));
  std::string text;
  for (int i = first_; i < std::min(n, first_ + visible_); ++i) {
    if (i > first_) text += '\n';
    text += lines_[size_t(i)];
  }
  body_->text = text;
  for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->color = int(i) == int(page_) ? kButtonOn : kButton;
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (auto* label = tabs_[i]->gameObject()->GetComponentInChildren<ui::Text>())
      label->color = int(i) == int(page_) ? kDark : kText;
  placementLabel_->text = choice_.placement;
  networkLabel_->text = choice_.network;
  std::string where = n > visible_ ? "lines " + std::to_string(first_ + 1) + "-" + std::to_string(std::min(n, first_ + visible_)) +
                                         " of " + std::to_string(n) + " (▲ ▼)"
                                   : std::to_string(n) + " lines";
  footer_->text = std::string(PageTitle(page_)) + " · " + where + " · Tab: next page · F9 or Esc: close" +
                  (status_.empty() ? "" : " · " + status_);
}

// Empty before Build has made the body.
std::string AdInspector::bodyText() const { return body_ ? body_->text : ""; }

void AdInspector::LateUpdate() {
  // A new screen size is handled at once instead of at the next timed refresh, and the return
  // avoids refreshing twice in one frame.
  if (laidOutW_ != float(ui::Screen::width()) || laidOutH_ != float(ui::Screen::height())) {
    Layout();
    Refresh();
    return;
  }
  if (eng::Time::realtimeSinceStartup() - refreshedAt_ >= kRefreshSeconds) Refresh();
}

// ---- the test page ----

void AdInspector::Choose(const std::string& placement, const std::string& network) {
  // Names are stored unchecked. An unknown placement makes CycleNetwork do nothing, and
  // CyclePlacement then counts from the first entry.
  choice_.placement = placement;
  choice_.network = network;
  Refresh();
}

void AdInspector::CyclePlacement(int step) {
  const auto& list = Placements();
  int at = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (choice_.placement == list[i].name) at = int(i);
  // Wraps at both ends, as in NextPage; the placement list must not be empty.
  at = ((at + step) % int(list.size()) + int(list.size())) % int(list.size());
  choice_.placement = list[size_t(at)].name;
  std::vector<std::string> nets = NetworksOf(list[size_t(at)]);
  // The network is kept if the new placement has it too, else its first one is taken, so the pair
  // stays valid. This needs at least one network per placement.
  if (std::find(nets.begin(), nets.end(), choice_.network) == nets.end()) choice_.network = nets.front();
  Refresh();
}

void AdInspector::CycleNetwork(int step) {
  const PlacementInfo* p = FindPlacement(choice_.placement);
  if (!p) return;
  std::vector<std::string> nets = NetworksOf(*p);
  int at = 0;
  for (size_t i = 0; i < nets.size(); ++i)
    if (choice_.network == nets[i]) at = int(i);
  // Needs a non-empty network list; a network not in it counts as the first, so one step forward
  // lands on the second.
  at = ((at + step) % int(nets.size()) + int(nets.size())) % int(nets.size());
  choice_.network = nets[size_t(at)];
  Refresh();
}

void AdInspector::TestLoad() {
  std::string why;
  // On failure the reason written to why goes into the status, which Paint appends to the footer.
  // It stays there until another test action replaces it.
  status_ = SingleNetworkTest::Load(choice_.placement, choice_.network, &why) ? "test loading" : "cannot test: " + why;
  Refresh();
}

void AdInspector::TestShow() {
  std::string why;
  status_ = SingleNetworkTest::Show(&why) ? "test shown" : "cannot show: " + why;
  Refresh();
}

void AdInspector::TestRemove() {
  SingleNetworkTest::Close();
  status_ = "test ended";
  Refresh();
}

}  // namespace inspector
