// The adapters' unit-id fallback chains, their readiness flags and how
// rewards reach the manager: once per finished video, never for a skipped one.
#include "fixture.h"
#include "mediation/UnityBanner.h"

namespace {

// Builds text for the extra argument of FillPolicy. It opens with a comma because it is spliced in
// before the policy's closing brace: FailUnits("fan", "interstitial", {"A", "B"}) gives , "fan":
// {"interstitial": {"fail_units": ["A","B"]}}. The ids go in unescaped, and a second call for the
// same network would repeat its key, so use one call per network.
std::string FailUnits(const char* network, const char* format, std::vector<std::string> units) {
  std::string list;
  for (auto& u : units) list += (list.empty() ? "\"" : ",\"") + u + "\"";
  return std::string(R"(, ")") + network + R"(": {")" + format + R"(": {"fail_units": [)" + list + "]}}";
}

// A from beyond the end gives an empty list instead of an iterator out of range.
std::vector<std::string> After(std::vector<std::string> all, size_t from) {
  return std::vector<std::string>(all.begin() + long(std::min(from, all.size())), all.end());
}

TEST_F(MediationTest, AudienceNetworkInterstitialFallsBackThroughTheIdSetOfTheSelector) {
  // The order of failing does not matter; loads is the exact order of requests expected. In the
  // second case FBInterPanel_CustomID fails and FBInterPanelID fills, so FBInterPanel_AllID must
  // not be asked for. Selector 7 has to end up with the FBInter ids.
  struct Case {
    int selector;
    std::vector<std::string> failing;
    std::vector<std::string> loads;
    bool loaded;
  } cases[] = {
      {2, {"FBInterPanel_CustomID", "FBInterPanel_AllID", "FBInterPanelID"},
       {"FBInterPanel_CustomID", "FBInterPanelID", "FBInterPanel_AllID"}, false},
      {2, {"FBInterPanel_CustomID"}, {"FBInterPanel_CustomID", "FBInterPanelID"}, true},
      {1, {}, {"FBInterExit_CustomID"}, true},
      {7, {"FBInter_CustomID", "FBInterID"}, {"FBInter_CustomID", "FBInterID", "FBInter_AllID"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // Each case needs a fresh engine. The old one goes before the static state is reset, as in
    // TearDown, and the policy is set before the new one is made, as in SetUp. Scene 0 and the
    // manager's template are still the ones SetUp registered.
    engine.reset();
    mediation::ResetState();
    Configure(FillPolicy(1.0, 0.1, FailUnits("fan", "interstitial", c.failing)));
    engine = std::make_unique<eng::Engine>();
    ads::Simulation::Install(*engine);
    eng::SceneManager::LoadScene(0);
    Step();
    Manager();
    // The ledger can also hold what the manager's start requested, so only entries added after
    // this point are compared.
    size_t before = LoadedUnits("fan", "interstitial").size();
    FbInter().fb_idSelector = c.selector;
    FbInter().LoadInterstitial();
    Seconds(1.5);
    EXPECT_EQ(After(LoadedUnits("fan", "interstitial"), before), c.loads);
    EXPECT_EQ(FbInter().isLoaded, c.loaded);
  }
}

TEST_F(MediationTest, AudienceNetworkRewardedVideoTriesThreeIdsAtMost) {
  // No AdMob video either: its reward would start a fresh Audience Network load.
  Configure(FillPolicy(1.0, 0.1,
                       FailUnits("fan", "rewarded_video", {"FBVideoID_Custom", "FBVideoID", "FBVideoID_All"}) +
                           FailUnits("admob", "rewarded_video", {"AdmobVideoID"})));
  Manager(1.5);
  EXPECT_EQ(LoadedUnits("fan", "rewarded_video"),
            (std::vector<std::string>{"FBVideoID_Custom", "FBVideoID", "FBVideoID_All"}));
  EXPECT_FALSE(FbVideo().isLoaded);
  // Showing while nothing is loaded starts a fresh load from the first id.
  FbVideo().ShowRewardedVideo();
  // No frame has run since the call, and the last request before it was FBVideoID_All, so finding
  // the first id at the end shows that the load was requested inside ShowRewardedVideo itself.
  EXPECT_EQ(LoadedUnits("fan", "rewarded_video").back(), "FBVideoID_Custom");
}

TEST_F(MediationTest, ShowingAnAudienceNetworkInterstitialLoadsTheNextAtOnce) {
  Manager();
  ASSERT_TRUE(FbInter().isLoaded);
  size_t loads = Ledger("fan", "interstitial", "load_request");
  FbInter().ShowInterstitial();
  EXPECT_FALSE(FbInter().isLoaded);
  EXPECT_EQ(Ledger("fan", "interstitial", "load_request"), loads + 1);
  // Longer than the 0.1 s load but shorter than the 2 s the interstitial stays open, so the next
  // ad becomes ready behind the one on screen.
  Seconds(0.5);
  EXPECT_TRUE(FbInter().isLoaded);
  EXPECT_EQ(Ledger("fan", "interstitial", "impression"), 1u);
  // Shown while nothing is loaded: nothing shown, a fresh load.
  engine->RunSeconds(3);
  FbInter().isLoaded = false;
  FbInter().ShowInterstitial();
  Step(2);
  EXPECT_EQ(Ledger("fan", "interstitial", "impression"), 1u);
}

TEST_F(MediationTest, AdMobInterstitialRequestsUseThePlainIdAndAreNotRetried) {
  Configure(FillPolicy(1.0, 0.1, FailUnits("admob", "interstitial", {"AdmobInterID"})));
  Manager(1.0);
  EXPECT_EQ(LoadedUnits("admob", "interstitial"), std::vector<std::string>{"AdmobInterID"});
  EXPECT_FALSE(Admob().check_interestitialAdmob);
}

TEST_F(MediationTest, AudienceNetworkBannerShowsOnlyOnceLoadedAtTheBottomEdge) {
  Configure(FillPolicy(1.0, 0.5));
  AdsMainManagerController& m = Manager(0);
  FbBanner().showBanner();
  EXPECT_FALSE(FbBanner().is_fb_bannershow) << "not loaded yet";
  Seconds(1);
  ASSERT_TRUE(m.is_facebookbaner);
  FbBanner().showBanner();
  Step();
  ASSERT_TRUE(FbBanner().adView->visible());
  const ads::ScreenItem* item = ads::Simulation::FindItem(FbBanner().adView->screenItem());
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->positionDp.has_value());
  EXPECT_NEAR(item->positionDp->y + 50, fan::LayoutUnits::ScreenHeight(), 1.0);
}

TEST_F(MediationTest, ANormalBannerThatLoadsShowsAReadyRewardedVideoAndItPays) {
  // The banner takes 1 s and the video 0.1 s, so at 0.5 s the video is ready and the banner is
  // not; at 1.5 s the banner has loaded and set off the video.
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"banner": {"latency": 1.0}})"));
  // Manager(0) skips the settling time, which would let the banner load and the video play before
  // the handler below is added.
  AdsMainManagerController& m = Manager(0);
  int paid = 0;
  AdsMainManagerController::videocomplete.Add([&](void*, void*) { ++paid; });
  Seconds(0.5);
  ASSERT_TRUE(Admob().check_VideoAdmob);
  Seconds(1);
  EXPECT_TRUE(Admob().checknormalbanner);
  EXPECT_TRUE(m.is_admobbaner);
  EXPECT_FALSE(Admob().check_VideoAdmob);
  EXPECT_EQ(Ledger("admob", "rewarded_video", "impression"), 1u);
  EXPECT_FALSE(AdsManagerMainMenu::nml_bannerView->visible()) << "nobody asked to see the banner";
  Seconds(6);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Events("Video Reward"), 1u);
}

