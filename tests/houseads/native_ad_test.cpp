// The native-ad presenter on a screen laid out as the game lays out its
// panels, with the real mediation manager and adapters over the simulated
// networks: the id chain and its fallbacks, the click area, the held
// buttons, the delayed success, the splash's lengthening, disabling.
#include <gtest/gtest.h>

#include <random>

#include "adsdk/Quorvanelocal.h"
#include "app/house_ad_scenes.h"
#include "app/native_ads.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/MyGifHandler.h"
#include "houseads/NativeAdPresenter.h"
#include "houseads/NativeAdTest.h"
#include "mediation/AdCallingHelper.h"
#include "platform/ads/fan.h"
#include "platform/engine/scene_search.h"
#include "platform/ui/ui.h"
#include "tests/mediation/fixture.h"

namespace {

using Side = houseads::NativeAdSlot::Side;

// Each test sets the ad flags, builds an inactive panel with Screen and shows it with Open or
// OpenAndWait. What the presenter did is then read from the simulated networks' ledger, the
// captured log and the presenter's own fields.
class NativeAdTestFixture : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    // The native ad is tried before the big banner in all three orders. Tests of the opposite
    // sequence replace order 7 with "admob,fb".
    for (int id : {5, 6, 7}) Order(id, "fb,admob");
    // With -1 the click-fill flag keeps the value a test gave it. Text that is not a number would
    // make the presenter abandon the showing before it requests an ad.
    QuorvaneAds::FBClickFillAdjustSplash = QuorvaneAds::FBClickFillAdjustPanal =
        QuorvaneAds::FBClickFillAdjustLoading = "-1";
    QuorvaneAds::AdmobBigBanner = false;
    NativeAdTest::native_Start = true;
  }

  // A full-screen panel with a card, a button on the card and a native ad
  // beside it, built inactive; Open() shows it.
  NativeAdTest* Screen(NativeAdtype type, Adplacementtype place, const std::string& tag = "Panal") {
    // Overwrites panel and button on each call. A test that builds several screens destroys the
    // canvas, which is the panel's parent, before the next one so that two presenters do not
    // compete.
    eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
    canvasGo->AddComponent<ui::Canvas>();
    ui::RectTransform::Of(canvasGo);
    panel = eng::GameObject::Create("Panel", canvasGo);
    ui::RectTransform::Of(panel)->Stretch();
    eng::GameObject* card = eng::GameObject::Create("Card", panel);
    ui::RectTransform::Of(card)->Place({0.5f, 0.5f}, {620, 380}, {0, 20});
    eng::GameObject* b = eng::GameObject::Create("PanelButton", card);
    ui::RectTransform::Of(b)->Place({0.5f, 0.5f}, {240, 64}, {0, 0});
    b->AddComponent<ui::Image>();
    button = b->AddComponent<ui::Button>();
    app::NativeAdPlacement p;
    p.type = type;
    p.place = place;
    p.tag = tag;
    // The ad is told to avoid the card and takes its right side in landscape. That keeps
    // PanelButton outside the ad's areas, which the click test depends on.
    p.avoid = {card};
    p.landscape = Side::Right;
    NativeAdTest* ad = app::AddNativeAd(panel, "NativeAd", p);
    panel->SetActive(false);
    return ad;
  }
  void Open() {
    panel->SetActive(true);
    Step();
  }
  // Opens the panel and runs until the presenter has asked for its ad (2 s).
  void OpenAndWait() {
    // Earlier log lines are dropped first, or a request line from a previous showing would end the
    // wait at once. NativeLoaded is static and outlives a screen, so it is lowered here as well. A
    // timeout ends this helper but not the calling test, as ASSERT_TRUE returns from the function
    // it stands in.
    Forget();
    NativeAdTest::NativeLoaded = false;
    Open();
    ASSERT_TRUE(Until([] { return Lines("showfbNative") > 0; }, 200));
  }
  static std::vector<std::string> NativeRequests() { return LoadedUnits("fan", "native"); }
  static eng::GameObject* Gif(NativeAdTest* ad) { return ad->transform()->Find("GifSplash")->gameObject(); }
  static eng::Color Background(NativeAdTest* ad) { return ad->GetComponent<ui::Image>()->color; }
  // The registered areas of the native ad on screen, by name.
  static std::map<std::string, media::Rect> Areas() {
    // Items without a screen rectangle are left out, and a later item replaces an earlier one of
    // the same name. Callers should test for a missing area with count, since operator[] on the
    // map would add an empty one.
    std::map<std::string, media::Rect> out;
    for (auto& it : ads::Simulation::OnScreen())
      if (it.kind == ads::ScreenItem::Kind::NativeArea && it.screenRect) out[it.areaName] = *it.screenRect;
    return out;
  }
  static media::Rect RectOf(eng::GameObject* go) { return ui::RectTransform::Of(go)->screenRect(); }
  // A house GIF decoded and configured, so that a "GifSplash" child shown
  // stays up with it.
  void HouseGifs() {
    // The configuration is set before the holder wakes, and the holder must be awake before
    // MyGifHandler::instance is used. The GIF goes in already decoded, under the package name from
    // the URL, so no download has to finish first.
    QuorvaneAds::isBackFilledEnabled = true;
    QuorvaneAds::arlistgif = {"https://example.com/gif/com.other.game.gif"};
    app::MakeHouseAdsHolder()->SetActive(true);
    std::vector<media::GifFrame> frames(2);
    for (auto& f : frames) f.texture = std::make_shared<media::Texture2D>(40, 30, eng::Color(0.1f, 0.8f, 0.2f, 1));
    MyGifHandler::instance->Gifs.AddGif("com.other.game", 0, frames, 2, 40, 30);
    Step();
  }
  // Compares the whole line. A word as short as "enable" could also occur inside longer messages.
  static size_t ExactLines(const std::string& text) {
    size_t n = 0;
    for (auto& l : eng::Log::Lines()) n += l.text == text;
    return n;
  }

  // Both belong to the screen built last and are not valid after its canvas is destroyed.
  eng::GameObject* panel = nullptr;
  ui::Button* button = nullptr;
};

