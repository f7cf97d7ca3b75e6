// Filled-image geometry (horizontal, vertical, radial) and text wrapping.
#include <cmath>
#include <limits>

#include "platform/ui/font.h"
#include "ui_fixture.h"

using eng::Vec2;

namespace {

struct Coverage {
  float area = 0;
  Vec2 min{1e9f}, max{-1e9f};
};

// Area and bounds of the triangles, in units of the element's rect (0..1).
Coverage Measure(const ui::Mesh2D& m, const media::Rect& r) {
  Coverage c;
  for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = {(m.vertices[i + k].pos.x - r.x) / r.width, (m.vertices[i + k].pos.y - r.y) / r.height};
      c.min = glm::min(c.min, p[k]);
      c.max = glm::max(c.max, p[k]);
    }
    c.area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) * 0.5f;
  }
  return c;
}

using Fill = UiFixture;

TEST_F(Fill, AmountsCoverTheExpectedPartOfTheRect) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Bar", {0.5f, 0.5f}, {200, 100});
  auto* img = go->AddComponent<ui::Image>();
  img->type = ui::ImageType::Filled;
  using M = ui::FillMethod;
  struct Case {
    M method;
    int origin;
    bool clockwise;
    float amount, area;
    Vec2 min, max;
  } cases[] = {
      {M::Horizontal, 0, true, 0.3f, 0.3f, {0, 0}, {0.3f, 1}},
      {M::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0}, {1, 1}},
      {M::Vertical, 0, true, 0.5f, 0.5f, {0, 0}, {1, 0.5f}},
      {M::Vertical, 1, true, 0.25f, 0.25f, {0, 0.75f}, {1, 1}},
      {M::Radial360, 2, true, 0.25f, 0.25f, {0.5f, 0.5f}, {1, 1}},   // from the top, clockwise: top-right quarter
      {M::Radial360, 2, false, 0.25f, 0.25f, {0, 0.5f}, {0.5f, 1}},  // anticlockwise: top-left quarter
      {M::Radial360, 0, true, 0.125f, 0.125f, {0, 0}, {0.5f, 0.5f}}, // from the bottom to the bottom-left corner
      {M::Radial360, 0, true, 0.5f, 0.5f, {0, 0}, {0.5f, 1}},
      {M::Radial360, 1, true, 1.f, 1.f, {0, 0}, {1, 1}},
      {M::Radial180, 0, true, 0.5f, 0.5f, {0, 0}, {0.5f, 1}},        // from the left, up to the top middle
      {M::Radial90, 0, true, 0.5f, 0.5f, {0, 0}, {1, 1}},            // corner fan to the diagonal
      {M::Radial90, 0, true, 1.f, 1.f, {0, 0}, {1, 1}},
  };
  const media::Rect r = ui::RectTransform::Of(go)->rect();
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->setFillAmount(c.amount);
    ui::Mesh2D mesh;
    img->Build(mesh);
    Coverage cov = Measure(mesh, r);
    SCOPED_TRACE(::testing::Message() << "method " << int(c.method) << " origin " << c.origin << " cw "
                                      << c.clockwise << " amount " << c.amount);
    EXPECT_NEAR(cov.area, c.area, 1e-4f);
    EXPECT_NEAR(cov.min.x, c.min.x, 1e-4f);
    EXPECT_NEAR(cov.min.y, c.min.y, 1e-4f);
    EXPECT_NEAR(cov.max.x, c.max.x, 1e-4f);
    EXPECT_NEAR(cov.max.y, c.max.y, 1e-4f);
  }
  img->setFillAmount(0);
  ui::Mesh2D none;
  img->Build(none);
  EXPECT_TRUE(none.vertices.empty());
  img->setFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.f);
  img->setFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
}

TEST_F(Fill, SpriteRegionMapsToTextureCoordinates) {
  auto tex = std::make_shared<media::Texture2D>(200, 100);
  auto sprite = media::Sprite::Create(tex, {50, 0, 100, 50}, {0.5f, 0.5f}, 50);
  EXPECT_EQ(sprite->uv(), eng::Vec4(0.25f, 0, 0.75f, 0.5f));
  EXPECT_EQ(sprite->size(), Vec2(2, 1));
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Pic", {0.5f, 0.5f}, {10, 10});
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = sprite;
  img->SetNativeSize();
  EXPECT_EQ(ui::RectTransform::Of(go)->sizeDelta, Vec2(100, 50));
  img->type = ui::ImageType::Filled;
  img->fillMethod = ui::FillMethod::Horizontal;
  img->setFillAmount(0.5f);
  ui::Mesh2D m;
  img->Build(m);
  float maxU = 0;
  for (auto& v : m.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.5f, 1e-5f);  // half of the region 0.25..0.75
  EXPECT_EQ(m.texture, tex);
}

TEST(TextWrap, BreaksAtSpacesLineBreaksAndInsideLongWords) {
  auto count = [](const std::string& s) { return float(s.size()); };
  using V = std::vector<std::string>;
  EXPECT_EQ(ui::WrapText("hello world foo", 11, count), (V{"hello world", "foo"}));
  EXPECT_EQ(ui::WrapText("a\nb\r\n\nc", 10, count), (V{"a", "b", "", "c"}));
  EXPECT_EQ(ui::WrapText("abcdefghij xy", 4, count), (V{"abcd", "efgh", "ij", "xy"}));
  EXPECT_EQ(ui::WrapText("no wrap at all", 0, count), (V{"no wrap at all"}));
  EXPECT_EQ(ui::WrapText("", 5, count), (V{""}));
  // Multi-byte characters are never split.
  auto lines = ui::WrapText("\xc3\xa9\xc3\xa9\xc3\xa9", 4, count);
  EXPECT_EQ(lines, (V{"\xc3\xa9\xc3\xa9", "\xc3\xa9"}));
}

}  // namespace

