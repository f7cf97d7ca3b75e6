// The driving aids' and results' UI elements, and the briefing's layout.
#include "game/DrivingAids.h"

#include <algorithm>
#include <string>

#include "game/LevelPreview.h"
#include "game/LevelScore.h"
#include "game/ResultDisplay.h"
#include "game/TargetGuide.h"
#include "game/UiParts.h"
#include "platform/carcontroller/camera.h"
#include "platform/engine/gameobject.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

ui::RectTransform* RT(GameObject* g) { return g->GetComponent<ui::RectTransform>(); }

// Raycasts are off so that the plain background never takes a press meant for something under it.
ui::Image* Fill(GameObject* g, Color c) {
  auto* img = g->AddComponent<ui::Image>();
  img->color = c;
  img->raycastTarget = false;
  return img;
}

// Gives null for a null parent, a path that leads nowhere or an object without a RectTransform, so
// callers can treat a part as optional.
ui::RectTransform* Child(GameObject* parent, const char* path) {
  eng::Transform* t = parent ? parent->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
}

// Lays the briefing out for the screen: the plan in a column at the card's
// left when the screen is wide enough, else above the card with the list
// beside the picture.
class BriefingLayout : public eng::Component {
 public:
  static constexpr float kPlanWidth = 330.f, kNarrowCard = 780.f, kWideCard = 1120.f;
  eng::Ref<ui::RectTransform> card, plan, preview, lines;
  std::vector<eng::Ref<ui::RectTransform>> column;  // the text column's parts, moved aside for the plan
  std::vector<float> columnX;                       // their own x

  // Checks each frame but lays out only on the first complete pass and when the canvas width
  // changes. Nothing is recorded while a reference is missing, so that first pass is simply tried
  // again next frame.
  void LateUpdate() override {
    ui::Canvas* canvas = card ? card->canvas() : nullptr;
    if (!canvas || !plan || !preview || !lines) return;
    const float width = canvas->size().x;
    // The wide layout starts at 1140: the 1120 card and 20 units to spare.
    const bool wide = width >= kWideCard + 20.f;
    if (wide == wide_ && width == width_ && applied_) return;
    wide_ = wide;
    width_ = width;
    applied_ = true;
    const Vec2 cardSize = card->sizeDelta;
    // Half the plan's width centres the text in what the plan leaves free: in a card from -560 to
    // 560 the plan ends at -230, and the middle of -230 to 560 is 165.
    const float shift = wide ? kPlanWidth / 2 : 0.f;
    // On a canvas under 796 wide the card shrinks to stay 16 units narrower than it, so 700 gives
    // 684.
    const float narrow = std::min(kNarrowCard, width - 16.f);
    card->sizeDelta = {wide ? kWideCard : narrow, cardSize.y};
    // The shift is added to the stored x, not the current one, so that repeated layouts do not
    // push the column further each time.
    for (size_t i = 0; i < column.size(); ++i)
      if (auto* r = column[i].get()) r->anchoredPosition.x = columnX[i] + shift;
    if (wide) {
      // A column down the card's left, under its title.
      plan->Place({0.5f, 0.5f}, {kPlanWidth - 20.f, cardSize.y - 110.f}, {-kWideCard / 2 + kPlanWidth / 2, -30.f});
      preview->Place({0.5f, 1}, preview->sizeDelta, {0, 0});
      // The plan is cardSize.y - 110 high; picture and list together take 10 less, which is the
      // gap between them.
      lines->Place({0.5f, 0}, {kPlanWidth - 30.f, cardSize.y - 120.f - preview->sizeDelta.y}, {0, 0});
    } else {
      // A strip above the card: the picture, and the list beside it.
      const float h = preview->sizeDelta.y + 20.f;
      // With a picture 210 high, h is 230; above a centred card 400 high the strip's middle is at
      // 200 + 10 + 115 = 325, which leaves 10 units between strip and card.
      plan->Place({0.5f, 0.5f}, {narrow, h}, {0, cardSize.y / 2 + 10.f + h / 2});
      preview->Place({0, 0.5f}, preview->sizeDelta, {10.f, 0});
      // In a strip 780 wide with a picture 300 wide the list gets 440, leaving 10 units at each
      // outer end and 20 between the two.
      lines->Place({1, 0.5f}, {narrow - 40.f - preview->sizeDelta.x, h - 20.f}, {-10.f, 0});
    }
  }

 private:
  bool wide_ = false, applied_ = false;
  float width_ = 0;
};

}  // namespace

// The guide sits on the stretched root, not on the marker, so switching the marker off does not
// switch off the component that has to bring it back.
TargetGuide* BuildTargetGuide(GameObject* drivingPanel) {
  GameObject* root = UiNode("TargetGuide", drivingPanel);
  RT(root)->Stretch();
  auto* guide = root->AddComponent<TargetGuide>();
  GameObject* marker = UiNode("TargetArrow", root);
  // Anchored at the panel's bottom left with a central pivot: its position is the distance from
  // that corner to the marker's middle.
  RT(marker)->Place({0, 0}, {72, 72}, {0, 0}, {0.5f, 0.5f});
  GameObject* pointer = UiNode("Pointer", marker);
  RT(pointer)->Place({0.5f, 0.5f}, {64, 44}, {0, 0});
  auto* arrow = pointer->AddComponent<EdgeArrow>();
  arrow->color = Color(1.f, 0.85f, 0.15f, 0.95f);
  arrow->raycastTarget = false;
  // A sibling of the pointer rather than its child, so that turning the pointer leaves the number
  // upright.
  ui::Text* distance = UiText(marker, "Distance", 18, {0.5f, 0.5f}, {90, 24}, {0, 0});
  distance->fontStyle = ui::FontStyle::Bold;
  guide->marker.reset(RT(marker));
  guide->pointer.reset(RT(pointer));
  guide->distance.reset(distance);
  marker->SetActive(false);
  return guide;
}

