// Pointer routing: the topmost raycast target wins, canvas groups block or
// let through, widgets get press/drag/release/click, and UI input is hidden
// from the game.
#include "platform/engine/log.h"
#include "ui_fixture.h"

using eng::Vec2;

namespace {

using Routing = UiFixture;

// The click counters are never reset, so an expectation gives the running total, and a count that
// stays the same shows that the last click did not arrive.
TEST_F(Routing, TopmostTargetTakesTheClickAndGroupsDecideWhatBlocks) {
  auto* canvas = MakeCanvas();
  int below = 0, above = 0;
  // MakeButton centres its rect on the given point, so Below spans x 300..500 and Above 350..550.
  // At the fixture's 1280x720 screen the canvas scale is 1, which makes these numbers screen
  // pixels too.
  MakeButton(canvas->gameObject(), "Below", {400, 300}, {200, 100}, &below);
  auto* aboveBtn = MakeButton(canvas->gameObject(), "Above", {450, 300}, {200, 100}, &above);
  Click({420, 300});  // both overlap here; the later sibling is on top
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  Click({320, 300});  // only the lower one
  EXPECT_EQ(below, 1);

  // A group that does not block raycasts lets the pointer through to what is below it.
  auto* group = aboveBtn->gameObject()->AddComponent<ui::CanvasGroup>();
  group->blocksRaycasts = false;
  Click({420, 300});
  EXPECT_EQ(below, 2);
  EXPECT_EQ(above, 1);

  // A plain panel on top (no handler) swallows the click: nothing below fires.
  group->blocksRaycasts = true;
  // Anchored at the bottom-left corner, the cover spans 0..1000 both ways and so contains the
  // click point. Being the last sibling, it lies on top of both buttons.
  auto* cover = Rect(canvas->gameObject(), "Cover", {0, 0}, {1000, 1000});
  cover->AddComponent<ui::Image>();
  Click({420, 300});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 2);
  events->RefreshLayout();
  EXPECT_EQ(events->Raycast({420, 300}).gameObject, cover);
  // ... unless it is not a raycast target.
  cover->GetComponent<ui::Image>()->raycastTarget = false;
  // The group blocks again by now, so the click passes the cover and stops at Above.
  Click({420, 300});
  EXPECT_EQ(above, 2);
}

// Both buttons fill the same square, 75..125 on each axis, so position cannot decide. The canvas
// with sorting order 3 wins over the one with 0, although its button was made first.
TEST_F(Routing, HigherCanvasWinsAndDisabledWidgetsDoNotClick) {
  auto* low = MakeCanvas("Low", 0);
  auto* high = MakeCanvas("High", 3);
  int lowClicks = 0, highClicks = 0;
  MakeButton(high->gameObject(), "H", {100, 100}, {50, 50}, &highClicks);
  auto* l = MakeButton(low->gameObject(), "L", {100, 100}, {50, 50}, &lowClicks);
  Click({100, 100});
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
  // An inactive canvas drops out of the routing, and the same point now reaches the low button.
  high->gameObject()->SetActive(false);
  Click({100, 100});
  EXPECT_EQ(lowClicks, 1);
  // A widget that is not interactable ignores the pointer and also refuses a scripted click, which
  // reports this by returning false.
  l->interactable = false;
  Click({100, 100});
  EXPECT_EQ(lowClicks, 1);
  EXPECT_FALSE(l->ScriptClick());
  // The button's own flag goes back on first, so that the group alone disables it. Its state then
  // reads Disabled although its own interactable is true.
  l->interactable = true;
  l->gameObject()->AddComponent<ui::CanvasGroup>()->interactable = false;
  Click({100, 100});
  EXPECT_EQ(lowClicks, 1);
  EXPECT_EQ(l->currentState(), ui::Selectable::State::Disabled);
}

// The steps are sent one by one because Click() presses and releases at a single point, and this
// test needs the release elsewhere.
TEST_F(Routing, ClickNeedsReleaseOverThePressedWidgetAndTints) {
  auto* canvas = MakeCanvas();
  int clicks = 0;
  auto* b = MakeButton(canvas->gameObject(), "B", {200, 200}, {100, 100}, &clicks);
  auto* img = b->gameObject()->GetComponent<ui::Image>();
  events->PointerMove(-1, {200, 200});
  EXPECT_EQ(b->currentState(), ui::Selectable::State::Highlighted);
  events->PointerDown(-1, {200, 200});
  EXPECT_EQ(b->currentState(), ui::Selectable::State::Pressed);
  EXPECT_EQ(img->tint, b->colors.pressedColor);
  // The button covers 150..250 on both axes, so 600,600 is well outside. The release there drops
  // the press without a click, and the state returns to Normal, not Highlighted, as the pointer is
  // no longer over it.
  events->PointerMove(-1, {600, 600});
  events->PointerUp(-1, {600, 600});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->currentState(), ui::Selectable::State::Normal);
}

