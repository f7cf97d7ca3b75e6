// Placing a native ad in the free band of its screen and arranging its parts.
#include "houseads/NativeAdSlot.h"

#include <algorithm>
#include <cmath>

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

// The largest size from the layout's down to `minSize` at which the text's
// wrapped lines, at most `maxLines` of them, fit its part.
void Fit(ui::Text& t, int layoutSize, int minSize, size_t maxLines) {
  t.fontSize = layoutSize;
  if (t.text.empty()) return;
  for (; t.fontSize > minSize; --t.fontSize) {
    size_t lines = t.WrappedLines().size();
    float lineH = t.preferredSize().y / float(std::max<size_t>(1, lines));
    if (lines <= maxLines && lineH * float(lines) <= t.rectTransform()->rect().height) return;
  }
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
  FitTexts();
}

void NativeAdSlot::FitTexts() {
  NativeAdTest* p = presenter_ ? presenter_ : GetComponent<NativeAdTest>();
  if (!p) return;
  const int least = std::max(6, int(std::ceil(minTextPx_)));
  auto fit = [](const eng::Ref<ui::Text>& ref, Fitted& f, int minSize, size_t maxLines) {
    ui::Text* t = ref.get();
    if (!t) return;
    if (f.size == 0) f.size = t->fontSize;
    if (t->text == f.text && t->fontSize <= f.size) return;
    f.text = t->text;
    Fit(*t, f.size, minSize, maxLines);
  };
  fit(p->advertiserName, title_, least + 1, 1);
  fit(p->socialContext, social_, least, 1);
  fit(p->body, body_, least, 4);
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

  // Placed from the parent's top-left corner: a screen raises what is
  // anchored to its bottom edge above the banner strip, and this rectangle
  // already keeps clear of it.
  Rect pr = parent->screenRect();
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 0};
  rt->anchoredPosition = {(target.x - pr.x) / s, (target.y - pr.yMax()) / s};
  rt->sizeDelta = {target.width / s, target.height / s};
  LayoutParts(target.width / s, target.height / s);
}