TEST_F(MediationTest, RepeatedRewardedRequestsStillPayOncePerFinishedVideo) {
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"rewarded_video": {"latency": 0.5}})"));
  Manager(0);
  int paid = 0;
  AdsMainManagerController::videocomplete.Add([&](void*, void*) { ++paid; });
  for (int i = 0; i < 3; ++i) Admob().request_rewardvideo();  // all while the first load runs
  Seconds(1);
  ASSERT_TRUE(Admob().check_VideoAdmob);
  ASSERT_TRUE(Until([] { return !ads::Simulation::FullScreenShowing(); }));
  Admob().showrewardvideo();
  Seconds(6);
  // The ledger counts the network's reward, while paid and the log line count what reaches the
  // game. A reward handler added by each repeated request would lift those two above one.
  EXPECT_EQ(Ledger("admob", "rewarded_video", "reward"), 1u);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Lines("onvideo give reward"), 1u);
}

TEST_F(MediationTest, UnityRewardedVideoPaysOnlyWhenFinished) {
  // The first viewer skips a 4 s video after 1 s; the second sees all of a 2 s one and closes it
  // 0.2 s later. Both are over within the 5 s the test runs after the request.
  struct Case {
    const char* viewer;
    const char* line;
    int paid;
  } cases[] = {
      {R"({"finish_chance": 0, "skip_after": 1, "video_seconds": 4})",
       "The unity reward ad was skipped before reaching the end.", 0},
      {R"({"finish_chance": 1, "video_seconds": 2, "close_after_finish": 0.2})", "The unity reward ad was successfully shown.",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine.reset();
    mediation::ResetState();
    // A default fill of 0 keeps the other networks from paying a reward of their own. FillPolicy
    // has already written a unityads block with that fill, so this later block has to take its
    // place for the placement to fill.
    Configure(FillPolicy(0.0, 0.1,
                         std::string(R"(, "unityads": {"supported": true, "viewer": )") + c.viewer +
                             R"(, "placements": {"rewardedVideo": {"ready_after": 0.2, "fill": 1, "rewarded": true, "skippable": true}}})"));
    engine = std::make_unique<eng::Engine>();
    ads::Simulation::Install(*engine);
    eng::SceneManager::LoadScene(0);
    Step();
    AdsMainManagerController& m = Manager();
    Order(4, "unityad");
    int paid = 0;
    AdsMainManagerController::videocomplete.Add([&](void*, void*) { ++paid; });
    Forget();
    m.loadReward_VideoAd();
    EXPECT_EQ(Events("RewardVideo Unity"), 1u);
    Seconds(5);
    EXPECT_EQ(Lines(c.line), 1u);
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(Events("Video Reward"), size_t(c.paid));
  }
}

// Unity Ads not supported on the device: neither readiness question ever
// answers true, whether the menu's banner or the adapter starts the service.
TEST_F(MediationTest, UnsupportedUnityAdsIsNeverReadyWhateverInitialisesFirst) {
  for (bool bannerFirst : {true, false}) {
    SCOPED_TRACE(bannerFirst ? "banner first" : "adapter first");
    engine.reset();
    mediation::ResetState();
    Configure(FillPolicy(1.0, 0.1, R"(, "unityads": {"supported": false, "placements": {
        "video": {"ready_after": 0.2, "fill": 1}, "rewardedVideo": {"ready_after": 0.2, "fill": 1, "rewarded": true}}})"));
    engine = std::make_unique<eng::Engine>();
    ads::Simulation::Install(*engine);
    eng::SceneManager::LoadScene(0);
    Step();
    // Cleared before either component starts, so the count of the initialize line below covers
    // both starts.
    Forget();
    auto banner = [&] {
      eng::GameObject::Create("MenuAds")->AddComponent<UnityBanner>();
      Step();
    };
    if (bannerFirst) banner();
    AdsMainManagerController& m = Manager(0);
    if (!bannerFirst) banner();
    Seconds(3);
    EXPECT_FALSE(Unity().is_unityadready());
    EXPECT_FALSE(Unity().is_unityrewardvideo_Available());
    EXPECT_EQ(Lines("******************initialize*********************"), 0u);
    Order(1, "unityad");
    m.Load_Instertitial_GP_Ad();
    ASSERT_FALSE(m.lastWalk.empty());
    EXPECT_EQ(m.lastWalk.front(), "unityad: not ready");
    Step(2);
    EXPECT_EQ(Ledger("unityads", "", "impression"), 0u);
    EXPECT_EQ(Ledger("unityads", "interstitial", "load_request"), 0u);
  }
}

