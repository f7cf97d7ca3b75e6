// Canvases and their registry, canvas groups and the aspect-ratio fitter.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layout_detail.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> r;
  return r;
}
uint64_t g_serial = 0;
int g_screenW = 1280, g_screenH = 720;
}  // namespace

int Screen::width() { return g_screenW; }
int Screen::height() { return g_screenH; }
void Screen::SetSize(int w, int h) {
  g_screenW = std::max(1, w);
  g_screenH = std::max(1, h);
}
float Screen::dpi() { return 96.f; }

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 ref, float match) {
  // No usable size on either side means no scaling, which also keeps zero and negative ratios out
  // of the logarithms.
  if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
  // Matching in log space keeps the factor symmetric between width and height.
  float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
  float m = std::clamp(match, 0.f, 1.f);
  // With a 2560x720 screen, a 1280x720 reference and match 0.5, lw is 1 and lh is 0, so the factor
  // is 2^0.5, about 1.41: halfway between the two ratios in doublings.
  return std::pow(2.f, lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
  return ScaleFactorFor({float(Screen::width()), float(Screen::height())}, referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::size() const {
  float f = scaleFactor();
  return {float(Screen::width()) / f, float(Screen::height()) / f};
}

namespace {
std::function<float()>& BottomStrip() {
  static std::function<float()> fn;
  return fn;
}
}  // namespace

void Canvas::SetBottomStrip(std::function<float()> pixels) { BottomStrip() = std::move(pixels); }

float Canvas::BottomStripPixels() { return BottomStrip() ? std::max(0.f, BottomStrip()()) : 0.f; }

float Canvas::bottomRaise() const {
  if (!keepBottomStripClear) return 0.f;
  float px = BottomStripPixels();
  // The strip is in pixels and the margin in reference units, so only the strip is divided: 90
  // pixels at factor 1.5 with margin 8 raise by 68. With no strip the margin is dropped too.
  return px > 0 ? px / scaleFactor() + bottomStripMargin : 0.f;
}

bool Canvas::isRootCanvas() const {
  auto* p = gameObject()->transform()->parent();
  return !p || !detail::RootCanvasOf(p->gameObject());
}

void Canvas::OnEnable() {
  // Each enabling takes a new serial and a place at the end of the registry, so a canvas switched
  // off and on draws after others of equal sortingOrder.
  enableSerial = ++g_serial;
  Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }
Canvas::~Canvas() { std::erase(Registry(), this); }

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) out.push_back(c);
  // Nested canvases without their own sorting draw within their root.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void AspectRatioFitter::Apply(const Rect& parent) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt || aspectMode == AspectMode::None || !(aspectRatio > 0)) return;
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight: {
      float w = (rt->anchorMax.x - rt->anchorMin.x) * parent.width + rt->sizeDelta.x;
      // sizeDelta is the size beyond the anchor span, so that span is taken off again: width 200
      // at ratio 2 needs height 100, and anchors stretched over a 300-high parent make sizeDelta.y
      // -200.
      rt->sizeDelta.y = w / aspectRatio - (rt->anchorMax.y - rt->anchorMin.y) * parent.height;
      break;
    }
    case AspectMode::HeightControlsWidth: {
      float h = (rt->anchorMax.y - rt->anchorMin.y) * parent.height + rt->sizeDelta.y;
      rt->sizeDelta.x = h * aspectRatio - (rt->anchorMax.x - rt->anchorMin.x) * parent.width;
      break;
    }
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      // Centred in the parent, as large as fits (or as small as covers).
      float w = parent.width, h = parent.height;
      if (w <= 0 || h <= 0) return;
      bool widthLimited = (w / h) < aspectRatio;
      // In a 1600x900 parent with ratio 1, fitting is limited by height and gives 900x900;
      // covering flips the choice and gives 1600x1600, a sizeDelta of (0, 700).
      if (aspectMode == AspectMode::EnvelopeParent) widthLimited = !widthLimited;
      Vec2 size = widthLimited ? Vec2(w, w / aspectRatio) : Vec2(h * aspectRatio, h);
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = size - Vec2(w, h);
      break;
    }
    default: break;
  }
}

GroupState GroupStateOf(const eng::GameObject* go) {
  GroupState s;
  // Starts at the element itself and multiplies alpha upwards, so 0.5 under 0.8 gives 0.4; a
  // single false among the enabled groups visited is enough to clear either flag.
  for (const eng::Transform* t = go->transform(); t; t = t->parent()) {
    bool stop = false;
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= std::clamp(g->alpha, 0.f, 1.f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      // The walk ends only after the other groups on this object are counted, since they are not
      // parents.
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace ui
