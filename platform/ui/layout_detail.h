// Shared pieces of the layout code (not part of the toolkit's interface).
#pragma once
#include "platform/ui/rect_transform.h"

namespace ui::detail {

// An element's rect settings; objects without a RectTransform fill their parent.
struct RectParams {
  Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, anchoredPosition{0, 0}, sizeDelta{0, 0};
};
RectParams ParamsOf(const eng::GameObject* go);
// Places an element in its parent's rect: the matrix to parent space and the
// element-space rect. The transform adds rotation about Z and scale.
void Place(const RectParams& p, const Rect& parent, const eng::Transform* t, glm::mat3& local, Rect& rect);
// The bottom strip: an element anchored to a bottom edge that lies on the
// screen's bottom is raised by `raise`; `atBottom` says whether the
// element's own bottom edge lies there too (a panel stretched from it).
RectParams RaisedFromBottom(const RectParams& p, bool parentAtBottom, float raise, bool& atBottom);
Canvas* RootCanvasOf(const eng::GameObject* go);
bool Resolve(const eng::GameObject* go, glm::mat3& toCanvas, Rect& rect, Canvas** canvasOut, bool* atBottom = nullptr);

}  // namespace ui::detail