TEST_F(Routing, SliderFollowsPressAndDragAndReportsItself) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Slider", {0, 0}, {200, 20}, {100, 100});  // x 100..300
  go->AddComponent<ui::Image>();
  auto* s = go->AddComponent<ui::Slider>();
  s->setMaxValue(10);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](ui::Slider& from) {
    EXPECT_EQ(&from, s);
    seen.push_back(from.value());
  });
  // The value is the pointer's share of the width times the range: (150 - 100) / 200 * 10 = 2.5.
  // At x 250 it is 7.5.
  events->PointerDown(-1, {150, 110});
  EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
  events->PointerMove(-1, {250, 105});
  EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
  events->PointerMove(-1, {900, 105});  // past the end: clamped
  EXPECT_FLOAT_EQ(s->value(), 10.f);
  events->PointerMove(-1, {950, 105});  // no change, no event
  events->PointerUp(-1, {950, 105});
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10.f}));

  s->wholeNumbers = true;
  s->direction = ui::Slider::Direction::RightToLeft;
  events->PointerDown(-1, {160, 110});  // 30% from the left = 70% of a right-to-left slider
  events->PointerUp(-1, {160, 110});
  EXPECT_FLOAT_EQ(s->value(), 7.f);
  // The fourth event came from the press at 160. Setting the value without notifying must add
  // none, so the count is still 4.
  s->SetValueWithoutNotify(3);
  EXPECT_EQ(seen.size(), 4u);
  // A scripted value is clamped to the maximum like a drag, 99 becoming 10, but it does notify the
  // listeners.
  EXPECT_TRUE(s->ScriptSetValue(99));
  EXPECT_FLOAT_EQ(s->value(), 10.f);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(Routing, SliderVisualsTrackTheValue) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Slider", {0, 0}, {200, 20}, {100, 100});
  auto* fill = Rect(go, "Fill", {0, 0}, {0, 0});
  auto* handle = Rect(go, "Handle", {0, 0.5f}, {10, 10});
  auto* s = go->AddComponent<ui::Slider>();
  s->fillRect = ui::RectTransform::Of(fill);
  s->handleRect = ui::RectTransform::Of(handle);
  // No frame runs between setting the value and the checks. The handle's anchor moves to a quarter
  // of the width, and as its pivot is at its left edge, that edge lands at 100 + 0.25 * 200 = 150.
  s->setValue(0.25f);
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.25f);
  EXPECT_NEAR(s->handleRect->screenRect().x, 150, 1e-3f);
}

TEST_F(Routing, ToggleFlipsAndGroupsKeepOneOn) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "T", {0, 0}, {40, 40}, {100, 100});
  go->AddComponent<ui::Image>();
  auto* t = go->AddComponent<ui::Toggle>();
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](ui::Toggle& from) {
    EXPECT_EQ(&from, t);
    seen.push_back(from.isOn());
  });
  // The toggle starts on, so the first click reports false and the second true. The scripted 0
  // then turns it off and is reported as well.
  Click({110, 110});
  Click({110, 110});
  EXPECT_TRUE(t->ScriptSetValue(0));
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));

  auto* groupGo = Rect(canvas->gameObject(), "Group", {0, 0}, {0, 0});
  auto* group = groupGo->AddComponent<ui::ToggleGroup>();
  auto* a = Rect(groupGo, "A", {0, 0}, {10, 10})->AddComponent<ui::Toggle>();
  auto* b = Rect(groupGo, "B", {0, 0}, {10, 10})->AddComponent<ui::Toggle>();
  a->group = b->group = group;
  // The starting states are set without notifying, so the group begins with A on and B off before
  // the rule is tried.
  a->SetIsOnWithoutNotify(true);
  b->SetIsOnWithoutNotify(false);
  group->Register(a);
  group->Register(b);
  // Turning B on makes the group turn A off.
  b->setIsOn(true);
  EXPECT_FALSE(a->isOn());
  b->setIsOn(false);  // the only one on stays on
  EXPECT_TRUE(b->isOn());
}

