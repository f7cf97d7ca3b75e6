// Geometry of images (simple, filled horizontally, vertically or radially),
// raw images and text in element space.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"

namespace ui {

// Turns images, raw textures and text into coloured, textured triangles in element space, where y
// grows upwards. Build looks up the element's rectangle and hands it to the virtual BuildIn, which
// each kind overrides; callers that already have a rectangle go straight to BuildIn. Vertices are
// appended and nothing here clears them, while a mesh holds a single texture, so graphics with
// different textures need separate meshes. Text sends its paths through BuildText, which keeps
// wrapped lines and a rendered texture in mutable members, so even const calls change state.
void Mesh2D::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c) {
  UIVertex a{{p0.x, p0.y}, {uv0.x, uv0.y}, c}, b{{p0.x, p1.y}, {uv0.x, uv1.y}, c};
  UIVertex d{{p1.x, p1.y}, {uv1.x, uv1.y}, c}, e{{p1.x, p0.y}, {uv1.x, uv0.y}, c};
  vertices.insert(vertices.end(), {a, b, d, a, d, e});
}

void Mesh2D::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  vertices.insert(vertices.end(), {a, b, c});
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

// An object without a RectTransform gets an empty rectangle at the origin, so callers need no null
// check.
static Rect ElementRect(const Graphic& g) {
  if (auto* rt = g.rectTransform()) return rt->rect();
  return {0, 0, 0, 0};
}

void Graphic::Build(Mesh2D& out) const { BuildIn(out, ElementRect(*this)); }

void Graphic::BuildIn(Mesh2D& out, const Rect& r) const {
  out.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, color * tint);
}

// NaN and both infinities become 0, because clamp would let NaN through. BuildIn relies on the
// stored value lying in 0..1.
void Image::setFillAmount(float v) { fillAmount_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) rt->sizeDelta = {sprite->rect().width, sprite->rect().height};
}

namespace {

// Point on the unit square [0,1]^2 hit by a ray from c at angle a (radians).
Vec2 RayToBox(Vec2 c, float a) {
  Vec2 d{std::cos(a), std::sin(a)};
  // The smallest distance to a wall the ray is heading for wins: from (0.5, 0.5) at angle 0, t is
  // 0.5 and the hit is (1, 0.5). Components within 1e-6 of zero are ignored because the cosine of
  // a float pi/2 is not exactly 0; from a centre on the left wall, that tiny negative x would
  // otherwise give t = 0 and collapse the ray.
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (t > 1e8f) t = 0;
  return c + d * t;
}

// Angles (radians) at which a ray from c meets a corner of the unit square.
std::vector<float> CornerAngles(Vec2 c) {
  std::vector<float> out;
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (auto& k : corners) {
    Vec2 d = k - c;
    // A corner that coincides with c has no direction. This happens in Radial90, whose centres are
    // corners, leaving three angles.
    if (glm::length(d) > 1e-6f) out.push_back(std::atan2(d.y, d.x));
  }
  return out;
}

}  // namespace

