// The rewards in the real main menu, with the ad manager on simulated
// networks: every claim and every completed video shows on the balance at
// once; a video not watched to its end pays nothing.
#include "app/menu_scene.h"
#include "app/options.h"
#include "mediation/WatchVideoCaller.h"
#include "menu/PlayerCars.h"
#include "menu/RewardData.h"
#include "menu/RewardScreens.h"
#include "menu/VehicleCatalog.h"
#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/ui/ui.h"
#include "tests/mediation/fixture.h"

namespace paths = menu::reward_paths;

namespace {

// Plays the rewards in the full menu scene, where the ad manager runs on simulated networks. A
// test starts the manager, opens the menu, presses objects by path, and compares the balance label
// with the stored Currency value. Video payouts are also followed through TotalEarning and the ad
// ledger. Any custom ad configuration has to be in place before Manager() is called.
class MenuRewardsTest : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    // The same instant as the fixture's kMorning, but with no zone offset, so local time is 09:00.
    eng::LocalClock::SetForTests(638456580000000000, 0);
    QuorvaneAds::AD_WellcomeRewardFlag = true;
    QuorvaneAds::RatePanelMainD = true;
    QuorvaneAds::AD_DailyRewardFlag = true;
    Order(4, "unityad");
  }
  void TearDown() override {
    // The fixed clock is process-wide and would otherwise carry over into later tests.
    eng::LocalClock::UseSystemClock();
    MediationTest::TearDown();
  }
  void OpenMenu() {
    app::RegisterMenuScene(4);
    eng::SceneManager::LoadScene(4);
    Step(2);
  }
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press("MenuCanvas/" + path);
    Step();
    return ok;
  }
  static std::string Balance() {
    // Reads what the player sees, not the store, so comparing it with Coins() catches a label left
    // behind. The menu must be open, since the lookup is not checked for null.
    return eng::GameObject::Find("MenuCanvas/TopBar/CoinsLabel")->GetComponent<ui::Text>()->text;
  }
  static int Coins() { return eng::PlayerPrefs::GetInt("Currency", 0); }
  // Until Unity Ads has its rewarded video ready and nothing is on screen.
  void VideoReady() {
    // The controller may not exist yet, so a null instance just means waiting longer. The screen
    // must also be free, or an ad already showing could be taken for the requested video.
    ASSERT_TRUE(Until([] {
      AdsUnityAdsController* u = AdsUnityAdsController::instance.get();
      return u && u->is_unityrewardvideo_Available() && !ads::Simulation::FullScreenBusy();
    }));
  }
};

TEST_F(MenuRewardsTest, EveryClaimAndCompletedVideoShowsOnTheBalanceAtOnce) {
  Manager();
  OpenMenu();
  ASSERT_TRUE(Press(paths::kWelcomeCollect));
  EXPECT_EQ(Balance(), "200");
  EXPECT_EQ(eng::GameObject::Find("MenuCanvas/TopBar/CoinsLabel/CoinsGain")->GetComponent<ui::Text>()->text, "+200")
      << "the coins that came";
  ASSERT_TRUE(Press(paths::kRateLater));
  ASSERT_TRUE(Press(paths::kDailyClaim));
  EXPECT_EQ(Balance(), "300");
  ASSERT_TRUE(Press(paths::kDailyMessageOk));
  ASSERT_TRUE(Press("GaragePanel/GiftButton"));
  // The gift is random, so it is worked out from the store: 200 welcome and 100 daily coins came
  // before it, and a total of 331 would mean a gift of 31.
  int gift = Coins() - 300;
  EXPECT_GE(gift, 20);
  EXPECT_LE(gift, 50);
  EXPECT_EQ(Balance(), std::to_string(300 + gift));
  // The gift box ignores closing while it plays, so its animation is given time to finish.
  Seconds(6);
  ASSERT_TRUE(Press(paths::kGiftClose));

  // The menu's video: pressed twice before it ends, it pays once.
  VideoReady();
  int before = Coins();
  ASSERT_TRUE(Press("GaragePanel/WatchVideoButton"));
  ASSERT_TRUE(Press("GaragePanel/WatchVideoButton"));
  // TotalEarning starts empty and a completed video adds 100, which makes it the sign that the
  // payout has happened.
  ASSERT_TRUE(Until([] { return eng::PlayerPrefs::GetInt("TotalEarning", 0) == 100; }));
  Step();
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Balance(), std::to_string(before + 100));
  ClearScreen();
  // Leaves time for a late second payout from the double press to show up before the totals are
  // compared again.
  Seconds(2);
  EXPECT_EQ(Coins(), before + 100) << "one view, one reward";
  EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalEarning", 0), 100);
}

TEST_F(MenuRewardsTest, AVideoSkippedBeforeItsEndPaysNothing) {
  // Every video is skipped a second in.
  Configure(R"({"defaults": {"fill": 1, "latency": 0.1},
    "viewer": {"close_after": 2, "video_seconds": 4, "finish_chance": 0, "skip_after": 1, "close_after_finish": 0.5},
    "unityads": {"supported": true, "placements": {
      "video": {"ready_after": 0.2, "fill": 1, "reready_after": 0.2},
      "rewardedVideo": {"ready_after": 0.2, "fill": 1, "reready_after": 0.2, "rewarded": true, "skippable": true}}}})");
  // Started after Configure(), so that the manager works with the skipping viewer: a finish chance
  // of 0, and a skip at 1 second of a 4-second video.
  Manager();
  OpenMenu();
  VideoReady();
  ASSERT_TRUE(Press("GaragePanel/WatchVideoButton"));
  // Waits until the video is really on screen; otherwise the zero checks below would pass without
  // anything having been shown.
  ASSERT_TRUE(Until([] { return ads::Simulation::FullScreenBusy(); }));
  ClearScreen();
  Seconds(2);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalEarning", 0), 0);
  EXPECT_EQ(Coins(), 0);
  // The ledger separates the two outcomes: no reward from any network, yet at least one Unity Ads
  // impression.
  EXPECT_EQ(ads::Ledger::Count("", "", "reward"), 0u);
  EXPECT_GE(ads::Ledger::Count("unityads", "", "impression"), 1u) << "it was shown";
}

}  // namespace
