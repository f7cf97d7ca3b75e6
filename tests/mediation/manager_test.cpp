// The manager's walks over the network orders, its round-robin cycle, the
// banner and rewarded-video placements and the house-ad rotation, on the
// real adapters over the simulated networks.
#include "fixture.h"

namespace {

// Each test takes a started manager, gives a placement its network order or sets a round-robin
// flag, makes the call and reads the outcome from log lines, analytics events and the ledger of
// network traffic. The manager tries the networks first and, for interstitials, falls back to the
// house ads when none shows. Forget() comes just before the call under test so that lines and
// events count from there; ledger totals survive it, so tests compare them with a snapshot. A fill
// policy is configured before Manager(), which returns with the first loads already done.
constexpr const char* kAdmobCalled = "Admob Func Called . . . . .";
constexpr const char* kFbCalled = "facebook Func Called . . . . .";
constexpr const char* kUnityCalled = "unity Func Called . . . . .";

TEST_F(MediationTest, AnEmptyOrderListGoesStraightToTheHouseAds) {
  AdsMainManagerController& m = Manager();
  NoOrder(1);
  Forget();
  m.Load_Instertitial_GP_Ad();
  // The counts are unsigned, so a sum of zero means that none of the three networks was tried.
  EXPECT_EQ(Lines(kAdmobCalled) + Lines(kFbCalled) + Lines(kUnityCalled), 0u);
  // Neither house ad is available: three passes of the rotation, six tries.
  EXPECT_EQ(Events("ADShow Not AT ALL"), 3u);
  EXPECT_EQ(Lines("static fullscreen AD"), 3u);
  // The rotation position and the try counter end differently: the position stays at 2, while the
  // counter is back at 0 and gives the next call its full number of tries.
  EXPECT_EQ(m.lastattempt, 2);
  EXPECT_EQ(m.countlastattempt, 0);
  EXPECT_EQ(Lines("Ads Not Initialized"), 0u);
}

TEST_F(MediationTest, ListsAreWalkedThreeTimesAndNamesMatchExactly) {
  // This has to come before Manager(): under the default policy the ads would be loaded by the
  // time it returns, and the first walk would show one instead of missing.
  Configure(FillPolicy(0.0));
  AdsMainManagerController& m = Manager();
  // The expected counts are log lines for one call. A matched name gives 3, one per walk. Matching
  // is case-sensitive, so "chartboost,admob,FB" reaches AdMob three times and the Audience Network
  // not at all.
  struct Case {
    const char* order;
    size_t admob, fb;
  } cases[] = {
      {"chartboost,ironsource", 0, 0},
      {"chartboost,admob,FB", 3, 0},
      {"AdMob,fb,startapp", 0, 3},
      {"admob,fb,unityad", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    Order(0, c.order);
    size_t fbLoads = Ledger("fan", "interstitial", "load_request");
    Forget();
    m.Load_Instertitial_Selection_Ad();
    EXPECT_EQ(Lines(kAdmobCalled), c.admob);
    EXPECT_EQ(Lines(kFbCalled), c.fb);
    // Every miss of the Audience Network starts a fresh load.
    EXPECT_EQ(Ledger("fan", "interstitial", "load_request") - fbLoads, c.fb);
    // Only a lower bound, because lastattempt is not put back between the cases and the house-ad
    // rotation may start from a different position each time.
    EXPECT_GE(Events("ADShow Not AT ALL"), 1u) << "the walks end in the house ads";
  }
}

TEST_F(MediationTest, TheSplashPlacementShowsNothingAndNoHouseAdWhenNothingIsReady) {
  Configure(FillPolicy(0.0));
  AdsMainManagerController& m = Manager();
  Order(8, "admob,fb,unityad");
  Forget();
  m.Load_Splash_Ad();
  EXPECT_EQ(Lines(kAdmobCalled), 3u);
  EXPECT_EQ(Lines(kFbCalled), 3u);
  EXPECT_EQ(Lines(kUnityCalled), 3u);
  // The interstitial placements above end in the house ads after the same three misses; this one
  // must return without trying them.
  EXPECT_EQ(Events("ADShow Not AT ALL"), 0u);
  // A show needs some frames to reach the screen, so checking straight after the call would prove
  // nothing.
  Step(3);
  EXPECT_FALSE(ads::Simulation::FullScreenShowing());
}

TEST_F(MediationTest, ListModeShowsTheFirstReadyNetwork) {
  AdsMainManagerController& m = Manager();
  // startapp matches no network here and is passed over, fb is ready and ends the walk, and admob
  // is never reached although it is loaded too.
  Order(2, "startapp,fb,admob");
  Forget();
  m.Load_Instertitial();
  EXPECT_EQ(Events("ADShow Facebook"), 1u);
  EXPECT_EQ(Lines(kAdmobCalled), 0u);
  // The event is sent at the call, but the screen and the impression are checked after the ad has
  // had frames to open.
  Step(2);
  EXPECT_TRUE(ads::Simulation::FullScreenShowing());
  EXPECT_EQ(Ledger("fan", "interstitial", "impression"), 1u);
}

TEST_F(MediationTest, RoundRobinWithEveryNetworkReadyCyclesAndUnityKeepsTheAttemptCount) {
  QuorvaneAds::Ad_RoundRobin = true;
  AdsMainManagerController& m = Manager();
  m.Load_Instertitial_Selection_Ad();
  EXPECT_EQ(Events("ADShow Facebook"), 1u);
  // count_Network is the position the next call starts from, so a show at position 0 leaves 1.
  EXPECT_EQ(m.count_Network, 1);
  ClearScreen();  // one full-screen ad at a time

  // A value other than 0 is planted so that a reset, or the lack of one, can be seen below.
  m.max_attempt = 4;
  m.Load_Instertitial_Selection_Ad();
  EXPECT_EQ(Events("ADShow UnityAD"), 1u);
  EXPECT_EQ(m.count_Network, 2);
  EXPECT_EQ(m.max_attempt, 4) << "a Unity Ads show does not reset the attempts";
  ClearScreen();  // one full-screen ad at a time

  m.Load_Instertitial_Selection_Ad();
  EXPECT_EQ(Events("ADShow Admob"), 1u);
  EXPECT_EQ(m.count_Network, 3);
  // The planted 4 lasted through the Unity Ads show and is cleared by the AdMob one.
  EXPECT_EQ(m.max_attempt, 0);
  ClearScreen();  // one full-screen ad at a time

  // Positions 3, 4 and 5 have no network; the next cycle starts with the
  // Audience Network again.
  m.Load_Instertitial_Selection_Ad();
  EXPECT_EQ(Events("ADShow Facebook"), 2u);
  // The counter runs on past the end of a cycle of six: 3, 4 and 5 fail, 6 is position 0 again and
  // shows, and the step after it leaves 7.
  EXPECT_EQ(m.count_Network, 7);
  EXPECT_EQ(m.max_attempt, 0);
  ClearScreen();  // one full-screen ad at a time
  EXPECT_EQ(Ledger("fan", "interstitial", "impression"), 2u);
  EXPECT_EQ(Ledger("unityads", "interstitial", "impression"), 1u);
  EXPECT_EQ(Ledger("admob", "interstitial", "impression"), 1u);
  EXPECT_EQ(Events("ADShow Not AT ALL"), 0u);
}

TEST_F(MediationTest, RoundRobinWithNothingReadyEndsInTheHouseAdAtTheTwelfthFailure) {
  Configure(FillPolicy(0.0));
  QuorvaneAds::Ad_RoundRobin = true;
  AdsMainManagerController& m = Manager();
  // Both entry points share the same cycle in round-robin mode, so each must give identical
  // numbers from the same starting state.
  for (auto call : {&AdsMainManagerController::Load_Instertitial_GP_Ad, &AdsMainManagerController::Load_Instertitial}) {
    // Starting at 0 makes twelve failures exactly two cycles of six, which puts the Audience
    // Network at steps 0 and 6 and explains the two loads expected below.
    m.count_Network = 0;
    m.lastattempt = 0;  // each call starts the house-ad rotation afresh
    size_t fbLoads = Ledger("fan", "interstitial", "load_request");
    Forget();
    (m.*call)();
    EXPECT_EQ(m.count_Network, 12);
    // The failures are cleared once the house ads have been tried; otherwise the next call would
    // start with its attempts already used up.
    EXPECT_EQ(m.max_attempt, 0);
    EXPECT_EQ(Events("ADShow Not AT ALL"), 3u);
    EXPECT_EQ(Ledger("fan", "interstitial", "load_request") - fbLoads, 2u) << "positions 0 and 6";
  }
}

TEST_F(MediationTest, LoadBannerDoesNothingWhileABannerIsUp) {
  AdsMainManagerController& m = Manager();
  Order(3, "admob,fb");
  m.Load_Banner_Ad();
  EXPECT_EQ(Events("ADShow Banner Admob"), 1u);
  ASSERT_TRUE(Admob().is_admobban_show);
  Step();
  EXPECT_TRUE(AdsManagerMainMenu::nml_bannerView->visible());
  Forget();
  m.Load_Banner_Ad();
  // Neither the log line nor the event appears, so the call returned before it started a walk, not
  // after a walk that found nothing.
  EXPECT_EQ(Lines("No Banner Showing Calling Banner"), 0u);
  EXPECT_EQ(Events("First Banner"), 0u);

  // The same with the Audience Network banner on screen.
  Order(3, "fb");
  // The AdMob banner has to come down first, or the next call would return at once just as the one
  // above did.
  m.hide_Banner();
  m.Load_Banner_Ad();
  EXPECT_EQ(Events("ADShow Banner Facebook"), 1u);
  ASSERT_TRUE(FbBanner().is_fb_bannershow);
  Forget();
  m.Load_Banner_Ad();
  EXPECT_EQ(Events("First Banner"), 0u);
}

TEST_F(MediationTest, HidingBannersTwiceIsTheSameAsOnce) {
  AdsMainManagerController& m = Manager();
  Order(3, "fb");
  m.Load_Banner_Ad();
  ASSERT_TRUE(FbBanner().is_fb_bannershow);
  Step();
  ASSERT_TRUE(FbBanner().adView->visible());
  size_t loads = Ledger("fan", "banner", "load_request");
  m.hide_Banner();
  // The second call finds no banner up. It must not drop the load started by the first call or
  // request another, hence the single extra request below.
  m.hide_Banner();
  EXPECT_FALSE(FbBanner().is_fb_bannershow);
  // Hiding discards the shown banner, so the ready flag stays false until the replacement has
  // loaded, which the half second below allows for.
  EXPECT_FALSE(m.is_facebookbaner);
  EXPECT_EQ(Ledger("fan", "banner", "load_request"), loads + 1) << "one fresh banner is loaded";
  EXPECT_FALSE(Admob().is_admobban_show);
  Seconds(0.5);
  EXPECT_TRUE(m.is_facebookbaner) << "the next banner call finds it ready";
  EXPECT_FALSE(FbBanner().adView->visible());
}

TEST_F(MediationTest, RoundRobinBannerStepsBetweenAdMobAndTheAudienceNetwork) {
  // Every ad fills except AdMob banners, so the step that belongs to AdMob fails while the
  // Audience Network has a banner ready.
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"banner": {"fill": 0}})"));
  QuorvaneAds::BannerAd_RoundRobin = true;
  AdsMainManagerController& m = Manager();
  m.Load_Banner_Ad();  // step 0: AdMob not loaded, requested
  // The step advances even though nothing was shown; without that, a network that never fills
  // would hold the rotation at step 0 for good.
  EXPECT_EQ(m.ban_attempt, 1);
  Seconds(0.5);
  m.Load_Banner_Ad();  // step 1: still nothing from AdMob, the Audience Network banner shows
  EXPECT_EQ(Events("ADShow Banner Facebook"), 1u);
  EXPECT_EQ(m.ban_attempt, 2);
  EXPECT_TRUE(FbBanner().is_fb_bannershow);
}