void Image::BuildIn(Mesh2D& out, const Rect& rect) const {
  Rect r = rect;
  if (preserveAspect && sprite && sprite->rect().height > 0 && r.height > 0) {
    // Shrinks the longer side and centres the result. A 100x100 sprite in a 200x100 rectangle has
    // sa = 1 and ra = 2, so the width becomes 100 and x moves by 50.
    float sa = sprite->rect().width / sprite->rect().height, ra = r.width / r.height;
    if (ra > sa) {
      float w = r.height * sa;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / sa;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  out.texture = sprite ? sprite->texture() : nullptr;
  eng::Vec4 uv = sprite ? sprite->uv() : eng::Vec4(0, 0, 1, 1);
  Color c = color * tint;
  // Normalized rect point -> element point and texture coordinate.
  auto vert = [&](Vec2 n) {
    // Position and texture coordinate come from the same n, so a partial fill crops the picture
    // instead of squeezing it. uv holds the minimum corner in x, y and the maximum corner in z, w.
    return UIVertex{{r.x + n.x * r.width, r.y + n.y * r.height}, {uv.x + n.x * (uv.z - uv.x), uv.y + n.y * (uv.w - uv.y)}, c};
  };
  auto quad = [&](Vec2 n0, Vec2 n1) {
    out.AddTriangle(vert(n0), vert({n0.x, n1.y}), vert(n1));
    out.AddTriangle(vert(n0), vert(n1), vert({n1.x, n0.y}));
  };
  if (type != ImageType::Filled) {
    quad({0, 0}, {1, 1});
    return;
  }
  const float f = fillAmount_;
  if (f <= 0.f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 grows from the right: f = 0.25 covers x from 0.75 to 1. Any other value grows
      // from the left.
      if (fillOrigin == 1) quad({1 - f, 0}, {1, 1});
      else quad({0, 0}, {f, 1});
      return;
    case FillMethod::Vertical:
      if (fillOrigin == 1) quad({0, 1 - f}, {1, 1});
      else quad({0, 0}, {1, f});
      return;
    default: break;
  }
  // Radial fills: a fan from a centre, starting at the origin's direction and
  // sweeping (clockwise by default) over fillAmount of the full arc, cut at
  // the square's corners so the edges stay exact.
  constexpr float kPi = 3.14159265f;
  Vec2 centre;
  float start, sweep;
  // The origin indexes the four-entry tables below, so it must stay within 0..3.
  int o = std::clamp(fillOrigin, 0, 3);
  if (fillMethod == FillMethod::Radial360) {
    centre = {0.5f, 0.5f};
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    start = starts[o];
    sweep = 2 * kPi;
  } else if (fillMethod == FillMethod::Radial180) {
    // Centre on the origin's edge; the arc spans the half towards the middle.
    const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    // These are the starting angles for a clockwise sweep. For the bottom origin it runs from pi
    // (left) through pi/2 (up) to 0 (right), staying inside the square.
    const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
    centre = centres[o];
    start = starts[o];
    sweep = kPi;
  } else {
    // Radial90: centre in a corner (bottom-left, top-left, top-right, bottom-right).
    const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
    centre = centres[o];
    start = starts[o];
    sweep = kPi / 2;
  }
  float dir = fillClockwise ? -1.f : 1.f;
  // For Radial90 at the bottom-left, start moves from pi/2 to 0 and the sweep then rises back to
  // pi/2, covering the same quarter. A full circle needs no such shift.
  if (fillMethod != FillMethod::Radial360 && !fillClockwise) start += -dir * sweep;  // sweep the other way from the far end
  float total = sweep * f;
  // Steps: the start, every corner crossed, and the end.
  std::vector<float> steps{0.f};
  for (float ca : CornerAngles(centre)) {
    // Distance from the start to the corner, measured along the sweep and wrapped into one turn.
    // For a clockwise Radial360 from the bottom, the top-right corner at pi/4 gives -3pi/4, which
    // wraps to 5pi/4.
    float rel = (ca - start) * dir;
    rel = std::fmod(rel, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    // Corners at either end are dropped, as they would only add triangles without area. With that
    // same fill at f = 0.5, total is pi, the corners at pi/4 and 3pi/4 remain, and three triangles
    // result.
    if (rel > 1e-5f && rel < total - 1e-5f) steps.push_back(rel);
  }
  steps.push_back(total);
  std::sort(steps.begin(), steps.end());
  // Needs sorted steps: neighbours then lie on one side of the square, so the straight edge from a
  // to b follows its border.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    Vec2 a = RayToBox(centre, start + dir * steps[i]);
    Vec2 b = RayToBox(centre, start + dir * steps[i + 1]);
    out.AddTriangle(vert(centre), vert(a), vert(b));
  }
}

void RawImage::BuildIn(Mesh2D& out, const Rect& r) const {
  out.texture = texture;
  out.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect.x, uvRect.y}, {uvRect.xMax(), uvRect.yMax()}, color * tint);
}

// ---- text ----

