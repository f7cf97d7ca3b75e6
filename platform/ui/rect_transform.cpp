// Rect transform geometry: anchors and pivot to rectangles, and the 2-D
// matrices from element space to canvas and screen space.
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/layout_detail.h"

namespace ui {

// glm stores matrices by column, so m[2] is the third column. Apply gives a point a third
// coordinate of 1, which is what adds this column to it.
glm::mat3 Translate2D(Vec2 t) {
  glm::mat3 m(1);
  m[2] = glm::vec3(t, 1);
  return m;
}
// The columns are the images of the x and y axes, so a positive angle turns counter-clockwise with
// y up: 90 degrees sends (1, 0) to (0, 1).
glm::mat3 Rotate2D(float deg) {
  float r = deg * eng::math::kDeg2Rad, c = std::cos(r), s = std::sin(r);
  glm::mat3 m(1);
  m[0] = {c, s, 0};
  m[1] = {-s, c, 0};
  return m;
}
glm::mat3 Scale2D(Vec2 s) {
  glm::mat3 m(1);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}
// The third coordinate of 1 lets the translation act. The result's third component is dropped
// without a divide, so m must be affine, as products of the three builders above are.
Vec2 Apply(const glm::mat3& m, Vec2 p) {
  glm::vec3 r = m * glm::vec3(p, 1);
  return {r.x, r.y};
}

namespace detail {

// An object without a RectTransform gets the RectParams defaults, so it can still sit in the
// parent chain that Resolve walks.
RectParams ParamsOf(const eng::GameObject* go) {
  RectParams p;
  if (auto* rt = go->GetComponent<RectTransform>()) {
    p.anchorMin = rt->anchorMin;
    p.anchorMax = rt->anchorMax;
    p.pivot = rt->pivot;
    p.anchoredPosition = rt->anchoredPosition;
    p.sizeDelta = rt->sizeDelta;
  }
  return p;
}

// Produces the element's rectangle around its own pivot and the matrix from that space to the
// parent's. With a parent 200 wide at x 0, anchors 0 to 1, sizeDelta.x -20 and pivot 0.5, the
// width is 180, the pivot lands at x 100 and rect.x is -90, which leaves 10 units free on each
// side.
void Place(const RectParams& p, const Rect& parent, const eng::Transform* t, glm::mat3& local, Rect& rect) {
  Vec2 amin{parent.x + p.anchorMin.x * parent.width, parent.y + p.anchorMin.y * parent.height};
  Vec2 amax{parent.x + p.anchorMax.x * parent.width, parent.y + p.anchorMax.y * parent.height};
  Vec2 size = (amax - amin) + p.sizeDelta;
  Vec2 pivotPos = amin + (amax - amin) * p.pivot + p.anchoredPosition;
  // The pivot becomes the origin of element space, so the rotation and scale below act about it.
  rect = {-size.x * p.pivot.x, -size.y * p.pivot.y, size.x, size.y};
  glm::mat3 m = Translate2D(pivotPos);
  if (t) {
    eng::Quat q = t->localRotation();
    // The angle about Z is read from where the rotation sends the x axis.
    eng::Vec3 x = q * eng::Vec3(1, 0, 0);
    float deg = std::atan2(x.y, x.x) * eng::math::kRad2Deg;
    // Points are multiplied on the right, so they are scaled first, then rotated, then moved to
    // the pivot position. Another order would scale or turn the offset too.
    if (std::fabs(deg) > 1e-4f) m = m * Rotate2D(deg);
    eng::Vec3 s = t->localScale();
    if (s.x != 1.f || s.y != 1.f) m = m * Scale2D({s.x, s.y});
  }
  local = m;
}

// The walk goes on after a hit, so the topmost canvas wins over nested ones. The result is null
// when there is none.
Canvas* RootCanvasOf(const eng::GameObject* go) {
  Canvas* found = nullptr;
  for (const eng::Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

// Lifts an element whose two y anchors both lie on the parent's bottom edge, if that parent itself
// rests on the canvas bottom. atBottom tells the children whether this element still rests there:
// it must stretch up from the bottom with its lower edge within half a unit. A raised element
// reports false, so its children move with it and are not raised a second time.
RectParams RaisedFromBottom(const RectParams& p, bool parentAtBottom, float raise, bool& atBottom) {
  const bool pointAtBottom = p.anchorMin.y == 0.f && p.anchorMax.y == 0.f;
  const float offsetMinY = p.anchoredPosition.y - p.sizeDelta.y * p.pivot.y;
  atBottom = parentAtBottom && !pointAtBottom && p.anchorMin.y == 0.f && std::fabs(offsetMinY) < 0.5f;
  if (!parentAtBottom || !pointAtBottom || raise <= 0) return p;
  RectParams q = p;
  q.anchoredPosition.y += raise;
  return q;
}

// Walks up to the root canvas: element space -> canvas space, and the rect.
bool Resolve(const eng::GameObject* go, glm::mat3& toCanvas, Rect& rect, Canvas** canvasOut, bool* atBottomOut) {
  auto* c = go->GetComponent<Canvas>();
  const eng::Transform* parent = go->transform()->parent();
  // A canvas below another canvas is not a root and is laid out like an ordinary element. The root
  // ends the recursion with the identity matrix and a rectangle starting at 0, 0.
  if (c && (!parent || !RootCanvasOf(parent->gameObject()))) {
    Vec2 s = c->size();
    toCanvas = glm::mat3(1);
    rect = {0, 0, s.x, s.y};
    if (canvasOut) *canvasOut = c;
    if (atBottomOut) *atBottomOut = c->keepBottomStripClear;
    return true;
  }
  // On failure toCanvas and rect are left untouched; callers rely on this by setting their
  // fallback values beforehand.
  if (!parent) return false;
  glm::mat3 parentM;
  Rect parentRect;
  Canvas* root = nullptr;
  bool parentAtBottom = false;
  if (!Resolve(parent->gameObject(), parentM, parentRect, &root, &parentAtBottom)) return false;
  if (canvasOut) *canvasOut = root;
  bool atBottom = false;
  RectParams params = RaisedFromBottom(ParamsOf(go), parentAtBottom, root ? root->bottomRaise() : 0.f, atBottom);
  if (atBottomOut) *atBottomOut = atBottom;
  glm::mat3 local;
  Place(params, parentRect, go->transform(), local, rect);
  // The local matrix applies first, taking a point to the parent's space, and parentM carries it
  // on to the canvas.
  toCanvas = parentM * local;
  return true;
}

}  // namespace detail

// In Place the anchor span cancels out of the lower corner, leaving its distance from anchorMin.
Vec2 RectTransform::offsetMin() const {
  return anchoredPosition - sizeDelta * pivot;
}
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition + sizeDelta * (Vec2(1) - pivot);
}
// The opposite corner is read before sizeDelta changes, so it stays fixed. With position 0, size
// 100 and pivot 0.5 the offsets are -50 and 50; setting the minimum to -30 gives size 80 and
// position 10, and the maximum is still 50.
void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 mx = offsetMax();
  sizeDelta = mx - v;
  anchoredPosition = v + sizeDelta * pivot;
}
void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 mn = offsetMin();
  sizeDelta = v - mn;
  anchoredPosition = mn + sizeDelta * pivot;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

// A negative pv.x, as in the default argument, selects the anchor as the pivot.
void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pv) {
  anchorMin = anchorMax = anchor;
  pivot = (pv.x < 0) ? anchor : pv;
  sizeDelta = size;
  anchoredPosition = position;
}