TEST_F(MediationTest, RewardedVideoInListModeWithNothingReady) {
  Configure(FillPolicy(0.0));
  AdsMainManagerController& m = Manager();
  Order(4, "admob,unityad,fb");
  for (bool disabled : {false, true}) {
    QuorvaneAds::AD_DisableStartApp = disabled;
    Forget();
    m.loadReward_VideoAd();
    EXPECT_EQ(Events("First RewardVideo Call"), 1u);
    // StartApp is reached after the listed networks have missed, and the disable flag removes just
    // that step; the first event is sent either way.
    EXPECT_EQ(Events("RewardVideo StartApp"), disabled ? 0u : 1u);
    Step(3);
    EXPECT_FALSE(ads::Simulation::FullScreenShowing());
  }
}

TEST_F(MediationTest, GiveRewardWithoutSubscriberStillLogsAndPreloads) {
  Configure(FillPolicy(0.0));
  AdsMainManagerController& m = Manager();
  // The event is static and shared by all managers, so a subscriber left over from another test
  // would hide the case tested here.
  ASSERT_EQ(AdsMainManagerController::videocomplete.count(), 0);
  size_t fbLoads = Ledger("fan", "rewarded_video", "load_request");
  size_t admobLoads = Ledger("admob", "rewarded_video", "load_request");
  Forget();
  m.give_Reward();
  EXPECT_EQ(Lines("Manager Controller Give Reward."), 1u);
  EXPECT_EQ(Events("Video Reward"), 1u);
  // The line reports the readiness of three networks, and all are False because nothing fills
  // under this policy.
  EXPECT_EQ(Lines("fb-FalseUn-FalseAd-False"), 1u);
  EXPECT_EQ(Ledger("fan", "rewarded_video", "load_request"), fbLoads + 1);
  EXPECT_EQ(Ledger("admob", "rewarded_video", "load_request"), admobLoads + 1);
}

