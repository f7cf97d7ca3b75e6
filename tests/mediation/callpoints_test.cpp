// The screens' call points: the menu, level and driving-screen components,
// the delayed interstitial request, the rewarded-video button and the
// game's own call functions.
#include "fixture.h"
#include "mediation/AdCallingHelper.h"
#include "mediation/AdLoadWarning.h"
#include "mediation/GameplayPrefab.h"
#include "mediation/MainMenuPrefab.h"
#include "mediation/WatchVideoCaller.h"
#include "platform/engine/input.h"
#include "platform/ui/ui.h"
#include "shared/AdCalls.h"

namespace {

constexpr const char* kDirect = "Direct Ad Calling Without Mopub";

// Adds a menu scene (4) and a level scene (5), each with one panel that starts hidden and with the
// real call points attached. A test loads a scene with Open, which also runs its first frames, and
// wakes the hidden panel with Show. Every load builds the scene anew. The base SetUp goes first,
// as it resets the process state and creates the engine.
class CallPoints : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) {
      eng::GameObject* canvas = eng::GameObject::Create("MenuCanvas");
      canvas->AddComponent<ui::Canvas>();
      ui::RectTransform::Of(canvas)->Stretch();
      eng::GameObject* loading = eng::GameObject::Create("LoadingScreen", canvas);
      loading->SetActive(false);
      mediation::AttachMenuCallPoints(canvas, loading);
    });
    eng::SceneManager::Register(5, "Day", [](eng::Scene&) {
      eng::GameObject* canvas = eng::GameObject::Create("LevelCanvas");
      canvas->AddComponent<ui::Canvas>();
      auto panel = [&](const char* name) {
        eng::GameObject* p = eng::GameObject::Create(name, canvas);
        p->SetActive(false);
        return p;
      };
      eng::GameObject* gameplay = panel("GamePlayPanel");
      mediation::AttachLevelCallPoints(gameplay);
    });
  }
  void Open(int index) {
    eng::SceneManager::LoadScene(index);
    Step(2);
  }
  // Looks among inactive objects too, since the panels start hidden. The path must exist: the
  // result is used unchecked.
  static void Show(const char* path) { eng::GameObject::FindIncludingInactive(path)->SetActive(true); }
  static int Earned() { return eng::PlayerPrefs::GetInt("TotalEarning", -1); }
};

TEST_F(CallPoints, TheFirstMainMenuGetsABannerOnlyTheSecondAnInterstitialToo) {
  Manager();
  // In these tests id 0 goes with the SELECTION interstitial, 1 with the GP one, 3 with banners
  // and 4 with rewarded videos.
  Order(0, "admob");
  Order(3, "admob");
  Forget();
  Open(4);
  Seconds(2);
  EXPECT_EQ(Events(kDirect), 0u);
  EXPECT_EQ(Lines("No Banner Showing Calling Banner"), 1u);
  EXPECT_TRUE(Admob().is_admobban_show);
  EXPECT_FALSE(MainMenuPrefab::mainmenufirst);
  EXPECT_EQ(AdsMainManagerController::crossbtn.count(), 1);

  Forget();
  Open(4);
  EXPECT_EQ(AdsMainManagerController::crossbtn.count(), 1) << "the old menu's handler went with it";
  EXPECT_EQ(Lines("No Banner Showing Calling Banner"), 1u) << "hidden, then asked for again";
  Seconds(1.5);
  // A completed interstitial request logs this event twice, so 2 means one request.
  EXPECT_EQ(Events(kDirect), 2u);
  EXPECT_EQ(Lines("*************Load_Instertitial from Helper  SELECTION  **************"), 1u);
  EXPECT_EQ(Events("ADShow Admob"), 1u);
  Step(2);
  EXPECT_EQ(Ledger("admob", "interstitial", "impression"), 1u);
}

TEST_F(CallPoints, PauseWithTimeStoppedStillAsksAfterTheDelayInRealTime) {
  AdIDs::AdDelayValue = std::string("2");
  Manager();
  Order(0, "admob");
  Open(5);
  eng::Time::setTimeScale(0);
  Forget();
  adcalls::CallAdWarning(0);
  EXPECT_EQ(Lines("Activing"), 1u);
  eng::GameObject* panel = eng::GameObject::Find("AdLoading(Clone)");
  ASSERT_NE(panel, nullptr);
  // With a delay of 2 s, the checks at 1.9 s and 2.1 s bracket the request.
  Seconds(1.9);
  EXPECT_EQ(Lines("*************Load_Instertitial from Helper  SELECTION  **************"), 0u);
  EXPECT_FALSE(panel->activeSelf()) << "the panel hides itself";
  Seconds(0.2);
  EXPECT_EQ(Lines("*************Load_Instertitial from Helper  SELECTION  **************"), 1u);
  EXPECT_EQ(Events("ADShow Admob"), 1u);
  EXPECT_EQ(eng::Time::timeScale(), 0.f);

  // A delay that is no number ends the request before any ad is asked for.
  AdIDs::AdDelayValue = std::string("soon");
  Forget();
  adcalls::CallAdWarning(1);
  Seconds(3);
  EXPECT_EQ(Lines("Admob Func Called . . . . ."), 0u);
  // A full request logs two of these. The first comes before the request gives up on the delay,
  // and the second must not follow.
  EXPECT_EQ(Events(kDirect), 1u);
}