// Sizes are worked out in screen pixels, so that the texts stay readable on
// a canvas scaled down for a tall screen, and set in the canvas's units.
void NativeAdSlot::LayoutParts(float w, float h) {
  NativeAdTest* p = presenter_ ? presenter_ : GetComponent<NativeAdTest>();
  ui::Canvas* canvas = ui::RectTransform::Of(gameObject())->canvas();
  if (!p || !canvas || w <= 0 || h <= 0) return;
  const float s = std::max(0.01f, canvas->scaleFactor());
  const float W = w * s, H = h * s;
  auto put = [s](eng::GameObject* go, float x, float y, float pw, float ph) { Put(go, x / s, y / s, pw / s, ph / s); };
  auto font = [s](const eng::Ref<ui::Text>& t, float px) { Font(t, px / s); };
  tall_ = H >= W * 0.9f;
  const float pad = std::clamp(std::min(W, H) * 0.04f, 6.f, 16.f);
  const float rowH = std::clamp(H * 0.06f, 18.f, 30.f);
  const float top = H - pad;

  // Top row: the sponsored label, the AdChoices mark at the right.
  put(GoOf(p->sponsored), pad, top - rowH, W * 0.5f, rowH);
  font(p->sponsored, rowH * 0.66f);
  const float choicesW = rowH * 4.4f;
  eng::GameObject* choices = GoOf(p->adChoices);
  put(choices, W - pad - choicesW, top - rowH, choicesW, rowH);
  if (choices)
    if (auto* label = choices->GetComponentInChildren<ui::Text>(true)) label->fontSize = std::max(6, int(rowH * 0.56f / s));

  ui::Text* ctaLabel = nullptr;
  if (ui::Button* b = p->callToActionButton.get()) ctaLabel = b->GetComponentInChildren<ui::Text>(true);
  float below = top - rowH - pad * 0.5f;  // top of the ad's content

  auto header = [&](float x, float yTop, float width, float headerH) {
    put(p->iconImage.get(), x, yTop - headerH, headerH, headerH);
    const float tx = x + headerH + pad, tw = width - headerH - pad;
    put(GoOf(p->advertiserName), tx, yTop - headerH * 0.56f, tw, headerH * 0.56f);
    font(p->advertiserName, std::clamp(headerH * 0.34f, 15.f, 30.f));
    put(GoOf(p->socialContext), tx, yTop - headerH, tw, headerH * 0.44f);
    font(p->socialContext, std::clamp(headerH * 0.24f, 12.f, 20.f));
  };
  auto cta = [&](float x, float y, float width, float ctaH) {
    put(GoOf(p->callToActionButton), x, y, width, ctaH);
    if (ctaLabel) ctaLabel->fontSize = std::max(8, int(std::clamp(ctaH * 0.42f, 14.f, 28.f) / s));
  };
  auto bodyIn = [&](float x, float y, float width, float bodyH) {
    put(GoOf(p->body), x, y, width, bodyH);
    font(p->body, std::clamp(bodyH / 3.6f, 13.f, 22.f));
  };

  if (tall_) {
    // A column: header, picture, body, call to action.
    const float headerH = std::clamp(H * 0.15f, 44.f, 96.f);
    header(pad, below, W - 2 * pad, headerH);
    const float ctaH = std::clamp(H * 0.11f, 40.f, 64.f);
    cta(pad, pad, W - 2 * pad, ctaH);
    const float roomTop = below - headerH - pad, roomBottom = pad + ctaH + pad;
    const float room = std::max(0.f, roomTop - roomBottom);
    const float mediaH = std::min((W - 2 * pad) * 0.5236f, room * 0.62f);
    put(p->mediaView.get(), pad, roomTop - mediaH, W - 2 * pad, mediaH);
    bodyIn(pad, roomBottom, W - 2 * pad, std::max(0.f, room - mediaH - pad * 0.5f));
  } else {
    // Header across the top; under it the picture on the left, the body and
    // the call to action on the right.
    const float headerH = std::clamp(H * 0.22f, 44.f, 90.f);
    header(pad, below, W - 2 * pad, headerH);
    below -= headerH + pad;
    const float contentH = below - pad;
    const float mediaW = std::min(W * 0.52f, contentH / 0.5236f), mediaH = mediaW * 0.5236f;
    put(p->mediaView.get(), pad, pad + (contentH - mediaH) / 2, mediaW, mediaH);
    const float x0 = pad + mediaW + pad, rw = W - x0 - pad;
    const float ctaH = std::clamp(contentH * 0.3f, 40.f, 64.f);
    cta(x0, pad, rw, ctaH);
    bodyIn(x0, pad + ctaH + pad * 0.5f, rw, std::max(0.f, below - (pad + ctaH + pad * 0.5f)));
  }

  // The texts are fitted again at the new sizes, down to readable ones.
  minTextPx_ = 11.f / s;
  title_ = {"", p->advertiserName ? p->advertiserName->fontSize : 0};
  social_ = {"", p->socialContext ? p->socialContext->fontSize : 0};
  body_ = {"", p->body ? p->body->fontSize : 0};
  FitTexts();

  // The house GIF takes the whole card, under a caption as big as the
  // sponsored label.
  if (eng::Transform* gif = transform()->Find(NativeAdTest::kGifChild)) {
    put(gif->gameObject(), pad, pad, W - 2 * pad, H - 2 * pad);
    if (eng::Transform* caption = gif->Find("Caption")) {
      auto* rt = ui::RectTransform::Of(caption->gameObject());
      rt->setOffsetMin({pad / s, -(rowH + pad * 0.5f) / s});
      rt->setOffsetMax({-pad / s, -pad * 0.5f / s});
      if (auto* t = caption->gameObject()->GetComponent<ui::Text>()) t->fontSize = std::max(6, int(rowH * 0.66f / s));
    }
    if (eng::Transform* frame = gif->Find("Frame")) {
      auto* rt = ui::RectTransform::Of(frame->gameObject());
      rt->setOffsetMin({pad * 0.5f / s, pad * 0.5f / s});
      rt->setOffsetMax({-pad * 0.5f / s, -(rowH + pad) / s});
    }
  }
}

}  // namespace houseads