TEST_F(MediationTest, NativePriorityAnswersFromThePlacementOfTheTag) {
  AdsMainManagerController& m = Manager(0);
  Order(5, "fb,admob");
  Order(6, "admob,fb");
  NoOrder(7);
  // Only the first name of the order is returned. An empty order gives "no_namefound" rather than
  // an empty string, as the "Panal" tag shows.
  EXPECT_EQ(m.Get_Native_Priority("Loading"), "fb");
  EXPECT_EQ(m.Get_Native_Priority("Splash"), "admob");
  EXPECT_EQ(m.Get_Native_Priority("Panal"), "no_namefound");
  EXPECT_EQ(m.Get_Native_Priority("Exit"), "fb");
  EXPECT_EQ(Lines("**********************************admob"), 1u);
}

// House-ad components that say whether each kind can be shown.
struct StubHouseAds : mediation::NullHouseAdComponents {
  bool gifs = false, full = false;
  bool gifsAvailable() override { return gifs; }
  bool fullScreenFirstAvailable() override { return full; }
};

// Adds switchable house ads to the fixture. Scenes 2 and 3 stand for the GIF and the full-screen
// kind, so a test can check that a reported show really opened its scene.
class HouseAdRotation : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    // The stub is a member of this fixture and is installed by address, so TearDown must uninstall
    // it before the fixture is destroyed.
    mediation::HouseAdComponents::Install(&house);
    for (int index : {2, 3})
      eng::SceneManager::Register(index, index == 2 ? "HouseGif" : "HouseFull",
                                  [index](eng::Scene&) { eng::GameObject::Create("HouseAd" + std::to_string(index)); });
  }
  void TearDown() override {
    mediation::HouseAdComponents::Install(nullptr);
    MediationTest::TearDown();
  }
  StubHouseAds house;
  // Shown kinds of consecutive fallbacks, each closed before the next.
  std::vector<std::string> Fallbacks(AdsMainManagerController& m, int n) {
    std::vector<std::string> shown;
    for (int i = 0; i < n; ++i) {
      // Without this, an event of the previous round would still count, and a GIF shown earlier
      // would decide the kind of this round.
      Forget();
      m.Load_BuitinInstertitial_real();
      Step(2);
      std::string kind = Events("ADShow Gif") ? "gif" : Events("ADShow fullscreen") ? "full" : "none";
      if (kind == "gif") {
        EXPECT_NE(eng::SceneManager::GetSceneByBuildIndex(2), nullptr);
      }
      if (kind == "full") {
        EXPECT_NE(eng::SceneManager::GetSceneByBuildIndex(3), nullptr);
      }
      shown.push_back(kind);
      // An open house-ad scene counts as a full-screen ad, so the next fallback would refuse to
      // open anything while it is loaded.
      for (int index : {2, 3})
        if (eng::SceneManager::GetSceneByBuildIndex(index)) eng::SceneManager::UnloadSceneAsync(index);
      Step(2);
    }
    return shown;
  }
};

