// Placing a native ad in the free band of its screen and arranging its parts.
#include "houseads/NativeAdSlot.h"

#include <algorithm>

#include "houseads/NativeAdTest.h"
#include "platform/ads/fan.h"
#include "platform/ads/simulation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

namespace houseads {

namespace {

using media::Rect;

// Puts `go` at (x, y) from the presenter's bottom-left corner, w x h units.
void Put(eng::GameObject* go, float x, float y, float w, float h) {
  if (!go) return;
  auto* rt = ui::RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {std::max(0.f, w), std::max(0.f, h)};
}

template <class T>
eng::GameObject* GoOf(const eng::Ref<T>& r) {
  T* p = r.get();
  return p ? p->gameObject() : nullptr;
}

void Font(const eng::Ref<ui::Text>& t, float size) {
  if (ui::Text* text = t.get()) text->fontSize = std::max(8, int(size));
}

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

float NativeAdSlot::BannerStripPixels(eng::Vec2 screen) {
  float d = std::min(screen.x, screen.y) / 360.f;
  if (d <= 0) return 0;
  float hdp = screen.y / d;
  float smart = hdp <= 400 ? 32.f : hdp <= 720 ? 50.f : 90.f;
  return std::max(50.f, smart) * d;
}

std::optional<Rect> NativeAdSlot::Band(const Rect& f, const std::optional<Rect>& c, Side side, float gap,
                                       eng::Vec2 maxSize) {
  float x0 = f.x, y0 = f.y, x1 = f.xMax(), y1 = f.yMax();
  float midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
  switch (side) {
    case Side::Left: x1 = c ? c->x - gap : midX - gap / 2; break;
    case Side::Right: x0 = c ? c->xMax() + gap : midX + gap / 2; break;
    case Side::Above: y0 = c ? c->yMax() + gap : midY + gap / 2; break;
    case Side::Below: y1 = c ? c->y - gap : midY - gap / 2; break;
  }
  x0 = std::max(x0, f.x);
  x1 = std::min(x1, f.xMax());
  y0 = std::max(y0, f.y);
  y1 = std::min(y1, f.yMax());
  float w = std::min(x1 - x0, maxSize.x), h = std::min(y1 - y0, maxSize.y);
  if (w <= 0 || h <= 0) return std::nullopt;
  return Rect{(x0 + x1 - w) / 2, (y0 + y1 - h) / 2, w, h};
}

void NativeAdSlot::Awake() { presenter_ = GetComponent<NativeAdTest>(); }

void NativeAdSlot::OnEnable() { Apply(); }

void NativeAdSlot::LateUpdate() {
  eng::Vec2 screen{float(ui::Screen::width()), float(ui::Screen::height())};
  if (screen != appliedFor_) Apply();
}

void NativeAdSlot::Apply() {
  auto* rt = ui::RectTransform::Of(gameObject());
  ui::Canvas* canvas = rt->canvas();
  ui::RectTransform* parent = rt->parentRect();
  if (!canvas || !parent) return;
  eng::Vec2 screen{float(ui::Screen::width()), float(ui::Screen::height())};
  appliedFor_ = screen;
  float s = canvas->scaleFactor();
  if (s <= 0) return;

  Rect freeRect{margin * s, BannerStripPixels(screen) + gap * s, screen.x - 2 * margin * s, 0};
  if (eng::GameObject* f = floor.get())
    freeRect.y = std::max(freeRect.y, ui::RectTransform::Of(f)->screenRect().yMax() + gap * s);
  freeRect.height = screen.y - margin * s - freeRect.y;

  std::optional<Rect> content;
  for (auto& a : avoid) {
    if (!a) continue;
    Rect r = ui::RectTransform::Of(a.get())->screenRect();
    content = content ? Union(*content, r) : r;
  }
  const bool wide = screen.x >= screen.y;
  eng::Vec2 most = wide ? landscapeMax : portraitMax;
  std::optional<Rect> band = Band(freeRect, content, wide ? landscape : portrait, gap * s, most * s);
  Rect target = band.value_or(Rect{0, 0, 0, 0});
  placed_ = target;

  Rect pr = parent->screenRect();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {(target.x - pr.x) / s, (target.y - pr.y) / s};
  rt->sizeDelta = {target.width / s, target.height / s};
  LayoutParts(target.width / s, target.height / s);
}

void NativeAdSlot::LayoutParts(float w, float h) {
  NativeAdTest* p = presenter_ ? presenter_ : GetComponent<NativeAdTest>();
  if (!p || w <= 0 || h <= 0) return;
  tall_ = h >= w * 0.9f;
  const float pad = std::clamp(std::min(w, h) * 0.045f, 6.f, 18.f);
  const float rowH = std::clamp(h * 0.06f, 14.f, 26.f);
  const float top = h - pad;

  // Top row: the sponsored label, the AdChoices mark at the right.
  Put(GoOf(p->sponsored), pad, top - rowH, w * 0.5f, rowH);
  Font(p->sponsored, rowH * 0.72f);
  float choicesW = rowH * 4.2f;
  Put(GoOf(p->adChoices), w - pad - choicesW, top - rowH, choicesW, rowH);

  ui::Text* ctaLabel = nullptr;
  if (ui::Button* b = p->callToActionButton.get()) ctaLabel = b->GetComponentInChildren<ui::Text>(true);
  const float below = top - rowH - pad * 0.5f;  // top of the ad's content

  auto header = [&](float x, float yTop, float width, float headerH) {
    Put(p->iconImage.get(), x, yTop - headerH, headerH, headerH);
    float tx = x + headerH + pad, tw = width - headerH - pad;
    Put(GoOf(p->advertiserName), tx, yTop - headerH * 0.56f, tw, headerH * 0.56f);
    Font(p->advertiserName, std::clamp(headerH * 0.32f, 12.f, 34.f));
    Put(GoOf(p->socialContext), tx, yTop - headerH, tw, headerH * 0.44f);
    Font(p->socialContext, std::clamp(headerH * 0.22f, 10.f, 22.f));
  };
  auto cta = [&](float x, float y, float width, float ctaH) {
    Put(GoOf(p->callToActionButton), x, y, width, ctaH);
    if (ctaLabel) ctaLabel->fontSize = std::max(10, int(std::clamp(ctaH * 0.42f, 12.f, 30.f)));
  };

  if (tall_) {
    const float headerH = std::clamp(h * 0.15f, 40.f, 110.f);
    header(pad, below, w - 2 * pad, headerH);
    const float ctaH = std::clamp(h * 0.11f, 36.f, 72.f);
    cta(pad, pad, w - 2 * pad, ctaH);
    const float roomTop = below - headerH - pad, roomBottom = pad + ctaH + pad;
    const float room = std::max(0.f, roomTop - roomBottom);
    const float mediaH = std::min((w - 2 * pad) * 0.5236f, room * 0.62f);
    Put(p->mediaView.get(), pad, roomTop - mediaH, w - 2 * pad, mediaH);
    const float bodyH = std::max(0.f, room - mediaH - pad * 0.5f);
    Put(GoOf(p->body), pad, roomBottom, w - 2 * pad, bodyH);
    Font(p->body, std::clamp(bodyH / 3.6f, 10.f, 24.f));
  } else {
    const float contentH = below - pad;
    const float mediaW = std::min(w * 0.5f, contentH / 0.5236f);
    const float mediaH = mediaW * 0.5236f;
    Put(p->mediaView.get(), pad, pad + (contentH - mediaH) / 2, mediaW, mediaH);
    const float x0 = pad + mediaW + pad, rw = w - x0 - pad;
    const float headerH = std::clamp(contentH * 0.3f, 36.f, 100.f);
    header(x0, below, rw, headerH);
    const float ctaH = std::clamp(contentH * 0.2f, 32.f, 64.f);
    cta(x0, pad, rw, ctaH);
    const float bodyH = std::max(0.f, below - headerH - pad * 0.5f - (pad + ctaH + pad * 0.5f));
    Put(GoOf(p->body), x0, pad + ctaH + pad * 0.5f, rw, bodyH);
    Font(p->body, std::clamp(bodyH / 3.4f, 10.f, 22.f));
  }

  // The house GIF takes the whole card.
  if (eng::Transform* gif = transform()->Find(NativeAdTest::kGifChild))
    Put(gif->gameObject(), pad, pad, w - 2 * pad, h - 2 * pad);
}

}  // namespace houseads
