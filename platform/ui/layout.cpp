// The layout pass: one walk down each root canvas, in hierarchy order.
#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/ui/layout_detail.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

namespace ui {

namespace {

void Walk(Layout& out, eng::GameObject* go, Canvas* canvas, const glm::mat3& parentToScreen, const Rect& parentRect,
          GroupState group, int depth, bool isRoot) {
  if (!go->activeSelf() || go->destroyPending()) return;
  // One pass over the components finds everything the layout needs.
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  AspectRatioFitter* fit = nullptr;
  Slider* slider = nullptr;
  Canvas* ownCanvas = nullptr;
  for (auto& c : go->components()) {
    eng::Component* p = c.get();
    if (!rt) rt = dynamic_cast<RectTransform*>(p);
    if (!graphic)
      if (auto* g = dynamic_cast<Graphic*>(p); g && g->enabled()) graphic = g;
    if (!fit) fit = dynamic_cast<AspectRatioFitter*>(p);
    if (!slider) slider = dynamic_cast<Slider*>(p);
    if (!ownCanvas) ownCanvas = dynamic_cast<Canvas*>(p);
    if (auto* g = dynamic_cast<CanvasGroup*>(p); g && g->enabled()) {
      if (g->ignoreParentGroups) group = GroupState{};
      group.alpha *= std::clamp(g->alpha, 0.f, 1.f);
      group.interactable = group.interactable && g->interactable;
      group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    }
  }
  glm::mat3 toScreen;
  Rect rect;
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
    detail::Place(params, parentRect, go->transform(), local, rect);
    toScreen = parentToScreen * local;
  }
  LaidOutElement e;
  e.rt = rt;
  e.graphic = graphic;
  e.canvas = canvas;
  e.toScreen = toScreen;
  e.rect = rect;
  e.group = group;
  e.depth = depth;
  out.elements.push_back(e);
  if (slider) slider->UpdateVisuals();
  for (eng::Transform* child : go->transform()->children())
    Walk(out, child->gameObject(), canvas, toScreen, rect, group, depth + 1, false);
}

}  // namespace

void BuildLayout(Layout& out) { BuildLayout(out, Canvas::RootCanvases()); }

void BuildLayout(Layout& out, const std::vector<Canvas*>& canvases) {
  out.elements.clear();
  out.screenWidth = Screen::width();
  out.screenHeight = Screen::height();
  for (Canvas* c : canvases) {
    if (!c->isActiveAndEnabled()) continue;
    // Canvas groups above the canvas still apply.
    GroupState g;
    if (auto* p = c->transform()->parent()) g = GroupStateOf(p->gameObject());
    if (c->isRootCanvas()) {
      Walk(out, c->gameObject(), c, Scale2D(Vec2(c->scaleFactor())), Rect{}, g, 0, true);
    } else {
      Canvas* root = detail::RootCanvasOf(c->gameObject());
      glm::mat3 toCanvas;
      Rect rect;
      if (!root || !detail::Resolve(c->gameObject(), toCanvas, rect, nullptr)) continue;
      Walk(out, c->gameObject(), c, Scale2D(Vec2(root->scaleFactor())) * toCanvas, rect, g, 0, true);
    }
  }
}

}  // namespace ui