TEST(NativeAdRules, UnitIdsAlongTheChain) {
  testsupport::ResetProcessState();
// Sets each id to its own field name, for example AdIDs::FBNativeID to "FBNativeID". The string
// UnitIdFor returns then tells which field it read.
#define PARKADE_TEST_ID(name) AdIDs::name = std::string(#name);
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_TEST_ID)
#undef PARKADE_TEST_ID
  struct Row {
    NativeAdtype type;
    const char *custom, *plain, *all;
  } rows[] = {
      {NativeAdtype::Simple, "FBNativeID_Custom", "FBNativeID", "FBNativeID_All"},
      {NativeAdtype::Splashloading, "FBNativeID_Custom", "FBNativeID", "FBNativeID_All"},
      {NativeAdtype::StartSplash, "FBNativeID_Custom", "FBNativeID", "FBNativeID_All"},
      {NativeAdtype::Panel, "FBNativeExitID_Custom", "FBNativeExitID", "FBNativeExitID_All"},
      {NativeAdtype::Exit, "FBNativeExitID_Custom", "FBNativeExitID", "FBNativeExitID_All"},
      {NativeAdtype::Levelloading, "FBNativeLoadingID_Custom", "FBNativeLoadingID", "FBNativeLoadingID_All"},
      {NativeAdtype::Success, "FBNativeSucessID_Custom", "FBNativeSucessID", "FBNativeSucessID_All"},
      {NativeAdtype::Fail, "FBNativeFailID_Custom", "FBNativeFailID", "FBNativeFailID_All"},
      {NativeAdtype::Pause, "FBNativePauseID_Custom", "FBNativePauseID", "FBNativePauseID_All"},
  };
  // The two flags walk the chain. While the first is false the custom id is used whatever the
  // second says; true and false give the plain id, and true and true the last one.
  for (const Row& r : rows) {
    SCOPED_TRACE(NativeAdtypeName(r.type));
    EXPECT_EQ(NativeAdTest::UnitIdFor(r.type, false, false, "x"), r.custom);
    EXPECT_EQ(NativeAdTest::UnitIdFor(r.type, false, true, "x"), r.custom);
    EXPECT_EQ(NativeAdTest::UnitIdFor(r.type, true, false, "x"), r.plain);
    EXPECT_EQ(NativeAdTest::UnitIdFor(r.type, true, true, "x"), r.all);
  }
  // Full screen has a single id, used when both flags are true. In the other states the id passed
  // in comes back unchanged, here "x".
  EXPECT_EQ(NativeAdTest::UnitIdFor(NativeAdtype::FullScreen, true, true, "x"), "FBNativeFullScreenID");
  EXPECT_EQ(NativeAdTest::UnitIdFor(NativeAdtype::FullScreen, false, false, "x"), "x");
  EXPECT_EQ(NativeAdTest::UnitIdFor(NativeAdtype::FullScreen, true, false, "x"), "x");
}