// sizeDelta is what the anchors do not already cover: in a parent 400 wide with anchors 0 to 1, a
// size of 300 stores -100. If the parent cannot be resolved its size counts as 0 and the full size
// is stored.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr{0, 0, 0, 0};
  glm::mat3 m;
  if (auto* p = gameObject()->transform()->parent()) detail::Resolve(p->gameObject(), m, pr, nullptr);
  float parentSize = axis == 0 ? pr.width : pr.height;
  float anchorSpan = (axis == 0 ? (anchorMax.x - anchorMin.x) : (anchorMax.y - anchorMin.y)) * parentSize;
  (axis == 0 ? sizeDelta.x : sizeDelta.y) = size - anchorSpan;
}

Rect RectTransform::rect() const {
  glm::mat3 m;
  Rect r{0, 0, 0, 0};
  if (!detail::Resolve(gameObject(), m, r, nullptr)) {
    // Not under a canvas: the size alone.
    Vec2 s = sizeDelta;
    r = {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
  }
  return r;
}

// The null transform leaves out rotation and scale, so moving the lower corner is enough to place
// the whole rectangle. The bottom raise from Resolve is not applied here either.
Rect RectTransform::RectInParent(const Rect& parentRect) const {
  glm::mat3 local;
  Rect r;
  detail::Place(detail::ParamsOf(gameObject()), parentRect, nullptr, local, r);
  Vec2 o = Apply(local, {r.x, r.y});
  return {o.x, o.y, r.width, r.height};
}

glm::mat3 RectTransform::localToCanvas() const {
  glm::mat3 m(1);
  Rect r;
  detail::Resolve(gameObject(), m, r, nullptr);
  return m;
}

// The canvas scale multiplies on the left, so it scales the translation as well as the size.
// Without a canvas the result is the identity.
glm::mat3 RectTransform::localToScreen() const {
  glm::mat3 m(1);
  Rect r;
  Canvas* c = nullptr;
  if (!detail::Resolve(gameObject(), m, r, &c) || !c) return m;
  return Scale2D(Vec2(c->scaleFactor())) * m;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  glm::mat3 m = localToScreen();
  Rect r = rect();
  out[0] = Apply(m, {r.x, r.y});
  out[1] = Apply(m, {r.x, r.yMax()});
  out[2] = Apply(m, {r.xMax(), r.yMax()});
  out[3] = Apply(m, {r.xMax(), r.y});
}

// A rotated element can have any corner outermost, so all four are compared.
Rect RectTransform::screenRect() const {
  Vec2 c[4];
  GetScreenCorners(c);
  Vec2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  glm::mat3 m = localToScreen();
  // A zero scale on an axis flattens the matrix and leaves it no inverse; local is then not
  // written.
  if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
  local = Apply(glm::inverse(m), screen);
  return true;
}

// Testing in element space keeps the hit area exact for rotated elements, unlike a test against
// screenRect.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  return ScreenPointToLocal(screen, l) && rect().Contains(l);
}

RectTransform* RectTransform::parentRect() const {
  auto* p = gameObject()->transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return detail::RootCanvasOf(gameObject()); }

RectTransform* RectTransform::Of(eng::GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

}  // namespace ui
