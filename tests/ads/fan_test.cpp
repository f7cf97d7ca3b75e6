/*
 * Checks the Audience Network formats against the ad simulation: interstitial, rewarded video,
 * banner and native ad. Here each event has a single assignable handler, and results are read both
 * from these handlers and from the ledger. Loads, clicks and impressions are reported on later
 * frames, so the tests step the engine between an action and its effect. Much of the checking
 * concerns lifetime: what still happens, and what falls silent, once an ad is disposed, replaced
 * or loses the object it was registered with.
 */
#include "fixture.h"
#include "platform/ads/fan.h"
#include "platform/engine/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace ads;

TEST_F(AdsTest, AudienceNetworkInterstitialFailsWithTheErrorTextAndGoesSilentWithItsOwner) {
  Configure(R"({"fan": {"interstitial": {"fill": 0, "latency": 0.3, "error": "No fill"}}})");
  auto ad = fan::InterstitialAd::Create("fan-inter");
  eng::GameObject* owner = eng::GameObject::Create("AdsFB");
  ad->Register(owner);
  std::vector<std::string> errors;
  ad->didFailWithError = [&](const std::string& e) { errors.push_back(e); };
  ad->Load();
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(Until([&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0], "No fill");
  EXPECT_FALSE(ad->isValid());
  EXPECT_FALSE(ad->Show());
  // This second load is still pending when its owner is destroyed. One second is well past the 0.3
  // s latency, yet neither the handler nor the ledger gets a second failure.
  ad->Load();
  eng::Destroy(owner);
  Seconds(1);
  EXPECT_EQ(errors.size(), 1u) << "no callbacks once the registered object is gone";
  EXPECT_EQ(Count("fan", "interstitial", "fail"), 1u);
}

TEST_F(AdsTest, AudienceNetworkInterstitialShowLogsImpressionAndCloses) {
  auto ad = fan::InterstitialAd::Create("fan-inter");
  std::vector<std::string> got;
  ad->didLoad = [&] { got.push_back("load"); };
  ad->willLogImpression = [&] { got.push_back("impression"); };
  ad->didClose = [&] { got.push_back("close"); };
  ad->Load();
  ASSERT_TRUE(Until([&] { return ad->isValid(); }));
  ASSERT_TRUE(ad->Show());
  // The first Show consumed the load, so another one is refused until Load succeeds again.
  EXPECT_FALSE(ad->Show()) << "one show per load";
  Seconds(3);
  EXPECT_EQ(got, (std::vector<std::string>{"load", "impression", "close"}));
  // Disposed right after showing (the adapter loads the next one at once):
  // the ad stays up until closed, and nothing more is called.
  ad->Load();
  ASSERT_TRUE(Until([&] { return ad->isValid(); }));
  ad->Show();
  ad->Dispose();
  // Clearing after Show and Dispose drops the second "load" entry, so anything in the list later
  // must have come from the disposed ad.
  got.clear();
  Step();
  EXPECT_TRUE(Simulation::FullScreenShowing());
  Seconds(3);
  EXPECT_FALSE(Simulation::FullScreenShowing());
  EXPECT_TRUE(got.empty());
  // The second close is missing from the callbacks but still counted in the ledger.
  EXPECT_EQ(Count("fan", "interstitial", "close"), 2u);
}

TEST_F(AdsTest, AudienceNetworkRewardedVideoCompletesOncePerShowEvenWhenReplaced) {
  auto ad = fan::RewardedVideoAd::Create("fan-video");
  int complete = 0, closed = 0;
  ad->complete = [&] { ++complete; };
  ad->didClose = [&] { ++closed; };
  ad->Load();
  ASSERT_TRUE(Until([&] { return ad->isValid(); }));
  ASSERT_TRUE(ad->Show());
  // Replaced (not disposed) while playing: the shown one still reports.
  auto keep = ad;
  ad = fan::RewardedVideoAd::Create("fan-video");
  // This drops the test's last reference to the playing ad, so its handlers can still run only if
  // the ad is kept alive elsewhere until it closes.
  keep.reset();
  Seconds(6);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Count("fan", "rewarded_video", "reward"), 1u);
}