TEST_F(HouseAdRotation, GifOnlyShowsTheGifEveryTimeAndBothAlternate) {
  AdsMainManagerController& m = Manager();
  QuorvaneAds::arlistgif = {"https://example.com/com.maker.game.gif"};
  QuorvaneAds::arlistfullinster = {"https://example.com/com.maker.game.png"};
  house.gifs = true;
  EXPECT_EQ(Fallbacks(m, 3), (std::vector<std::string>{"gif", "gif", "gif"}));
  house.full = true;
  // The three GIF rounds moved the rotation; starting again from 0 makes the GIF the first of the
  // alternating pair.
  m.lastattempt = 0;
  EXPECT_EQ(Fallbacks(m, 4), (std::vector<std::string>{"gif", "full", "gif", "full"}));
  // An empty list counts as no house ad of that kind.
  QuorvaneAds::arlistgif.clear();
  // The stub still reports GIFs as available, so it is the empty list alone that rules them out.
  EXPECT_EQ(Fallbacks(m, 2), (std::vector<std::string>{"full", "full"}));
}

TEST_F(MediationTest, MissingAdaptersEndInTheCatchAllWithNeutralResults) {
  // The manager alone, without its adapters.
  eng::GameObject* go = eng::GameObject::Create("LonelyManager");
  auto* m = go->AddComponent<AdsMainManagerController>();
  Step();
  Order(1, "admob");
  Order(3, "admob");
  Forget();
  EXPECT_FALSE(m->show_netowrkAdmob());
  EXPECT_FALSE(m->show_ADnetworks("fb"));
  m->Load_Banner_Ad();
  m->hide_Banner();
  m->give_Reward();
  // One line for each of the five calls above: every one runs into a missing adapter, is caught
  // inside the manager and returns normally.
  EXPECT_EQ(Lines("Ads Not Initialized"), 5u);
  EXPECT_EQ(Lines(kAdmobCalled), 1u) << "what ran before the error stays done";
  EXPECT_EQ(Events("Video Reward"), 1u);
}

}  // namespace

