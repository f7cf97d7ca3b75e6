// The layout pass: one walk down each root canvas, in hierarchy order.
#include "platform/ui/layout.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ui/layout_detail.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

namespace ui {

namespace {

// What each object carries for the layout, found once by type and reused
// while its component list (by object ids) stays the same: type lookups are
// most of the cost of a pass otherwise.
struct Parts {
  std::vector<uint64_t> ids;
  RectTransform* rt = nullptr;
  std::vector<Graphic*> graphics;
  std::vector<Text*> texts;  // each graphic as a text, or null
  std::vector<CanvasGroup*> groups;
  AspectRatioFitter* fit = nullptr;
  Slider* slider = nullptr;
  Canvas* canvas = nullptr;
  uint64_t seen = 0;
};
std::unordered_map<uint64_t, Parts>& PartsCache() {
  static std::unordered_map<uint64_t, Parts> m;
  return m;
}
uint64_t g_pass = 0;

const Parts& PartsOf(const eng::GameObject* go) {
  Parts& p = PartsCache()[go->id()];
  p.seen = g_pass;
  const auto& comps = go->components();
  bool same = p.ids.size() == comps.size();
  for (size_t i = 0; same && i < comps.size(); ++i) same = p.ids[i] == comps[i]->id();
  if (same) return p;
  p = Parts{};
  p.seen = g_pass;
  for (auto& c : comps) {
    eng::Component* x = c.get();
    p.ids.push_back(x->id());
    if (auto* r = dynamic_cast<RectTransform*>(x); r && !p.rt) p.rt = r;
    if (auto* g = dynamic_cast<Graphic*>(x)) {
      p.graphics.push_back(g);
      p.texts.push_back(dynamic_cast<Text*>(g));
    }
    if (auto* g = dynamic_cast<CanvasGroup*>(x)) p.groups.push_back(g);
    if (auto* f = dynamic_cast<AspectRatioFitter*>(x); f && !p.fit) p.fit = f;
    if (auto* s = dynamic_cast<Slider*>(x); s && !p.slider) p.slider = s;
    if (auto* cv = dynamic_cast<Canvas*>(x); cv && !p.canvas) p.canvas = cv;
  }
  return p;
}

void Walk(Layout& out, eng::GameObject* go, Canvas* canvas, const glm::mat3& parentToScreen, const Rect& parentRect,
          GroupState group, int depth, bool isRoot, bool parentAtBottom, float raise) {
  if (!go->activeSelf() || go->destroyPending()) return;
  const Parts& parts = PartsOf(go);
  RectTransform* rt = parts.rt;
  Graphic* graphic = nullptr;
  Text* text = nullptr;
  for (size_t i = 0; i < parts.graphics.size(); ++i)
    if (parts.graphics[i]->enabled()) {
      graphic = parts.graphics[i];
      text = parts.texts[i];
      break;
    }
  AspectRatioFitter* fit = parts.fit;
  Slider* slider = parts.slider;
  Canvas* ownCanvas = parts.canvas;
  for (CanvasGroup* g : parts.groups) {
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups) group = GroupState{};
    group.alpha *= std::clamp(g->alpha, 0.f, 1.f);
    group.interactable = group.interactable && g->interactable;
    group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
  }
  glm::mat3 toScreen;
  Rect rect;
  bool atBottom = parentAtBottom;
  if (isRoot && canvas->isRootCanvas()) {
    Vec2 s = canvas->size();
    rect = {0, 0, s.x, s.y};
    toScreen = parentToScreen;
  } else if (isRoot) {
    // A nested canvas with its own sorting: placed where it sits in its parent.
    rect = parentRect;
    toScreen = parentToScreen;
  } else {
    // Nested canvases that sort themselves are drawn in their own turn.
    if (ownCanvas && ownCanvas->overrideSorting && ownCanvas->enabled()) return;
    if (fit && fit->enabled()) fit->Apply(parentRect);
    glm::mat3 local;
    detail::RectParams params;
    if (rt) params = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    params = detail::RaisedFromBottom(params, parentAtBottom, raise, atBottom);
    detail::Place(params, parentRect, go->transform(), local, rect);
    toScreen = parentToScreen * local;
  }
  LaidOutElement e;
  e.rt = rt;
  e.graphic = graphic;
  e.text = text;
  e.canvas = canvas;
  e.toScreen = toScreen;
  e.rect = rect;
  e.group = group;
  e.depth = depth;
  out.elements.push_back(e);
  if (slider) slider->UpdateVisuals();
  for (eng::Transform* child : go->transform()->children())
    Walk(out, child->gameObject(), canvas, toScreen, rect, group, depth + 1, false, atBottom, raise);
}

}  // namespace

void BuildLayout(Layout& out) { BuildLayout(out, Canvas::RootCanvases()); }

void BuildLayout(Layout& out, const std::vector<Canvas*>& canvases) {
  out.elements.clear();
  ++g_pass;
  // Objects not met for a while are gone or hidden; forget them.
  if (g_pass % 256 == 0)
    std::erase_if(PartsCache(), [](const auto& kv) { return kv.second.seen + 256 < g_pass; });
  out.screenWidth = Screen::width();
  out.screenHeight = Screen::height();
  for (Canvas* c : canvases) {
    if (!c->isActiveAndEnabled()) continue;
    // Canvas groups above the canvas still apply.
    GroupState g;
    if (auto* p = c->transform()->parent()) g = GroupStateOf(p->gameObject());
    if (c->isRootCanvas()) {
      Walk(out, c->gameObject(), c, Scale2D(Vec2(c->scaleFactor())), Rect{}, g, 0, true, c->keepBottomStripClear,
           c->bottomRaise());
    } else {
      Canvas* root = detail::RootCanvasOf(c->gameObject());
      glm::mat3 toCanvas;
      Rect rect;
      bool atBottom = false;
      if (!root || !detail::Resolve(c->gameObject(), toCanvas, rect, nullptr, &atBottom)) continue;
      Walk(out, c->gameObject(), c, Scale2D(Vec2(root->scaleFactor())) * toCanvas, rect, g, 0, true, atBottom,
           root->bottomRaise());
    }
  }
}

}  // namespace ui