TEST_F(AdsTest, AudienceNetworkBannerStaysOffScreenUntilShownFlushWithTheBottom) {
  auto view = fan::AdView::Create("fan-banner", fan::AdSize::BannerHeight50);
  int loaded = 0, impressions = 0;
  view->didLoad = [&] { ++loaded; };
  view->willLogImpression = [&] { ++impressions; };
  // Show takes the distance from the top in layout units, 2 pixels each here: 720 / 2 - 50 = 310
  // puts the 50-unit banner flush with the bottom edge.
  double y = fan::LayoutUnits::FromPixels(Simulation::ScreenPixels().y) - 50;
  EXPECT_FALSE(view->Show(0, y)) << "nothing loaded yet";
  view->Load();
  ASSERT_TRUE(Until([&] { return loaded == 1; }));
  // Unlike the AdMob banner, a loaded view stays invisible until Show, and its impression waits
  // too.
  EXPECT_FALSE(view->visible());
  EXPECT_EQ(Count("fan", "banner", "impression"), 0u);
  ASSERT_TRUE(view->Show(0, y));
  Step();
  EXPECT_EQ(impressions, 1);
  auto r = Simulation::ItemScreenRect(*Simulation::FindItem(view->screenItem()));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (media::Rect{0, 0, 1280, 100}));
  EXPECT_DOUBLE_EQ(fan::LayoutUnits::ScreenWidth(), 640);
  EXPECT_DOUBLE_EQ(fan::LayoutUnits::ToPixels(50), 100);
  // Showing it again only moves it: y = 0 from the top is 620 in bottom-left pixels, and the
  // impression count stays at 1.
  view->Show(0, 0);
  r = Simulation::ItemScreenRect(*Simulation::FindItem(view->screenItem()));
  EXPECT_EQ(*r, (media::Rect{0, 620, 1280, 100}));
  EXPECT_EQ(Count("fan", "banner", "impression"), 1u);
  uint64_t item = view->screenItem();
  view->Dispose();
  EXPECT_EQ(Simulation::FindItem(item), nullptr);
}

namespace {
// Positions are lower-left corners, and the canvas maps one to one to the screen, so they can be
// read as pixels: Media covers x 100 to 500 and y 100 to 310.
eng::GameObject* Area(eng::GameObject* parent, const char* name, eng::Vec2 pos, eng::Vec2 size) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  ui::RectTransform::Of(go)->Place({0, 0}, size, pos, {0, 0});
  return go;
}
}  // namespace