// The level screen component sits on the menu's level loading screen: a GP
// interstitial when that screen first shows, and a banner after a house ad.
TEST_F(CallPoints, TheLevelLoadingScreenAsksForAGpInterstitialOnce) {
  Manager();
  Order(1, "fb");
  Order(3, "admob");
  Open(4);
  Forget();
  // Set to another value first, so that the 0 below can only come from the loading screen.
  FbInter().fb_idSelector = 2;
  Show("MenuCanvas/LoadingScreen");
  Seconds(1.5);
  EXPECT_EQ(Lines("*************Load_Instertitial from Helper  GP  **************"), 1u);
  EXPECT_EQ(Events("ADShow Facebook"), 1u);
  EXPECT_EQ(FbInter().fb_idSelector, 0);
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(AdsMainManagerController::crossbtn.count(), 2) << "the menu's and the loading screen's";
  // Hiding has to remove the handler, or each showing would add one more.
  eng::GameObject::Find("MenuCanvas/LoadingScreen")->SetActive(false);
  EXPECT_EQ(AdsMainManagerController::crossbtn.count(), 1);
  Show("MenuCanvas/LoadingScreen");
  Seconds(1.5);
  EXPECT_EQ(Lines("*************Load_Instertitial from Helper  GP  **************"), 1u) << "asked on its first showing only";
}

TEST_F(CallPoints, TheDrivingScreenUsesTheSmartBannerAndReloadsItAfterAHouseAd) {
  AdsMainManagerController& m = Manager();
  Open(5);
  Show("LevelCanvas/GamePlayPanel");
  Seconds(1);
  EXPECT_EQ(FbInter().fb_idSelector, 2);
  ASSERT_TRUE(Admob().checksmartbanner);
  ASSERT_TRUE(AdsManagerMainMenu::bannerView->visible());
  for (bool nativePanel : {false, true}) {
    m.is_nativebanercheck = nativePanel;
    // Hidden on each round, so a visible banner afterwards can only be the event's doing. It has
    // to come back while is_nativebanercheck is false and stay hidden while it is true.
    Admob().hidebanner();
    m.raise_fullinster_crossbtn_Event();
    Step();
    EXPECT_EQ(AdsManagerMainMenu::bannerView->visible(), !nativePanel);
  }
}

TEST_F(CallPoints, TheRewardedButtonStoresOneHundredPerVideoOfTheSameComponent) {
  Manager();
  Order(4, "unityad");
  Open(4);
  const char* button = "MenuCanvas/WatchVideoButton";
  // The stored value is the component's running total: after 100 the second video must store 200,
  // not 100 again.
  for (int expected : {100, 200, 300}) {
    ASSERT_TRUE(eng::ScriptedInput::Press(button));
    ASSERT_TRUE(Until([&] { return Earned() == expected; }, 60 * 10)) << expected;
    // Gives the finished video time to close and the placement time to be ready again before the
    // next press: 0.5 s and 0.2 s in the default policy.
    Seconds(1);
  }
  // A new component (after a scene load) starts again from its own count.
  Open(4);
  ASSERT_TRUE(eng::ScriptedInput::Press(button));
  EXPECT_TRUE(Until([&] { return Earned() == 100; }, 60 * 10));
}

TEST_F(CallPoints, PressingTheRewardedButtonTwiceBeforeTheRewardPaysOnce) {
  Manager();
  Order(4, "fb");
  Forget();  // the start's own video has paid already
  Open(4);
  auto* caller = eng::GameObject::Find("MenuCanvas/WatchVideoButton")->GetComponent<WatchVideoCaller>();
  caller->showvideo();
  caller->showvideo();
  // Both calls come before the reward, so a handler added by each would pay twice for one video.
  EXPECT_EQ(AdsMainManagerController::videocomplete.count(), 1);
  Seconds(6);
  EXPECT_EQ(Events("Video Reward"), 1u);
  EXPECT_EQ(Earned(), 100);
  EXPECT_EQ(caller->rewardamount, 100);
}

TEST_F(CallPoints, WithoutNetworkTheScreensAskForNothing) {
  Manager();
  // Cut only after the manager has started online, so ads may be loaded and the silence below is
  // not for want of them.
  eng::Application::setInternetReachability(eng::NetworkReachability::NotReachable);
  Forget();
  Open(4);
  Show("MenuCanvas/LoadingScreen");
  Step();
  Open(5);
  Show("LevelCanvas/GamePlayPanel");
  Seconds(2);
  EXPECT_EQ(AdsMainManagerController::crossbtn.count(), 0);
  EXPECT_EQ(Lines("No Banner Showing Calling Banner"), 0u);
  EXPECT_EQ(Events(kDirect), 0u);
  // A menu opened offline does not use up the first visit: the next one online still counts as the
  // first.
  EXPECT_TRUE(MainMenuPrefab::mainmenufirst);
}

TEST_F(CallPoints, TheGameCallsEndInTheCatchAllWithoutTheAdComponents) {
  struct Case {
    const char* what;
    void (*call)();
  } cases[] = {
      {"CallAdWarning", [] { adcalls::CallAdWarning(1); }},
      {"HideBigBanner", [] { adcalls::HideBigBanner(); }},
      {"RequestSmartBanner", [] { adcalls::RequestSmartBanner(); }},
      {"LoadBannerAd", [] { adcalls::LoadBannerAd(); }},
  };
  // The round with templates goes first because the other clears them and nothing registers them
  // again. No manager is made in either round, so each call has to end in the log line once.
  for (bool templates : {true, false}) {
    if (!templates) eng::Resources::ResetState();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Forget();
      c.call();
      EXPECT_EQ(Lines("Ads Not Initialized"), 1u);
    }
  }
  Step(3);
}

}  // namespace