TEST(NativeAdRules, ClickFillPercentages) {
  // -1 and 0 keep the flag; 100 or more always set it; 50 sets it for r = 0..5.
  for (bool current : {false, true})
    for (int r = 0; r <= 10; ++r) {
      // The draw r runs from 0 to 10, eleven values. At 50 the flag is set for 0 to 5, six draws
      // of eleven; at 1 it is still set for r = 0. A percentage above 0 also clears a flag that
      // was true when the draw is too high.
      EXPECT_EQ(NativeAdTest::ClickFillFor(-1, r, current), current);
      EXPECT_EQ(NativeAdTest::ClickFillFor(0, r, current), current);
      EXPECT_TRUE(NativeAdTest::ClickFillFor(100, r, current));
      EXPECT_TRUE(NativeAdTest::ClickFillFor(250, r, current));
      EXPECT_EQ(NativeAdTest::ClickFillFor(50, r, current), r <= 5) << r;
      EXPECT_EQ(NativeAdTest::ClickFillFor(1, r, current), r == 0) << r;
    }
  // Surrounding spaces and a leading plus are accepted.
  for (auto [text, value] : {std::pair{"-1", -1}, {"0", 0}, {"50", 50}, {" 100 ", 100}, {"+7", 7}})
    EXPECT_EQ(NativeAdTest::ParsePercentage(text), value) << text;
  // Trailing characters, fractions and words are refused, and so is 99999999999, which does not
  // fit a 32-bit int. The type of the exception is left open.
  for (const char* bad : {"", " ", "-", "5%", "1.5", "ten", "99999999999"})
    EXPECT_ANY_THROW(NativeAdTest::ParsePercentage(bad)) << bad;
}