TEST_F(MediationTest, UnityRewardedRoutinePollsUntilThePlacementIsReady) {
  Configure(FillPolicy(0.0, 0.1,
                       R"(, "unityads": {"supported": true, "placements": {"rewardedVideo": {"ready_after": 2, "fill": 1, "rewarded": true}}})"));
  Manager(0);
  ASSERT_FALSE(Unity().is_unityrewardvideo_Available());
  Unity().ShowRewardedAd();
  // The placement is ready 2 s after initialisation: nothing may show after 1 s, and by 2.5 s the
  // one call above must have led to a show, without being repeated.
  Seconds(1);
  EXPECT_EQ(Ledger("unityads", "rewarded_video", "impression"), 0u);
  Seconds(1.5);
  EXPECT_EQ(Ledger("unityads", "rewarded_video", "impression"), 1u);
}

TEST_F(MediationTest, UnityInterstitialRoutineWaitsWhileGameTimeIsStopped) {
  Configure(FillPolicy(0.0, 0.1, R"(, "unityads": {"supported": true, "placements": {"video": {"ready_after": 1, "fill": 1}}})"));
  Manager(0);
  eng::Time::setTimeScale(0);
  Unity().show_interestAd();
  Seconds(3);
  // The placement became ready while game time stood still, so the missing impression is the
  // routine's waiting and not the lack of an ad.
  ASSERT_TRUE(Unity().is_unityadready());
  EXPECT_EQ(Ledger("unityads", "interstitial", "impression"), 0u);
  eng::Time::setTimeScale(1);
  Seconds(1);
  EXPECT_EQ(Ledger("unityads", "interstitial", "impression"), 1u);
}

