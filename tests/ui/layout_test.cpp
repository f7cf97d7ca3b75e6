// Layout: canvas scaling, anchors at two screen sizes, pivots, offsets,
// rotation, aspect fitting and draw order.
#include <cmath>

#include "ui_fixture.h"

using eng::Vec2;
using media::Rect;

namespace {

// Compares a rect in screen pixels, given by its bottom-left corner and size, to within 0.01. A
// mismatch is reported at the lines in here, so the caller has to be found from the values.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

// Blending in log space multiplies powers of the two ratios. For 1280x1440 the width ratio is 1
// and the height ratio 2, so a match of 0.5 gives the square root of 2, about 1.41, where a plain
// average would give 1.5.
TEST(CanvasScale, MatchesWidthHeightOrBetweenInLogSpace) {
  struct Case {
    Vec2 screen;
    float match, expected;
  } cases[] = {
      {{1280, 720}, 0.5f, 1.f},          {{2560, 1440}, 0.5f, 2.f},          {{640, 360}, 0.f, 0.5f},
      {{1280, 1440}, 0.f, 1.f},          {{1280, 1440}, 1.f, 2.f},           {{1280, 1440}, 0.5f, std::sqrt(2.f)},
      {{1920, 720}, 0.5f, std::sqrt(1.5f)},
  };
  for (auto& c : cases)
    EXPECT_NEAR(ui::Canvas::ScaleFactorFor(c.screen, {1280, 720}, c.match), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

using Layout = UiFixture;

TEST_F(Layout, AnchoredRectsFollowTheScreenAtTwoSizes) {
  auto* canvas = MakeCanvas();
  auto* stretch = eng::GameObject::Create("Stretch", canvas->gameObject());
  auto* st = ui::RectTransform::Of(stretch);
  st->Stretch();
  st->setOffsetMin({10, 10});
  st->setOffsetMax({-10, -10});
  auto* corner = Rect(canvas->gameObject(), "Corner", {1, 1}, {100, 50}, {-10, -10});
  auto* child = Rect(stretch, "Child", {0, 0}, {40, 20}, {5, 5});  // bottom-left of Stretch

  // At scale 1 the stretched rect loses 10 on each side, 1280 - 20 = 1260. The corner element has
  // its pivot at its top-right, so its left edge is 1280 - 10 - 100 = 1170. The child adds its 5
  // to its parent's 10.
  ExpectRect(st->screenRect(), 10, 10, 1260, 700);
  ExpectRect(ui::RectTransform::Of(corner)->screenRect(), 1170, 660, 100, 50);
  ExpectRect(ui::RectTransform::Of(child)->screenRect(), 15, 15, 40, 20);

  ui::Screen::SetSize(2560, 1440);  // twice the reference: everything doubles
  ExpectRect(st->screenRect(), 20, 20, 2520, 1400);
  ExpectRect(ui::RectTransform::Of(corner)->screenRect(), 2340, 1320, 200, 100);
  ExpectRect(ui::RectTransform::Of(child)->screenRect(), 30, 30, 80, 40);

  ui::Screen::SetSize(1920, 720);  // wider: the corner stays in the corner, scaled by sqrt(1.5)
  // The width ratio is 1.5 and the height ratio 1, so the even blend gives about 1.22. The margin
  // of 10 grows by it as well, putting the right edge near 1907.8.
  float f = std::sqrt(1.5f);
  media::Rect r = ui::RectTransform::Of(corner)->screenRect();
  EXPECT_NEAR(r.xMax(), 1920 - 10 * f, 0.05f);
  EXPECT_NEAR(r.yMax(), 720 - 10 * f, 0.05f);
  EXPECT_NEAR(r.width, 100 * f, 0.05f);
}

TEST_F(Layout, OffsetsAndSizeRoundTrip) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "A", {0.25f, 0.5f}, {100, 60}, {30, -20});
  auto* rt = ui::RectTransform::Of(go);
  rt->pivot = {0, 1};
  // With the pivot at the top-left, the offsets from the anchor point are (30, -80) and (130,
  // -20). Writing both back must leave the size at 100x60.
  Vec2 mn = rt->offsetMin(), mx = rt->offsetMax();
  rt->setOffsetMin(mn);
  rt->setOffsetMax(mx);
  EXPECT_NEAR(rt->sizeDelta.x, 100, 1e-4f);
  EXPECT_NEAR(rt->sizeDelta.y, 60, 1e-4f);
  // Pivot at the top-left: the rect hangs below and right of the anchor point.
  ExpectRect(rt->screenRect(), 320 + 30, 360 - 20 - 60, 100, 60);
  // The anchors now span half of the screen's width, 640, so a width of 700 takes a size delta of
  // 60, not 700. Axis 0 is the horizontal one.
  rt->anchorMax = {0.75f, 0.5f};
  rt->SetSizeWithCurrentAnchors(0, 700);
  EXPECT_NEAR(rt->rect().width, 700, 1e-3f);
}

TEST_F(Layout, RotationAndScaleTurnAroundThePivot) {
  auto* canvas = MakeCanvas();
  auto* wheel = Rect(canvas->gameObject(), "Wheel", {0.5f, 0.5f}, {200, 20});
  wheel->transform()->setLocalEulerAngles({0, 0, 90});
  // The screen rect is the upright box around the turned element. A 200x20 bar centred at 640,360
  // becomes 20x200, with its corner at 630,260.
  media::Rect r = ui::RectTransform::Of(wheel)->screenRect();
  ExpectRect(r, 630, 260, 20, 200);
  // The rotation is undone first so that the scale is checked alone: 200 * 0.5 = 100 wide and 20 *
  // 2 = 40 high.
  wheel->transform()->setLocalEulerAngles({0, 0, 0});
  wheel->transform()->setLocalScale({0.5f, 2, 1});
  ExpectRect(ui::RectTransform::Of(wheel)->screenRect(), 590, 340, 100, 40);
}

TEST_F(Layout, AspectRatioFitterFitsAndEnvelops) {
  auto* canvas = MakeCanvas();
  auto* parent = Rect(canvas->gameObject(), "Frame", {0.5f, 0.5f}, {400, 200});
  auto* img = Rect(parent, "Pic", {0.5f, 0.5f}, {10, 10});
  auto* fit = img->AddComponent<ui::AspectRatioFitter>();
  fit->aspectRatio = 1;
  fit->aspectMode = ui::AspectRatioFitter::AspectMode::FitInParent;
  ui::Layout layout;
  // The fitter takes effect when the layout is built, so a build follows each change of mode
  // before the rect is read. Fitting a square into 400x200 gives 200x200, and enveloping gives
  // 400x400, both centred at 640,360.
  ui::BuildLayout(layout);
  ExpectRect(ui::RectTransform::Of(img)->screenRect(), 540, 260, 200, 200);
  fit->aspectMode = ui::AspectRatioFitter::AspectMode::EnvelopeParent;
  ui::BuildLayout(layout);
  ExpectRect(ui::RectTransform::Of(img)->screenRect(), 440, 160, 400, 400);
  fit->aspectMode = ui::AspectRatioFitter::AspectMode::WidthControlsHeight;
  fit->aspectRatio = 2;
  // The earlier modes drove the size, so a known width is placed again. The height then follows as
  // 300 / 2 = 150, whatever the 10 says.
  ui::RectTransform::Of(img)->Place({0.5f, 0.5f}, {300, 10});
  ui::BuildLayout(layout);
  EXPECT_NEAR(ui::RectTransform::Of(img)->rect().height, 150, 1e-3f);
}

TEST_F(Layout, DrawOrderFollowsHierarchyAndCanvasOrder) {
  auto* top = MakeCanvas("Top", 5);
  auto* base = MakeCanvas("Base", 0);
  auto* a = Rect(base->gameObject(), "A", {0.5f, 0.5f}, {10, 10});
  auto* a1 = Rect(a, "A1", {0.5f, 0.5f}, {10, 10});
  auto* b = Rect(base->gameObject(), "B", {0.5f, 0.5f}, {10, 10});
  auto* t = Rect(top->gameObject(), "T", {0.5f, 0.5f}, {10, 10});
  auto* hidden = Rect(base->gameObject(), "Hidden", {0.5f, 0.5f}, {10, 10});
  hidden->SetActive(false);
  // Builds a fresh layout per call and lists the elements from back to front. An element without a
  // RectTransform, here a root canvas, shows as "?".
  auto names = [] {
    ui::Layout l;
    ui::BuildLayout(l);
    std::string s;
    for (auto& e : l.elements) s += e.rt ? e.rt->name() + " " : "? ";
    return s;
  };
  // Top was made first but comes last because of its order 5, and the inactive element is left
  // out.
  EXPECT_EQ(names(), "? A A1 B ? T ");
  // Moving A behind its siblings in the list carries its child A1 along.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "? B A A1 ? T ");
  // A nested canvas with its own sorting order leaves its parent's turn.
  auto* popup = Rect(b, "Popup", {0.5f, 0.5f}, {10, 10});
  auto* pc = popup->AddComponent<ui::Canvas>();
  pc->overrideSorting = true;
  pc->sortingOrder = 10;
  Rect(popup, "P1", {0.5f, 0.5f}, {4, 4});
  EXPECT_EQ(names(), "? B A A1 ? T Popup P1 ");
  // Sorting apart does not change the placement: the popup is still centred on B at 640, so its
  // left edge is 640 - 5 = 635.
  EXPECT_NEAR(ui::RectTransform::Of(popup)->screenRect().x, 635, 1e-3f);
  (void)a1;
  (void)b;
  (void)t;
}

TEST_F(Layout, DrawListCarriesGroupAlphaAndBatchesByTexture) {
  auto* canvas = MakeCanvas();
  auto* g = Rect(canvas->gameObject(), "Group", {0.5f, 0.5f}, {100, 100});
  g->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  for (int i = 0; i < 3; ++i) Rect(g, "I" + std::to_string(i), {0.5f, 0.5f}, {10, 10})->AddComponent<ui::Image>();
  auto* invisible = Rect(canvas->gameObject(), "Invisible", {0.5f, 0.5f}, {10, 10})->AddComponent<ui::Image>();
  // A fully transparent image adds no vertices, so the 18 counted below are three quads of six.
  invisible->color.a = 0;
  ui::Layout l;
  ui::BuildLayout(l);
  ui::DrawList dl;
  ui::BuildDrawList(l, dl, {false});
  ASSERT_EQ(dl.batches.size(), 1u);  // three plain quads, one batch
  EXPECT_EQ(dl.vertices.size(), 18u);
  // The group's alpha is multiplied into the vertex colours, so its images need no separate batch
  // for it.
  for (auto& v : dl.vertices) EXPECT_FLOAT_EQ(v.color.a, 0.5f);
}

}  // namespace