TEST_F(NativeAdTestFixture, ThreeIdsThenTheBigBannerThenTheHouseGif) {
  // Everything fills except the units listed, so the chain can move on only through these
  // failures: three native ids, then the big banner.
  Configure(FillPolicy(1.0, 0.1,
                       R"(, "fan": {"native": {"fail_units": ["FBNativeID_Custom", "FBNativeID", "FBNativeID_All"]}},
                          "admob": {"banner": {"fail_units": ["AdmobBigBannerID"]}})"));
  Manager();
  HouseGifs();
  // Turns the native ad on for this screen type; with it off the presenter would skip the three
  // ids and go straight to the fallback.
  QuorvaneAds::FBSplashFill = true;
  QuorvaneAds::AdmobBigBanner = true;
  NativeAdTest* ad = Screen(NativeAdtype::StartSplash, Adplacementtype::SplashLeft, "Splash");
  OpenAndWait();
  ASSERT_TRUE(Until([] { return Lines("**** showGif ***") > 0; }, 200));
  // The vector comparison checks the order of the requests as well as their number.
  EXPECT_EQ(NativeRequests(), (std::vector<std::string>{"FBNativeID_Custom", "FBNativeID", "FBNativeID_All"}));
  EXPECT_EQ(Ledger("fan", "native", "fail"), 3u);
  EXPECT_EQ(Lines("Native ad failed to load with error: "), 3u);
  EXPECT_EQ(Ledger("admob", "banner", "load_request", "AdmobBigBannerID"), 1u);
  // Both networks must be marked as failed before the house GIF takes the slot. With one of the
  // two flags still false, the other network would have its turn.
  EXPECT_TRUE(ad->fbFail);
  EXPECT_TRUE(ad->admobFail) << "the adapter handed the slot back";
  EXPECT_TRUE(Gif(ad)->activeSelf());
  EXPECT_EQ(Lines("Ads Not Initialized"), 0u) << "the failed big banner has a presenter to go back to";
  // The native ad's own background stays transparent, so no empty card shows behind the GIF.
  EXPECT_EQ(Background(ad).a, 0.f);
  EXPECT_EQ(ad->status().network, "gif");
}

TEST_F(NativeAdTestFixture, ASwitchedOffScreenGoesStraightToItsFallback) {
  // The big banners fail, so the adapter hands each slot back to the house GIF.
  Configure(FillPolicy(1.0, 0.1,
                       R"(, "admob": {"banner": {"fail_units": ["AdmobPanalBigBannerID", "AdmobLoadingBigBannerID"]}})"));
  Manager();
  HouseGifs();
  // None of the native fill flags is set here. Exit and Levelloading request their own big-banner
  // unit and get the GIF after it fails, Pause has the banner switched off, and Panel takes the
  // GIF although the banner is on.
  struct Row {
    NativeAdtype type;
    Adplacementtype place;
    bool bigBanner;
    const char* bigBannerUnit;  // null: the house GIF
  } rows[] = {
      {NativeAdtype::Exit, Adplacementtype::Exit, true, "AdmobPanalBigBannerID"},
      {NativeAdtype::Levelloading, Adplacementtype::LoadingLeft, true, "AdmobLoadingBigBannerID"},
      {NativeAdtype::Pause, Adplacementtype::Pause, false, nullptr},
      {NativeAdtype::Panel, Adplacementtype::Pause, true, nullptr},  // FBpanelFill off: the GIF, never the banner
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(NativeAdtypeName(r.type));
    QuorvaneAds::AdmobBigBanner = r.bigBanner;
    NativeAdTest* ad = Screen(r.type, r.place);
    // Clears the counts of the previous row, so that one banner request means one made by this
    // screen.
    ads::Ledger::ResetState();
    OpenAndWait();
    // Leaves time for the banner to fail and hand the slot back, since OpenAndWait returns as soon
    // as the presenter has asked.
    Seconds(1);
    EXPECT_TRUE(NativeRequests().empty());
    EXPECT_EQ(Ledger("admob", "banner", "load_request"), r.bigBannerUnit ? 1u : 0u);
    if (r.bigBannerUnit) {
      EXPECT_EQ(Ledger("admob", "banner", "load_request", r.bigBannerUnit), 1u);
    }
    EXPECT_TRUE(Gif(ad)->activeSelf());
    EXPECT_EQ(ad->status().network, "gif");
    EXPECT_EQ(Lines("Ads Not Initialized"), 0u);
    // Removes the whole screen, canvas included, and steps once so that it is gone before the next
    // row builds its own.
    eng::Destroy(panel->transform()->parent()->gameObject());
    Step();
  }
}

TEST_F(NativeAdTestFixture, ClickFillDecidesWhichAreaIsTheCallToAction) {
  Manager();
  QuorvaneAds::FBPauseFill = true;
  // The flag before the showing differs from the default in the "0" row, to show that true is
  // kept. "100" turns false into true, and the result of "50" depends on the draw.
  struct Row {
    const char* percentage;
    bool before;
  } rows[] = {{"-1", false}, {"0", true}, {"50", false}, {"100", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.percentage);
    QuorvaneAds::FBClickFillAdjustPanal = r.percentage;
    QuorvaneAds::FBClickFill = r.before;
    // The presenter draws from the ad layer's seeded source.
    QuorvaneAds::seedRandom(11);
    // The generator is copied right after seeding, so the same distribution gives the same number
    // here as in the presenter. This holds as long as nothing else draws from the source before
    // the presenter does; an added draw would break the prediction.
    std::mt19937 copy = QuorvaneAds::random();
    int draw = std::uniform_int_distribution<int>(0, 10)(copy);
    bool expected = NativeAdTest::ClickFillFor(NativeAdTest::ParsePercentage(r.percentage), draw, r.before);
    NativeAdTest* ad = Screen(NativeAdtype::Pause, Adplacementtype::Pause);
    OpenAndWait();
    EXPECT_EQ(QuorvaneAds::FBClickFill, expected);
    // Either state will do, because the ad may already have gone from loaded to shown when it is
    // polled.
    ASSERT_TRUE(Until([&] { return ad->status().state == "loaded" || ad->status().state == "shown"; }, 200));
    Step(2);
    auto areas = Areas();
    EXPECT_EQ(areas["media"], RectOf(ad->mediaView.get()));
    media::Rect cta = RectOf(ad->callToActionButton->gameObject()), icon = RectOf(ad->iconImage.get());
    // With click fill the button is the call to action and the icon an area of its own. Without it
    // the icon's rectangle is registered as the call to action, the "icon" area is absent and the
    // button is not clickable.
    if (expected) {
      EXPECT_EQ(areas["call_to_action"], cta);
      EXPECT_EQ(areas["icon"], icon);
    } else {
      EXPECT_EQ(areas["call_to_action"], icon) << "the icon stands in for the call to action";
      EXPECT_EQ(areas.count("icon"), 0u);
    }
    // A click counts only inside the registered areas: the call-to-action
    // button counts only when it is one, the panel's own button never.
    size_t clicks = Ledger("fan", "native", "click");
    eng::Vec2 ctaCentre{cta.x + cta.width / 2, cta.y + cta.height / 2};
    // ClickAt tells whether the point fell in a registered area. Without click fill the button's
    // centre lies in none, so the result equals the flag.
    EXPECT_EQ(ad->nativeAd->ClickAt(ctaCentre), expected);
    media::Rect own = RectOf(button->gameObject());
    EXPECT_FALSE(ad->nativeAd->ClickAt({own.x + own.width / 2, own.y + own.height / 2}));
    Step(2);
    // The ledger grows by one at most: the click on the panel's own button must leave no entry in
    // either mode.
    EXPECT_EQ(Ledger("fan", "native", "click"), clicks + (expected ? 1 : 0));
    eng::Destroy(panel->transform()->parent()->gameObject());
    Step();
  }
}

TEST_F(NativeAdTestFixture, APercentageThatIsNotANumberAbandonsTheShowing) {
  Manager();
  QuorvaneAds::FBPauseFill = true;
  QuorvaneAds::FBClickFillAdjustPanal = "";  // as before any configuration document
  Screen(NativeAdtype::Pause, Adplacementtype::Pause);
  // The wait still succeeds, as the line it looks for is logged even though the showing is then
  // given up.
  OpenAndWait();
  Seconds(1);
  // The parse error is caught and logged once, and no ad is requested afterwards.
  EXPECT_EQ(Lines("Ads Not Initialized"), 1u);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_TRUE(button->interactable) << "abandoned before the buttons were held";
}

TEST_F(NativeAdTestFixture, HeldBackBehindTheHousePictureThenShownWhenItCloses) {
  Manager();
  app::RegisterHouseAdScenes();
  QuorvaneAds::FBPauseFill = true;
  // Set by hand, with no picture scene loaded yet, so the presenter sees a house picture in the
  // way when its turn comes.
  FullInster_ImageController::HomeadIsShowing = true;
  NativeAdTest* ad = Screen(NativeAdtype::Pause, Adplacementtype::Pause);
  Open();
  // Runs past the 2 s after which the presenter would ask for its ad. OpenAndWait is not used,
  // because the request is expected to be held back.
  Seconds(2.5);
  // This flag remembers that a showing is owed; closing the picture uses it up, as checked below.
  EXPECT_TRUE(NativeAdTest::nativeShowing);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_EQ(ad->status().state, "held back");

  // The picture closes over an in-level panel (one showed a native ad before).
  AdCallingHelper::PanelActivate = true;
  // The real scene is loaded so that the controller's own close handler runs and starts the
  // showing again.
  eng::SceneManager::LoadSceneAsync(FullInster_ImageController::kSceneBuildIndex, eng::LoadSceneMode::Additive);
  Step(2);
  auto* picture = eng::FindInScenes<FullInster_ImageController>();
  ASSERT_NE(picture, nullptr);
  picture->on_CloseButton();
  // No frame runs between the close and this check, so the request is made inside on_CloseButton
  // itself, without another 2 s wait.
  EXPECT_EQ(NativeRequests(), std::vector<std::string>{"FBNativePauseID_Custom"});
  EXPECT_FALSE(NativeAdTest::nativeShowing);
  ASSERT_TRUE(Until([] { return Ledger("fan", "native", "impression") == 1; }, 200));
}

TEST_F(NativeAdTestFixture, DelayedSuccessAndTheHeldButtons) {
  Manager();
  QuorvaneAds::FBPauseFill = true;
  QuorvaneAds::FBBtnInteractableFill = true;
  // A button of another scene (a house ad's close button) is not the screen's.
  eng::GameObject* elsewhere = eng::GameObject::Create("HouseAdClose");
  eng::DontDestroyOnLoad(elsewhere);
  auto* other = elsewhere->AddComponent<ui::Button>();
  // Each round builds a new screen. The delayed round comes first, so its leftovers must not make
  // the immediate one look successful.
  for (bool delayed : {true, false}) {
    SCOPED_TRACE(delayed ? "delayed" : "at once");
    QuorvaneAds::FBDelayPanelFill = delayed;
    NativeAdTest* ad = Screen(NativeAdtype::Pause, Adplacementtype::Pause);
    // Success raises this flag on the manager, which outlives the screen. If it stayed true from
    // the first round, the wait for success would end at once.
    AdsMainManagerController::instance->is_nativebanercheck = false;
    OpenAndWait();
    // The clock starts when the presenter asks for its ad, about 2 s after the panel opened; the
    // buttons are held from the same moment.
    const double start = eng::Time::realtimeSinceStartup();
    EXPECT_FALSE(button->interactable) << "held from the start of the showing";
    EXPECT_TRUE(other->interactable);
    EXPECT_TRUE(ad->is_curr_panel);
    EXPECT_TRUE(AdCallingHelper::PanelActivate);
    EXPECT_EQ(Background(ad).a, 0.f) << "parts hidden until the ad loads";
    // NativeLoaded alone is not enough: the state must have left "requesting" too before the parts
    // are looked at.
    ASSERT_TRUE(Until([&] { return NativeAdTest::NativeLoaded && ad->status().state != "requesting"; }, 200));
    const double loaded = eng::Time::realtimeSinceStartup();
    eng::Color shown = Background(ad);
    // The colours are floats from 0 to 1, so they are scaled back to 255 and may differ by half a
    // step: red 50 is about 0.196 and alpha 150 about 0.588.
    EXPECT_NEAR(shown.r * 255, 50, 0.5);
    EXPECT_NEAR(shown.a * 255, 150, 0.5);
    EXPECT_TRUE(ad->advertiserName->gameObject()->activeSelf());
    EXPECT_FALSE(ad->advertiserName->text.empty());

    auto success = [] { return AdsMainManagerController::instance->is_nativebanercheck; };
    ASSERT_TRUE(Until(success, 400));
    // Twelve polls 0.3 s apart, each ending on a frame.
    double successAt = eng::Time::realtimeSinceStartup() - loaded;
    // Twelve polls of 0.3 s make 3.6 s at the least. Each poll can overrun by up to a frame, so
    // the upper bound adds 13 frames of 1/60 s, about 0.22 s.
    if (delayed) {
      EXPECT_GE(successAt, 3.6 - 1e-6);
      EXPECT_LE(successAt, 3.6 + 13.0 / 60);
    } else {
      // Without the delay success must come with the load, within a frame and a half.
      EXPECT_LE(successAt, 1.5 / 60);
    }
    ASSERT_TRUE(Until([&] { return button->interactable; }, 800));
    double back = eng::Time::realtimeSinceStartup() - start;
    // The first of: 7 s after the start, 4 s (delayed) or 2 s after success.
    double expected = std::min(7.0, (loaded - start) + successAt + (delayed ? 4.0 : 2.0));
    EXPECT_NEAR(back, expected, 2.5 / 60);
    eng::Destroy(panel->transform()->parent()->gameObject());
    Step();
  }
}

TEST_F(NativeAdTestFixture, BigBannerFirstThenTheNativeAdWhenItFails) {
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"banner": {"fail_units": ["AdmobPanalBigBannerID"]}})"));
  Manager();
  // Puts the big banner ahead of the native ad for this place, the reverse of what SetUp chose.
  Order(7, "admob,fb");
  QuorvaneAds::AdmobBigBanner = QuorvaneAds::FBPauseFill = true;
  NativeAdTest* ad = Screen(NativeAdtype::Pause, Adplacementtype::Pause);
  Forget();
  // Open is enough, because the big banner is requested on the first frame and does not wait the 2
  // s the native ad does.
  Open();
  EXPECT_EQ(Lines("Panel Banner"), 1u);
  EXPECT_EQ(Ledger("admob", "banner", "load_request", "AdmobPanalBigBannerID"), 1u);
  EXPECT_EQ(ad->status().network, "admob");
  // The failed big banner hands the slot to the native ad, 2 s later.
  ASSERT_TRUE(Until([] { return Ledger("fan", "native", "impression") == 1; }, 300));
  // Only the banner's flag is set; the native ad starts its own chain from the custom id.
  EXPECT_TRUE(ad->admobFail);
  EXPECT_FALSE(ad->fbFail);
  EXPECT_EQ(NativeRequests(), std::vector<std::string>{"FBNativePauseID_Custom"});
  EXPECT_EQ(ad->status().network, "fb");
  EXPECT_EQ(Lines("Ads Not Initialized"), 0u);
}