namespace {
bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }
// Relies on TextAnchor listing left, center, right within each row: MiddleRight is 5, giving
// column 2 and row 1. Reordering the enum breaks both helpers.
int HAlign(TextAnchor a) { return int(a) % 3; }
int VAlign(TextAnchor a) { return int(a) / 3; }  // 0 upper, 1 middle, 2 lower
}  // namespace

std::vector<std::string> Text::WrappedLines() const {
  Rect r = ElementRect(*this);
  float maxW = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.f;
  // Measures at the unscaled font size and bypasses shaped_, so breaks can differ from those
  // BuildText finds at a screen scale. Without a font, the estimate counts bytes, so multi-byte
  // UTF-8 characters count more than once.
  Font* f = Font::Get(font, std::max(1, fontSize), IsBold(fontStyle), IsItalic(fontStyle));
  return WrapText(text, maxW, [&](const std::string& s) {
    return f ? float(f->MeasureWidth(s)) : 0.55f * float(fontSize) * float(s.size());
  });
}

Text* Text::AddLabel(eng::GameObject* go, const std::string& text, int size, TextAnchor align, Color color,
                     FontStyle style) {
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->fontStyle = style;
  t->raycastTarget = false;
  return t;
}

Vec2 Text::preferredSize() const {
  Font* f = Font::Get(font, std::max(1, fontSize), IsBold(fontStyle), IsItalic(fontStyle));
  // A width of 0 turns wrapping off, so only the text's own line breaks count. Without a font, two
  // lines at size 20 and spacing 1 are 20 * 1.17 * 2 = 46.8 high.
  auto lines = WrapText(text, 0, [&](const std::string& s) {
    return f ? float(f->MeasureWidth(s)) : 0.55f * float(fontSize) * float(s.size());
  });
  float w = 0;
  for (auto& l : lines) w = std::max(w, f ? float(f->MeasureWidth(l)) : 0.55f * float(fontSize) * float(l.size()));
  float lh = f ? float(f->lineHeight()) : float(fontSize) * 1.17f;
  return {w, lh * lineSpacing * float(lines.size())};
}

void Text::BuildIn(Mesh2D& out, const Rect& rect) const { BuildText(out, 1.f, false, rect); }

void Text::BuildText(Mesh2D& out, float pixelScale, bool rasterize) const {
  BuildText(out, pixelScale, rasterize, ElementRect(*this));
}