TEST_F(MediationTest, WithoutAdmobFillTheAdMobAdapterRequestsNothing) {
  QuorvaneAds::AdmobFill = false;
  Manager(1);
  EXPECT_EQ(ads::Ledger::Count("admob"), 0u);
  // The big banner's show still records that a big banner is wanted.
  Admob().show_Big_banner();
  EXPECT_TRUE(AdsManagerMainMenu::IsBigBannerShowing);
}

}  // namespace

namespace {

TEST_F(MediationTest, AdMobNormalBannerLoadsHiddenAndShowsWhenAsked) {
  Configure(FillPolicy(1.0, 0.5));
  Manager(0);
  // Kept as a copy because the second request puts a new view in the static; the old one has to
  // stay reachable to ask whether it was destroyed.
  auto first = AdsManagerMainMenu::nml_bannerView;
  ASSERT_TRUE(first);
  Admob().request_normal_banner();  // still loading: a new view replaces it
  EXPECT_TRUE(first->destroyed());
  // One load from the manager's start and one from the call above; the count must still be 2 after
  // the later call on a loaded banner.
  EXPECT_EQ(Ledger("admob", "banner", "load_request", "AdmobNormalBannerID"), 2u);
  Admob().show_normal_banner();  // nothing loaded yet: no effect
  EXPECT_FALSE(Admob().is_admobban_show);
  Seconds(1);
  ASSERT_TRUE(Admob().checknormalbanner);
  EXPECT_FALSE(AdsManagerMainMenu::nml_bannerView->visible()) << "nobody asked to see it";
  Admob().request_normal_banner();  // loaded: shown, no new load
  EXPECT_TRUE(Admob().is_admobban_show);
  EXPECT_EQ(Ledger("admob", "banner", "load_request", "AdmobNormalBannerID"), 2u);
  Step();
  EXPECT_TRUE(AdsManagerMainMenu::nml_bannerView->visible());

  // The interstitial: no second request while one is loaded; the next one
  // is asked for as soon as one is shown.
  ASSERT_TRUE(Admob().check_interestitialAdmob);
  size_t loads = Ledger("admob", "interstitial", "load_request");
  Admob().request_interestitial();
  EXPECT_EQ(Ledger("admob", "interstitial", "load_request"), loads);
  Admob().show_interestitial();
  EXPECT_EQ(Ledger("admob", "interstitial", "load_request"), loads + 1);
}

}  // namespace