namespace {

using TextLayout = UiFixture;

// With the real font (DejaVu Sans through fontconfig) where it is installed.
TEST_F(TextLayout, WrapsAlignsAndTruncatesInTheRect) {
  if (ui::FindFontFile("").empty()) GTEST_SKIP() << "no font";
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Label", {0.5f, 0.5f}, {200, 60});
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = 20;
  t->text = "The quick brown fox jumps over the lazy dog";
  auto lines = t->WrappedLines();
  ASSERT_GE(lines.size(), 2u);
  ui::Font* f = ui::Font::Get("", 20, false, false);
  ASSERT_NE(f, nullptr);
  for (auto& l : lines) EXPECT_LE(f->MeasureWidth(l), 200) << l;

  // Right-aligned, rasterized at twice the scale: the quad hugs the right edge.
  t->alignment = ui::TextAnchor::UpperRight;
  t->text = "Hi";
  ui::Mesh2D m;
  t->BuildText(m, 2.f, true);
  ASSERT_EQ(m.vertices.size(), 6u);
  ASSERT_NE(m.texture, nullptr);
  float maxX = -1e9f, maxY = -1e9f;
  for (auto& v : m.vertices) {
    maxX = std::max(maxX, v.pos.x);
    maxY = std::max(maxY, v.pos.y);
  }
  EXPECT_NEAR(maxX, 100, 0.5f);  // rect is -100..100 around the pivot
  EXPECT_NEAR(maxY, 30, 0.5f);
  EXPECT_EQ(m.texture->height(), ui::Font::Get("", 40, false, false)->lineHeight());
  // Some glyph coverage, and the texture is reused while nothing changes.
  auto* tex = dynamic_cast<media::Texture2D*>(m.texture.get());
  ASSERT_NE(tex, nullptr);
  int covered = 0;
  for (size_t i = 3; i < tex->pixels().size(); i += 4) covered += tex->pixels()[i] > 128;
  EXPECT_GT(covered, 20);
  ui::Mesh2D again;
  t->BuildText(again, 2.f, true);
  EXPECT_EQ(again.texture, m.texture);

  // Three lines in a rect that fits two: the last is cut.
  t->text = "one\ntwo\nthree";
  t->fontSize = 20;
  ui::RectTransform::Of(go)->sizeDelta = {200, 50};
  ui::Mesh2D cut;
  t->BuildText(cut, 1.f, false);
  EXPECT_EQ(cut.vertices.size(), 12u);
  t->verticalOverflow = ui::VerticalWrapMode::Overflow;
  ui::Mesh2D all;
  t->BuildText(all, 1.f, false);
  EXPECT_EQ(all.vertices.size(), 18u);
}

// The wrapped lines and their widths are kept between frames: each thing
// they depend on, changed alone, must still give the fresh result.
TEST_F(TextLayout, KeptShapingFollowsTextSizeWidthAndHeight) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Label", {0.5f, 0.5f}, {400, 200});
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = 20;
  t->text = "one two three four five six seven eight";
  auto blocks = [&] {
    ui::Mesh2D m;
    t->BuildText(m, 1.f, false);
    return m.vertices.size() / 6;  // one quad per line
  };
  auto widest = [&] {
    ui::Mesh2D m;
    t->BuildText(m, 1.f, false);
    float w = 0;
    for (size_t i = 0; i + 5 < m.vertices.size(); i += 6) w = std::max(w, m.vertices[i + 2].pos.x - m.vertices[i].pos.x);
    return w;
  };
  const size_t wide = blocks();
  const float oneLine = widest();
  ui::RectTransform::Of(go)->sizeDelta = {120, 200};  // narrower: more lines
  EXPECT_GT(blocks(), wide);
  ui::RectTransform::Of(go)->sizeDelta = {400, 200};
  EXPECT_EQ(blocks(), wide);
  t->text = "one";  // shorter text: narrower line
  const float small = widest();
  EXPECT_LT(small, oneLine);
  t->fontSize = 40;  // larger: wider
  EXPECT_GT(widest(), small * 1.5f);
  t->fontSize = 20;
  EXPECT_EQ(widest(), small);
  t->text = "a\nb\nc\nd";
  ui::RectTransform::Of(go)->sizeDelta = {400, 50};  // shorter: lines cut
  const size_t cut = blocks();
  ui::RectTransform::Of(go)->sizeDelta = {400, 200};
  EXPECT_GT(blocks(), cut);

  // Rasterized: a new wrap gives a new texture even when the widest line
  // keeps its width, and the same settings keep the texture.
  if (ui::FindFontFile("").empty()) return;
  t->text = "aaaa aaaa";
  ui::RectTransform::Of(go)->sizeDelta = {400, 200};
  ui::Mesh2D a, same, wrapped;
  t->BuildText(a, 1.f, true);
  t->BuildText(same, 1.f, true);
  EXPECT_EQ(same.texture, a.texture);
  ui::RectTransform::Of(go)->sizeDelta = {ui::Font::Get("", 20, false, false)->MeasureWidth("aaaa") + 4.f, 200};
  t->BuildText(wrapped, 1.f, true);
  ASSERT_NE(wrapped.texture, nullptr);
  EXPECT_NE(wrapped.texture, a.texture);
  EXPECT_GT(wrapped.texture->height(), a.texture->height());
}

}  // namespace