// The player leaves the screen before its big banner fails (Next, Restart):
// the failure finds no presenter and fills nothing, without an error.
TEST_F(NativeAdTestFixture, ABigBannerFailingAfterItsScreenClosedFillsNothing) {
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"banner": {"fail_units": ["AdmobPanalBigBannerID"]}})"));
  Manager();
  Order(7, "admob,fb");
  QuorvaneAds::AdmobBigBanner = QuorvaneAds::FBPauseFill = true;
  Screen(NativeAdtype::Pause, Adplacementtype::Pause);
  Forget();
  Open();
  // The request has to be pending before the screen goes, or the test would not reach the late
  // failure.
  ASSERT_EQ(Ledger("admob", "banner", "load_request", "AdmobPanalBigBannerID"), 1u);
  // The configured latency of 0.1 s leaves time to take the screen away before the answer arrives.
  eng::Destroy(panel->transform()->parent()->gameObject());
  panel = nullptr;
  Step();
  ASSERT_TRUE(Until([] { return Ledger("admob", "banner", "fail") == 1; }, 120));
  // Longer than the 2 s between a failed banner and the native ad, so a request wrongly started by
  // the failure would show up below.
  Seconds(3);
  EXPECT_EQ(Lines("BigHandleFailedToReceiveAd event received with message: "), 1u);
  // The failure is noticed once and noted in the log. No native ad is requested and no presenter
  // error follows.
  EXPECT_EQ(Lines("Big banner failed after its screen closed"), 1u);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_EQ(Lines("Ads Not Initialized"), 0u);
}