TEST_F(AdsTest, AudienceNetworkNativeAdTextsImagesAndInteractionAreas) {
  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->AddComponent<ui::Canvas>();  // 1280x720 reference on a 1280x720 screen
  ui::RectTransform::Of(canvasGo);
  eng::GameObject* panel = eng::GameObject::Create("NativePanel", canvasGo);
  ui::RectTransform::Of(panel)->Stretch();
  eng::GameObject* media = Area(panel, "Media", {100, 100}, {400, 210});
  eng::GameObject* cta = Area(panel, "CallToAction", {100, 40}, {200, 50});
  eng::GameObject* icon = Area(panel, "Icon", {520, 250}, {60, 60});
  eng::GameObject* other = Area(panel, "Close", {900, 600}, {50, 50});

  auto ad = fan::NativeAd::Create("fan-native");
  ad->Register(panel);
  int loaded = 0, impressions = 0, clicks = 0;
  ad->onLoaded = [&] { ++loaded; };
  ad->onImpression = [&] { ++impressions; };
  ad->onClick = [&] { ++clicks; };
  EXPECT_TRUE(ad->title().empty());
  ad->Load();
  ASSERT_TRUE(Until([&] { return loaded == 1; }));
  EXPECT_FALSE(ad->advertiserName().empty());
  EXPECT_FALSE(ad->body().empty());
  EXPECT_FALSE(ad->callToAction().empty());
  EXPECT_FALSE(ad->socialContext().empty());
  EXPECT_EQ(ad->sponsoredLabel(), "Sponsored");
  EXPECT_FALSE(ad->adChoicesLinkURL().empty());
  ASSERT_TRUE(ad->iconImage() && ad->coverImage());
  EXPECT_EQ(ad->iconImage()->width(), 128);
  auto png = ad->iconImagePng();
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with an 8-byte signature whose second byte is 'P'.
  EXPECT_EQ(png[1], 'P');

  EXPECT_FALSE(ad->Click(cta)) << "nothing registered yet";
  ad->RegisterGameObjectsForInteraction(media, cta, icon);
  // Registering the areas makes the ad count as seen, but the impression is reported on the next
  // frame.
  EXPECT_EQ(impressions, 0);
  Step();
  EXPECT_EQ(impressions, 1);
  EXPECT_EQ(Count("fan", "native", "impression"), 1u);

  // "Close" is a child of the registered panel but was not passed as an interaction area, so
  // clicks on it are refused.
  EXPECT_FALSE(ad->Click(other));
  ASSERT_TRUE(ad->Click(cta));
  // Click only reports that the click was accepted; the handler runs on the next frame.
  EXPECT_EQ(clicks, 0);
  Step();
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(ad->ClickAt({300, 200}));  // inside the media area
  // This point lies inside "Close", which spans 900 to 950 by 600 to 650, so the position test
  // refuses it as well.
  EXPECT_FALSE(ad->ClickAt({920, 620}));
  Step();
  EXPECT_EQ(clicks, 2);
  auto recorded = Ledger::Find("fan", "native", "click");
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].extra["area"], "call_to_action");
  EXPECT_EQ(recorded[1].extra["area"], "media");

  // Registering again (icon no longer clickable) replaces the areas; no second impression.
  ad->RegisterGameObjectsForInteraction(media, icon);
  Step();
  EXPECT_EQ(impressions, 1);
  EXPECT_FALSE(ad->Click(cta));
  // No frame runs between this accepted click and Dispose below, so it is still pending when the
  // ad is released.
  EXPECT_TRUE(ad->Click(icon));
  // The media area of an inactive object is not drawn.
  const ScreenItem* mediaItem = nullptr;
  for (auto& it : Simulation::OnScreen())
    if (it.areaName == "media") mediaItem = Simulation::FindItem(it.id);
  ASSERT_NE(mediaItem, nullptr);
  EXPECT_EQ(mediaItem->image, ad->coverImage());
  EXPECT_TRUE(Simulation::ItemScreenRect(*mediaItem));
  media->SetActive(false);
  // Hiding the object removes the drawn rectangle at once, without registering the areas again.
  EXPECT_FALSE(Simulation::ItemScreenRect(*mediaItem));

  ad->Dispose();
  EXPECT_FALSE(ad->Click(icon));
  EXPECT_TRUE(Simulation::OnScreen().empty());
  Step();
  EXPECT_EQ(clicks, 2) << "a click pending on a released ad is dropped";
}

TEST_F(AdsTest, AudienceNetworkNativeAdFailureAndAdChoicesMark) {
  // Only the unit named "none" fails, so the second ad below loads under the same policy.
  Configure(R"({"fan": {"native": {"fail_units": ["none"], "latency": 0.2}}})");
  auto bad = fan::NativeAd::Create("none");
  std::string error;
  bad->onFailed = [&](const std::string& e) { error = e; };
  bad->Load();
  ASSERT_TRUE(Until([&] { return !error.empty(); }));
  EXPECT_FALSE(bad->isValid());

  auto ad = fan::NativeAd::Create("fan-native");
  ad->Load();
  ASSERT_TRUE(Until([&] { return ad->isValid(); }));
  eng::GameObject* mark = eng::GameObject::Create("AdChoices");
  auto* choices = mark->AddComponent<fan::AdChoices>();
  choices->SetAd(ad);
  auto countMarks = [] {
    int n = 0;
    // The comparison adds 1 for each AdChoices item and 0 for others.
    for (auto& it : Simulation::OnScreen()) n += it.kind == ScreenItem::Kind::AdChoices;
    return n;
  };
  EXPECT_EQ(countMarks(), 1);
  // The mark follows its object's active state and, further down, the life of its ad: disposing
  // the ad removes it although the object stays active.
  mark->SetActive(false);
  EXPECT_EQ(countMarks(), 0);
  mark->SetActive(true);
  Step();
  EXPECT_EQ(countMarks(), 1);
  ad->Dispose();
  Step();
  EXPECT_EQ(countMarks(), 0);
}