void Text::BuildText(Mesh2D& out, float pixelScale, bool rasterize, const Rect& r) const {
  if (text.empty()) return;
  Color c = color * tint;
  // The lower bound also keeps the later divisions by pixelScale away from zero.
  pixelScale = std::clamp(pixelScale, 0.05f, 20.f);
  int px = std::clamp(int(std::lround(float(fontSize) * pixelScale)), 1, 512);
  const float maxW = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width * pixelScale : 0.f;
  const bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
  const float maxH = truncate ? r.height * pixelScale : 0.f;
  // Wrapping and measuring go through the font's shaper; they are redone only
  // when the text, its font, size, width or height changes.
  Shaped& sh = shaped_;
  // Colour and alignment are absent because they don't affect wrapping; the wrap mode counts
  // through maxW. A new input to the shaping must be both compared here and stored below, or stale
  // lines stay in use.
  if (!sh.valid || sh.px != px || sh.style != fontStyle || sh.maxWidth != maxW || sh.maxHeight != maxH ||
      sh.lineSpacing != lineSpacing || sh.truncate != truncate || sh.text != text || sh.font != font) {
    Font* f = Font::Get(font, px, IsBold(fontStyle), IsItalic(fontStyle));
    auto measure = [&](const std::string& s) {
      return f ? float(f->MeasureWidth(s)) : 0.55f * float(px) * float(s.size());
    };
    sh.lines = WrapText(text, maxW, measure);
    sh.lineHeight = (f ? float(f->lineHeight()) : float(px) * 1.17f) * lineSpacing;
    if (truncate && sh.lineHeight > 0) {
      // At least one line survives, however low the rectangle. The 0.01 absorbs rounding when the
      // lines fit exactly; a height of 50 with 20 per line keeps 2.
      size_t fit = size_t(std::max(1.f, std::floor(maxH / sh.lineHeight + 0.01f)));
      if (sh.lines.size() > fit) sh.lines.resize(fit);
    }
    sh.widths.clear();
    sh.texWidth = 0;
    for (auto& l : sh.lines) {
      sh.widths.push_back(measure(l));
      sh.texWidth = std::max(sh.texWidth, sh.widths.back());
    }
    sh.text = text;
    sh.font = font;
    sh.px = px;
    sh.style = fontStyle;
    sh.maxWidth = maxW;
    sh.maxHeight = maxH;
    sh.lineSpacing = lineSpacing;
    sh.truncate = truncate;
    sh.hasFont = f != nullptr;
    // Matches no column, so the texture made from the previous lines is rendered again before its
    // next use.
    sh.textureAlign = -1;
    sh.valid = true;
  }
  const float lineH = sh.lineHeight;
  const float texW = sh.texWidth;
  float texH = lineH * float(sh.lines.size());
  // Quad size in element units.
  float qw = texW / pixelScale, qh = texH / pixelScale;
  float x0 = r.x, y1 = r.yMax();
  int ha = HAlign(alignment), va = VAlign(alignment);
  // x0 is the left edge and y1 the top edge of the text block. Centred text larger than the
  // rectangle sticks out equally on both sides.
  if (ha == 1) x0 = r.x + (r.width - qw) * 0.5f;
  if (ha == 2) x0 = r.xMax() - qw;
  if (va == 1) y1 = r.yMax() - (r.height - qh) * 0.5f;
  if (va == 2) y1 = r.y + qh;
  // Snaps the corner to whole pixels so texels can line up with the screen: 10.3 at scale 2 is
  // 20.6, rounds to 21 and becomes 10.5.
  x0 = std::round(x0 * pixelScale) / pixelScale;
  y1 = std::round(y1 * pixelScale) / pixelScale;
  if (rasterize && sh.hasFont) {
    // Only the column matters here, since vertical alignment just moves the quad. A failed render
    // leaves cache null, so the next call tries again.
    if (!cache || sh.textureAlign != ha) {
      Font* f = Font::Get(font, px, IsBold(fontStyle), IsItalic(fontStyle));
      cache = f ? f->Render(sh.lines, int(std::ceil(texW)), ha, lineSpacing) : nullptr;
      cacheKey = std::to_string(px) + "|" + std::to_string(int(texW)) + "|" + std::to_string(ha) + "|" +
                 std::to_string(lineSpacing) + "|" + font + "|" + std::to_string(int(fontStyle)) + "|" + text;
      sh.textureAlign = ha;
    }
    if (!cache || cache->width() == 0) return;
    out.texture = cache;
    // Takes the texture's real size rather than the measured one, so one texel covers one pixel at
    // this scale.
    qw = float(cache->width()) / pixelScale;
    qh = float(cache->height()) / pixelScale;
    out.AddQuad({x0, y1 - qh}, {x0 + qw, y1}, {0, 0}, {1, 1}, c);
    return;
  }
  // Without a rasterized font: one block per line, where the glyphs would be.
  for (size_t i = 0; i < sh.lines.size(); ++i) {
    float w = sh.widths[i] / pixelScale;
    // Aligns each line within the block: with qw = 100 and w = 60, a centred line shifts by 20 and
    // a right-aligned one by 40.
    float lx = ha == 0 ? x0 : ha == 1 ? x0 + (qw - w) * 0.5f : x0 + qw - w;
    float top = y1 - float(i) * lineH / pixelScale;
    // Empty lines draw nothing but still take up height, because top depends on the index. The
    // mesh's texture is left as the caller set it.
    if (w > 0) out.AddQuad({lx, top - lineH / pixelScale}, {lx + w, top}, {0, 0}, {1, 1}, c);
  }
}

}  // namespace ui