car::RearViewCamera* BuildRearView(GameObject* drivingPanel, uint32_t cullingMask) {
  car::RearViewCamera* rear = car::BuildRearViewCamera(nullptr, 384, 216);
  if (auto* cam = rear->GetComponent<render::Camera>()) cam->cullingMask = cullingMask;
  // Under the pause button, clear of the clock and the map.
  GameObject* frame = UiNode("RearView", drivingPanel);
  RT(frame)->Place({0, 1}, {300, 176}, {16, -132});
  Fill(frame, Color(0.05f, 0.05f, 0.07f, 0.9f));
  GameObject* view = UiNode("View", frame);
  // 288 x 162 has the same 16:9 shape as the 384 x 216 texture, so the picture is scaled down
  // without being stretched.
  RT(view)->Place({0.5f, 0.5f}, {288, 162}, {0, 0});
  auto* raw = view->AddComponent<ui::RawImage>();
  raw->texture = rear->texture;
  raw->raycastTarget = false;
  UiText(frame, "Caption", 14, {0, 1}, {80, 20}, {10, -6}, ui::TextAnchor::MiddleLeft, Color(1.f, 1.f, 1.f, 0.85f))->text =
      "REAR";
  rear->display.reset(frame);
  frame->SetActive(false);
  return rear;
}

// Without a "Card" under the panel nothing is built and the result is null.
ResultDisplay* BuildResultRows(GameObject* successPanel, LevelScore* score) {
  GameObject* card = successPanel->transform()->Find("Card") ? successPanel->transform()->Find("Card")->gameObject() : nullptr;
  if (!card) return nullptr;
  // The title goes to -16 and the result line to -132, which opens the space for the row of stars
  // at -82.
  if (auto* title = Child(card, "Title")) title->anchoredPosition.y = -16;
  if (auto* result = Child(card, "Result")) result->anchoredPosition.y = -132;
  auto* display = successPanel->AddComponent<ResultDisplay>();
  display->score.reset(score);
  GameObject* row = UiNode("Stars", card);
  RT(row)->Place({0.5f, 1}, {200, 48}, {0, -82});
  for (int i = 0; i < 3; ++i) {
    // The middles are at -60, 0 and 60; stars 56 wide leave 4 units between neighbours.
    ui::Text* star = UiText(row, "Star" + std::to_string(i + 1), 44, {0.5f, 0.5f}, {56, 48}, {(i - 1) * 60.f, 0});
    star->text = "\xE2\x98\x85";
    star->color = display->dim;
    display->stars[i].reset(star);
  }
  // The card's result line says the time and the contacts.
  if (auto* result = Child(card, "Result")) display->summary.reset(result->GetComponent<ui::Text>());
  display->best.reset(UiText(card, "Best", 18, {0.5f, 0}, {600, 24}, {0, 12}, ui::TextAnchor::MiddleCenter,
                           Color(1.f, 0.85f, 0.3f)));
  return display;
}

// The parts' x positions are read here and later written back with the shift, so they must be in
// their final places before this is called. Without a "Card" the panel stays as it was.
void BuildBriefingPlan(GameObject* missionPanel, const LevelLayout& level) {
  GameObject* card = missionPanel->transform()->Find("Card") ? missionPanel->transform()->Find("Card")->gameObject() : nullptr;
  if (!card) return;
  auto* layout = missionPanel->AddComponent<BriefingLayout>();
  layout->card.reset(RT(card));
  for (const char* part : {"Card/Title", "Card/Statement", "Card/TimeLimit", "Card/Keys", "StartButton", "ControlChooser"})
    if (auto* r = Child(missionPanel, part)) {
      // Both lists grow together and a missing part is skipped in both, so one index serves for a
      // part and its x.
      layout->column.emplace_back(r);
      layout->columnX.push_back(r->anchoredPosition.x);
    }
  GameObject* plan = UiNode("Plan", missionPanel);
  GameObject* preview = BuildLevelPreview(plan, level, {300, 210});
  // This size and position last only until BriefingLayout's first pass, which sets them from the
  // card and the canvas.
  ui::Text* lines = UiText(plan, "Objectives", 17, {0.5f, 0}, {300, 150}, {0, 0}, ui::TextAnchor::UpperLeft,
                         Color(0.85f, 0.88f, 0.92f));
  std::string text;
  for (const std::string& l : ObjectiveLines(level)) text += (text.empty() ? "" : "\n") + l;
  lines->text = text;
  layout->plan.reset(RT(plan));
  layout->preview.reset(RT(preview));
  layout->lines.reset(lines->rectTransform());
}

}  // namespace game