namespace {

// While a full-screen ad is up (a network's, or a house ad) every network
// counts as not ready and no house ad opens: nothing stacks, and the loaded
// ads are kept for the next call.
TEST_F(HouseAdRotation, NothingOpensOverAFullScreenAdInEitherMode) {
  AdsMainManagerController& m = Manager();
  QuorvaneAds::arlistgif = {"https://example.com/com.maker.game.gif"};
  QuorvaneAds::arlistfullinster = {"https://example.com/com.maker.game.png"};
  house.gifs = house.full = true;
  Order(1, "fb,admob,unityad");
  struct Case {
    const char* up;
    bool roundRobin;
  } cases[] = {{"unity", false}, {"unity", true}, {"house", false}, {"house", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.up) + (c.roundRobin ? " round-robin" : " list"));
    QuorvaneAds::Ad_RoundRobin = c.roundRobin;
    // With all three networks loaded, a refusal further down can only come from the ad on screen
    // and not from a missing fill.
    ASSERT_TRUE(Until([] { return FbInter().isLoaded && Admob().check_interestitialAdmob && Unity().is_unityadready(); }));
    if (std::string(c.up) == "unity") {
      Unity().show_interestAd();
    } else {
      m.lastattempt = 0;
      m.Load_BuitinInstertitial_real();  // the GIF house ad
    }
    Step();
    ASSERT_TRUE(m.FullScreenAdUp());
    size_t impressions = ads::Ledger::Count("", "", "impression");
    size_t fbLoads = Ledger("fan", "interstitial", "load_request");
    Forget();
    m.Load_Instertitial_GP_Ad();
    Step(3);
    EXPECT_EQ(ads::Ledger::Count("", "", "impression"), impressions);
    EXPECT_EQ(Ledger("fan", "interstitial", "load_request"), fbLoads) << "the loaded ad is kept";
    EXPECT_TRUE(FbInter().isLoaded);
    EXPECT_TRUE(Admob().check_interestitialAdmob);
    EXPECT_EQ(Events("ADShow Gif") + Events("ADShow fullscreen") + Events("ADShow Facebook"), 0u);
    EXPECT_EQ(m.lastWalkPlacement, 1);
    // The walk records a reason for each network it passes, which tells "not loaded" apart from
    // "blocked by an ad".
    EXPECT_NE(std::find(m.lastWalk.begin(), m.lastWalk.end(), "fb: full-screen ad up"), m.lastWalk.end());
    EXPECT_EQ(m.lastWalk.back(), "house ad: full-screen ad up");
    // Scene 3 is checked because scene 2 is legitimately open in the house cases.
    EXPECT_EQ(eng::SceneManager::GetSceneByBuildIndex(3), nullptr);

    // Once it has gone the next call shows the first network again.
    if (eng::SceneManager::GetSceneByBuildIndex(2)) eng::SceneManager::UnloadSceneAsync(2);
    ClearScreen();
    Step(2);
    ASSERT_FALSE(m.FullScreenAdUp());
    // In round-robin mode the blocked call has moved the counter on; 0 puts the Audience Network
    // first again, as it is in the list order.
    m.count_Network = 0;
    m.Load_Instertitial_GP_Ad();
    EXPECT_EQ(m.lastWalk.back(), "fb: shown");
    Step(2);
    EXPECT_GT(ads::Ledger::Count("fan", "interstitial", "impression"), 0u);
    ClearScreen();
  }
}

}  // namespace