TEST_F(Routing, EventTriggerGetsPressDragReleaseWithPositions) {
  auto* canvas = MakeCanvas();
  auto* go = Rect(canvas->gameObject(), "Pad", {0, 0}, {100, 100}, {0, 0});
  go->AddComponent<ui::Image>();
  auto* et = go->AddComponent<ui::EventTrigger>();
  std::vector<std::string> log;
  // The returned listener outlives this call, so it copies the pointer k, which stays valid
  // because the callers pass string literals. The log is held by reference and must outlive the
  // events sent below.
  auto rec = [&](const char* k) {
    return [&log, k](const ui::PointerEventData& e) {
      log.push_back(std::string(k) + " " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)) +
                    " d" + std::to_string(int(e.delta.x)));
    };
  };
  et->onPointerDown.AddListener(rec("down"));
  et->onDrag.AddListener(rec("drag"));
  et->onPointerUp.AddListener(rec("up"));
  // The delta is measured from the pointer's previous position: 30 - 10 = 20, then 200 - 30 = 170,
  // and 0 for a release where the last move ended.
  events->PointerDown(3, {10, 20});
  events->PointerMove(3, {30, 20});
  events->PointerMove(3, {200, 20});  // drags keep coming outside the element
  events->PointerUp(3, {200, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,20 d0", "drag 30,20 d20", "drag 200,20 d170", "up 200,20 d0"}));
}

TEST_F(Routing, TouchesOnTheUiAreHiddenFromTheGame) {
  auto* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton(canvas->gameObject(), "B", {100, 100}, {100, 100}, &clicks);
  // Finger 1 lands on the button, which covers 50..150, and finger 2 on empty screen. PreFrame()
  // routes the touches and takes those on the UI out of the input the game reads.
  eng::Input::SetTouches({{1, {100, 100}, eng::TouchPhase::Began}, {2, {800, 500}, eng::TouchPhase::Began}});
  events->PreFrame();
  ASSERT_EQ(eng::Input::touchCount(), 1);
  EXPECT_EQ(eng::Input::touches()[0].fingerId, 2);
  EXPECT_TRUE(ui::EventSystem::IsPointerOverUI(1));
  EXPECT_FALSE(ui::EventSystem::IsPointerOverUI(2));
  // Finger 1's release completes the click and is itself still hidden, so the game sees just
  // finger 2.
  eng::Input::SetTouches({{1, {100, 100}, eng::TouchPhase::Ended}, {2, {800, 500}, eng::TouchPhase::Moved}});
  events->PreFrame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(eng::Input::touchCount(), 1);
  eng::Input::SetTouches({});
  events->PreFrame();
  EXPECT_FALSE(ui::EventSystem::IsPointerOverUI());
}

TEST_F(Routing, MouseFromInputClicksAndScriptedPressFindsByPath) {
  auto* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton(canvas->gameObject(), "Ok", {100, 100}, {100, 100}, &clicks);
  // Here the press and release go through the input state and take effect when the engine steps,
  // so each needs a step of its own.
  eng::Input::SetMouse({100, 100}, 0, true);
  engine->Step();
  EXPECT_TRUE(ui::EventSystem::IsPointerOverUI());
  eng::Input::SetMouse({100, 100}, 0, false);
  engine->Step();
  EXPECT_EQ(clicks, 1);
  // The scripted press finds the button by its path in the hierarchy and needs no pointer
  // position. Once the canvas is inactive the same path fails and nothing is counted.
  EXPECT_TRUE(eng::ScriptedInput::Press("Canvas/Ok"));
  EXPECT_EQ(clicks, 2);
  canvas->gameObject()->SetActive(false);
  EXPECT_FALSE(eng::ScriptedInput::Press("Canvas/Ok"));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Routing, ListenerDestroyingItsButtonIsSafe) {
  auto* canvas = MakeCanvas();
  int clicks = 0;
  auto* b = MakeButton(canvas->gameObject(), "Close", {100, 100}, {100, 100}, &clicks);
  // This listener sits between two that count. A total of 2 shows that destroying the button does
  // not cut short the listeners after it.
  b->onClick.AddListener([b] { eng::Destroy(b->gameObject()); });
  b->onClick.AddListener([&clicks] { ++clicks; });
  Click({100, 100});
  EXPECT_EQ(clicks, 2);
  // After a step the object is gone, and a raycast at the same point finds nothing.
  engine->Step();
  EXPECT_EQ(events->Raycast({100, 100}).gameObject, nullptr);
}

}  // namespace
