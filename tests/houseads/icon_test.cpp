// The cross-promotion icon as the menu and level screens place it: first
// pick and load, the rotation with its slide at 200 units a second of real
// time, the 13-pick rule, the close button's 11 seconds, prefetch-only and
// child-less icons, and the failures.
#include "app/house_ad_scenes.h"
#include "houseads/MiniADdIcon_script.h"
#include "houseads_fixture.h"
#include "menu/MenuWidgets.h"
#include "platform/engine/input.h"
#include "platform/media/codec.h"
#include "platform/ui/ui.h"

namespace {

std::string Icon(uint8_t r, uint8_t g, uint8_t b) { return SolidPng(16, 16, r, g, b); }

class IconTest : public HouseAdsTest {
 protected:
  void SetUp() override {
    HouseAdsTest::SetUp();
    QuorvaneAds::isBackFilledEnabled = true;
    server->Set("/icons/com.i.red.png", 200, Icon(220, 30, 30));
    server->Set("/icons/com.i.green.png", 200, Icon(30, 220, 30));
    server->Set("/icons/com.i.blue.png", 200, Icon(30, 30, 220));
  }
  std::string IconUrl(const std::string& p) { return server->Url("/icons/" + p + ".png"); }
  // The icon as the scenes place it, 112 units wide.
  MiniADdIcon_script* Place() {
    eng::GameObject* canvas = menu::widgets::MakeCanvas("IconCanvas")->gameObject();
    frame_ = app::AddCrossPromoIcon(canvas, 0.5f, 112);
    return frame_->transform()->Find("CrossPromoIcon")->gameObject()->GetComponent<MiniADdIcon_script>();
  }
  static ui::Image* ImageOf(MiniADdIcon_script* s) { return s->GetComponent<ui::Image>(); }
  double Now() const { return eng::Time::realtimeSinceStartup(); }
  void Seconds(double s) {
    const double end = Now() + s;
    while (Now() < end) Frame();
  }
  eng::GameObject* frame_ = nullptr;
};

TEST_F(IconTest, ShowsAnIconThenSlidesToADifferentOneAtTwoHundredUnitsASecond) {
  QuorvaneAds::arlist = {IconUrl("com.i.red"), IconUrl("com.i.green"), IconUrl("com.i.blue")};
  MiniADdIcon_script* icon = Place();
  ASSERT_TRUE(RunUntil([&] { return ImageOf(icon)->enabled() && ImageOf(icon)->sprite; }, 300));
  EXPECT_TRUE(eng::Log::Contains("Count-3"));
  const std::string first = icon->tempaddpackage;
  EXPECT_EQ(icon->miniicon_url, "market://details?id=" + first);
  EXPECT_TRUE(fs::exists(data / (first + ".png")));
  EXPECT_FLOAT_EQ(icon->endMarker.x, -112.f);

  // The next icon is chosen about 2 s after the pick and differs from the first.
  ASSERT_TRUE(RunUntil([&] { return icon->isNicon; }, 400));
  EXPECT_NE(icon->switchtempaddpackage, first);
  // The slide starts 4 s after the pick and moves 200 units a second.
  ASSERT_TRUE(RunUntil([&] { return icon->checktransition; }, 400));
  const std::string next = icon->switchtempaddpackage;
  const double start = icon->startTime;
  Frame();
  const float x = icon->LocalPosition().x;
  EXPECT_NEAR(x, -200.f * float(Now() - start), 1.0f);
  ASSERT_TRUE(RunUntil([&] { return !icon->checktransition; }, 100));
  EXPECT_NEAR(Now() - start, 112.0 / 200.0, 0.05);
  EXPECT_FLOAT_EQ(icon->LocalPosition().x, 0.f);
  EXPECT_EQ(icon->tempaddpackage, next);
  EXPECT_EQ(icon->miniicon_url, "market://details?id=" + next);
  EXPECT_NE(icon->tempaddpackage, first);
  // The next slide comes 2 s (one matching list entry) after this one ended.
  const double ended = Now();
  ASSERT_TRUE(RunUntil([&] { return icon->checktransition; }, 400));
  EXPECT_NEAR(icon->startTime - ended, 2.0, 0.05);

  ASSERT_TRUE(eng::ScriptedInput::Press("IconCanvas/" + std::string(houseads::paths::kIcon)));
  EXPECT_EQ(eng::Application::openedUrls().back(), icon->miniicon_url);
}

TEST_F(IconTest, OneUrlIsTakenAgainOnTheThirteenthPick) {
  QuorvaneAds::arlist = {IconUrl("com.i.red")};
  MiniADdIcon_script* icon = Place();
  ASSERT_TRUE(RunUntil([&] { return icon->isNicon; }, 500));
  EXPECT_EQ(icon->switchtempaddpackage, "com.i.red");
  EXPECT_EQ(icon->recursivecalls, 0);
  ASSERT_TRUE(RunUntil([&] { return icon->checktransition; }, 400));
  ASSERT_TRUE(RunUntil([&] { return !icon->checktransition; }, 100));
  EXPECT_EQ(icon->tempaddpackage, "com.i.red");
  // Downloaded once: the next one came from the cache.
  EXPECT_EQ(server->Hits("/icons/com.i.red.png"), 1);
}

TEST_F(IconTest, CloseHidesItForElevenSecondsOfGameTime) {
  QuorvaneAds::arlist = {IconUrl("com.i.red"), IconUrl("com.i.green")};
  MiniADdIcon_script* icon = Place();
  ASSERT_TRUE(RunUntil([&] { return ImageOf(icon)->sprite != nullptr; }, 300));
  ASSERT_TRUE(eng::ScriptedInput::Press("IconCanvas/" + std::string(houseads::paths::kIconClose)));
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  const double closed = eng::Time::time();
  eng::Time::setTimeScale(0);  // real time alone does not bring it back
  Seconds(12);
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  eng::Time::setTimeScale(1);
  ASSERT_TRUE(RunUntil([&] { return icon->gameObject()->activeSelf(); }, 1000));
  EXPECT_NEAR(eng::Time::time() - closed, 11.0, 0.05);
}

TEST_F(IconTest, WithoutChildItNeverRotatesAndWithoutImageItOnlyPrefetches) {
  QuorvaneAds::arlist = {IconUrl("com.i.red"), IconUrl("com.i.green")};
  MiniADdIcon_script* lone = nullptr;
  MiniADdIcon_script* prefetch = nullptr;
  {
    eng::BuildScope scope;  // fields set before the components wake, as scene data does
    eng::GameObject* canvas = menu::widgets::MakeCanvas("IconCanvas")->gameObject();
    // No child: one icon, no rotation.
    eng::GameObject* single = menu::widgets::Element("Single", canvas, {0, 0}, {100, 100}, {50, 300});
    single->AddComponent<ui::Image>();
    lone = single->AddComponent<MiniADdIcon_script>();
    lone->switchadicon = true;
    // Nothing to draw with: it only fills the cache.
    eng::GameObject* bare = menu::widgets::Element("Bare", canvas, {0, 0}, {100, 100}, {50, 500});
    prefetch = bare->AddComponent<MiniADdIcon_script>();
  }
  Seconds(7);
  EXPECT_FALSE(lone->switchadicon);
  EXPECT_FALSE(lone->checktransition);
  EXPECT_FALSE(lone->isNicon);
  EXPECT_TRUE(lone->GetComponent<ui::Image>()->sprite != nullptr);
  EXPECT_FALSE(prefetch->checkshowadd);
  EXPECT_TRUE(eng::Log::Contains("this run2"));
  EXPECT_TRUE(fs::exists(data / (prefetch->tempaddpackage + ".png")));
}

TEST_F(IconTest, OffFailedOrEmptyItHidesItself) {
  struct Case {
    const char* name;
    bool houseAds;
    std::vector<std::string> list;
    const char* line;
  } cases[] = {
      {"house ads off", false, {"x"}, nullptr},
      {"empty list on the phone", true, {}, nullptr},
      {"first download fails", true, {"missing"}, "this run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::ClearCapture();
    QuorvaneAds::isBackFilledEnabled = c.houseAds;
    QuorvaneAds::arlist.clear();
    for (const auto& p : c.list) QuorvaneAds::arlist.push_back(IconUrl("com.i." + p));
    MiniADdIcon_script* icon = Place();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(icon->gameObject()->activeInHierarchy());
    if (c.line) {
      EXPECT_TRUE(eng::Log::Contains(c.line));
    }
    eng::Destroy(frame_);
    Frame();
  }
}

}  // namespace