TEST_F(NativeAdTestFixture, SplashLengthenedAtLoadAndAtSuccess) {
  // The build scope holds back waking until the block ends, so the component is already disabled
  // then and does not run the splash by itself. The presenter can still find it and change
  // scenetime.
  eng::SceneManager::Register(1, "Splash", [](eng::Scene&) {
    eng::BuildScope scope;
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Quorvanelocal>()->setEnabled(false);  // only its timer is asked for
  });
  eng::SceneManager::LoadScene(1);
  Step();
  Manager();
  HouseGifs();
  QuorvaneAds::FBSplashFill = QuorvaneAds::FBloadingFill = QuorvaneAds::FBDelayFill = true;
  Quorvanelocal* q = eng::FindInScenes<Quorvanelocal>();
  ASSERT_NE(q, nullptr);
  // Later checks are relative to this value, so they hold if the splash's own duration changes.
  const float base = q->scenetime;
  NativeAdTest* right = Screen(NativeAdtype::Splashloading, Adplacementtype::SplashRight, "Splash");
  // Added while the panel is still inactive, so both presenters start together when it opens and
  // the left one starts last.
  NativeAdTest* left = app::AddNativeAd(panel, "NativeLeft",
                                        {NativeAdtype::StartSplash, Adplacementtype::SplashLeft, "Splash", {}, nullptr,
                                         Side::Left, Side::Above});
  OpenAndWait();
  Step();
  EXPECT_FLOAT_EQ(q->scenetime, base + 5) << "the house GIF on the right";
  EXPECT_TRUE(Gif(right)->activeSelf());
  ASSERT_TRUE(Until([] { return NativeAdTest::NativeLoaded; }, 200));
  // Base plus 5 for the GIF, plus 8 more when the left ad loads, makes base plus 13. The delayed
  // success adds another 8, which gives the 21 checked below.
  EXPECT_FLOAT_EQ(q->scenetime, base + 13);
  const double loaded = eng::Time::realtimeSinceStartup();
  ASSERT_TRUE(Until([&] { return q->scenetime > base + 13; }, 400));
  // The second lengthening waits for the same twelve polls of 0.3 s as a delayed panel.
  EXPECT_GE(eng::Time::realtimeSinceStartup() - loaded, 3.6 - 1e-6);
  EXPECT_FLOAT_EQ(q->scenetime, base + 21);
  EXPECT_FALSE(AdsMainManagerController::instance->is_nativebanercheck) << "the splash keeps its banner state";
  // The static instance points to the presenter that started last, which is the one Current()
  // disables below.
  EXPECT_EQ(NativeAdTest::native_ins.get(), left);
  EXPECT_FALSE(left->is_curr_panel);

  // Leaving the splash: the disabling steps of the presenter that started last.
  houseads::NativeAdPresenter::Current().disable();
  EXPECT_EQ(left->nativeAd, nullptr);
  EXPECT_FALSE(NativeAdTest::IsPanelShowing);
}

TEST_F(NativeAdTestFixture, DisablingReleasesTheAdAndEnablingStartsAgain) {
  Manager();
  QuorvaneAds::FBPauseFill = QuorvaneAds::FBBtnInteractableFill = true;
  NativeAdTest* ad = Screen(NativeAdtype::Pause, Adplacementtype::Pause);
  OpenAndWait();
  ASSERT_TRUE(Until([] { return Ledger("fan", "native", "impression") == 1; }, 200));
  EXPECT_FALSE(Areas().empty());
  EXPECT_FALSE(button->interactable);

  // The disabling steps run inside this call: no frame passes before the checks, so the ad, its
  // areas and the held buttons are all released by the time it returns.
  panel->SetActive(false);
  EXPECT_EQ(ad->nativeAd, nullptr);
  EXPECT_TRUE(Areas().empty()) << "the released ad is off the screen";
  EXPECT_FALSE(NativeAdTest::IsPanelShowing);
  EXPECT_FALSE(AdsMainManagerController::instance->is_nativebanercheck);
  // Marks that the next enabling has to start a new showing.
  EXPECT_TRUE(ad->reload);
  EXPECT_TRUE(button->interactable) << "buttons held for the showing come back with it";

  Forget();
  // Clears the first showing's entries, so the single impression and request counted below belong
  // to the second one.
  ads::Ledger::ResetState();
  panel->SetActive(true);
  // Logged within SetActive, before any frame has run.
  EXPECT_EQ(ExactLines("enable"), 1u);
  // This wait covers the 2 s before the request as well as the load, since the panel is switched
  // on directly and not through OpenAndWait.
  ASSERT_TRUE(Until([] { return Ledger("fan", "native", "impression") == 1; }, 300));
  // The chain begins again at the custom id, and the released ad is not reused.
  EXPECT_EQ(NativeRequests(), std::vector<std::string>{"FBNativePauseID_Custom"});
}

}  // namespace
