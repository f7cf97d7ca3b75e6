// The greeting (welcome, rate, daily reward) and the daily calendar, through
// the menu's reward screens and a clock the tests move.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "menu/DailyRewards.h"
#include "menu/DailyRewardsInterface.h"
#include "menu/DateTimeText.h"
#include "rewards_fixture.h"

namespace paths = menu::reward_paths;

namespace {

// Rewards are claimed through the same buttons a player presses, while the tests move the clock
// and reopen the menu between claims. Flags switches the welcome, rate and daily parts on or off,
// in that order, and must come before Visit, which brings up the greeting. Results are read from
// the screens and from PlayerPrefs, whose LastReward and LastRewardTime carry the calendar from
// one visit to the next. A new day is due 24 hours after the last claim, and a gap of 49 hours
// sends the cycle back to day 1.
class CalendarTest : public RewardsTest {
 protected:
  // Claims through the window's buttons and closes the message.
  void ClaimNow() {
    // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
    // checks.
    ASSERT_TRUE(Shown(paths::kDailyClaim));
    ASSERT_TRUE(Press(paths::kDailyClaim));
    ASSERT_TRUE(Shown(paths::kDailyMessage));
    ASSERT_TRUE(Press(paths::kDailyMessageOk));
  }
  void Later(double hours) {
    eng::LocalClock::AdvanceHoursForTests(hours);
    // One frame lets an open window catch up with the new time without another Visit.
    engine->Step();
  }
  // Counts days from 1; 0 means there is nothing to claim now.
  int Offered() { return screens.calendar->availableReward; }
  static menu::RewardData Cycle(std::vector<int> coins) {
    // Starts from the built-in data so that the welcome and gift values stay valid; only the days
    // are replaced.
    menu::RewardData d = menu::DefaultRewardData();
    d.days.clear();
    for (int c : coins) {
      Reward r;
      r.unit = "Coins";
      r.reward = c;
      d.days.push_back(r);
    }
    return d;
  }
};

TEST_F(CalendarTest, AllFlagsOffShowNothing) {
  Flags(false, false, false);
  Visit();
  for (const char* p : {paths::kWelcomePanel, paths::kRatePanel, paths::kDailyPanel, paths::kGiftWindow})
    EXPECT_FALSE(Shown(p)) << p;
  EXPECT_FALSE(Shown("Buttons/DailyRewardButton"));
  // The keys are spelled as they are stored. Both stay 0, so a panel that was switched off is not
  // marked as used up and can still appear later.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("WellcomeReward", 0), 0);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("RatePanal", 0), 0);
}

TEST_F(CalendarTest, WelcomePaysOnceThenRateOnceThenTheDailyReward) {
  Flags(true, true, true);
  Visit();
  ASSERT_TRUE(Shown(paths::kWelcomePanel));
  EXPECT_FALSE(Shown(paths::kRatePanel));
  EXPECT_FALSE(Shown(paths::kDailyPanel));
  ASSERT_TRUE(Press(paths::kWelcomeCollect));
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(Shown(paths::kWelcomePanel));
  ASSERT_TRUE(Shown(paths::kRatePanel));
  // The welcome button again (a stale binding) pays nothing more.
  screens.welcome->GetReward(200);
  EXPECT_EQ(Coins(), 200);

  analytics::FacebookSdk::Init();
  engine->RunFrames(3);
  ASSERT_TRUE(Press(paths::kRateNow));
  EXPECT_FALSE(Shown(paths::kRatePanel));
  EXPECT_TRUE(Shown(paths::kDailyWindow)) << "rating leads on to the daily reward";
  EXPECT_TRUE(Shown("Buttons/DailyRewardButton"));
  auto flurry = analytics::EventLog::Names("flurry");
  EXPECT_EQ(std::count(flurry.begin(), flurry.end(), "RateUs MainMenu"), 1);
  auto fb = analytics::EventLog::Names("facebook");
  EXPECT_EQ(std::count(fb.begin(), fb.end(), "RateUs MainMenu"), 1);
  ASSERT_FALSE(eng::Application::openedUrls().empty());
  // rfind from position 0 is a prefix test: the address must begin with the store scheme.
  EXPECT_EQ(eng::Application::openedUrls().back().rfind("market://details?id=", 0), 0u);

  // Later visits: neither one-time panel again, only the daily reward.
  for (int visit = 0; visit < 2; ++visit) {
    Visit();
    EXPECT_FALSE(Shown(paths::kWelcomePanel));
    EXPECT_FALSE(Shown(paths::kRatePanel));
    // The day's reward was left unclaimed, so it is offered again at each visit.
    EXPECT_TRUE(Shown(paths::kDailyPanel));
  }
}

TEST_F(CalendarTest, RatePanelAppearsOnceWhicheverPathShowsIt) {
  // Shown by the greeting itself (no welcome), then left with "later".
  Flags(false, true, true);
  Visit();
  ASSERT_TRUE(Shown(paths::kRatePanel));
  ASSERT_TRUE(Press(paths::kRateLater));
  EXPECT_TRUE(Shown(paths::kDailyWindow));
  EXPECT_TRUE(analytics::EventLog::Names("flurry").empty()) << "only rating now sends the event";
  Visit();
  EXPECT_FALSE(Shown(paths::kRatePanel));
  // A later welcome (the switch turned on afterwards) leads past the rate panel.
  Flags(true, true, true);
  // The rate panel has used its one showing, so collecting the welcome goes straight to the daily
  // panel.
  Visit();
  ASSERT_TRUE(Shown(paths::kWelcomePanel));
  ASSERT_TRUE(Press(paths::kWelcomeCollect));
  EXPECT_FALSE(Shown(paths::kRatePanel));
  EXPECT_TRUE(Shown(paths::kDailyPanel));
}

TEST_F(CalendarTest, SevenDaysInARowThenThirtyHoursLaterTheCycleStartsAgain) {
  Flags(false, false, true);
  Visit();
  const auto& days = menu::DefaultRewardData().days;
  ASSERT_EQ(days.size(), 7u);
  int coins = 0;
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(Offered(), day);
    EXPECT_EQ(TextOf(std::string(paths::kDailyWindow) + "/Card/Status"), DailyRewardsInterface::kClaimText);
    ClaimNow();
    // Days of another type do not touch the balance, so they are left out of the expected sum.
    if (days[size_t(day - 1)].type == Reward::Types::Coin) coins += days[size_t(day - 1)].reward;
    EXPECT_EQ(Coins(), coins) << "day " << day;
    EXPECT_EQ(eng::PlayerPrefs::GetInt("LastReward", 0), day);
    // 25 hours is past the 24 needed for the next day and well short of the gap that breaks the
    // row.
    Later(25);
    Visit();
  }
  EXPECT_EQ(eng::PlayerPrefs::GetInt("DeliveryVan(Clone)Owned", 0), 1) << "day 7 is the van";
  // The loop has already moved 25 hours past the seventh claim, and 5 more make 30.
  Later(5);  // 30 hours after the seventh claim
  Visit();
  EXPECT_EQ(Offered(), 1);
  ClaimNow();
  EXPECT_EQ(Coins(), coins + days[0].reward);
}

TEST_F(CalendarTest, FortyNineHoursAfterAClaimTheCycleResets) {
  Flags(false, false, true);
  Visit(Cycle({10, 20, 30, 40}));
  ClaimNow();
  // Exactly 24 hours is enough: day 2 can be claimed and the balance becomes 10 + 20 = 30.
  Later(24);
  Visit(Cycle({10, 20, 30, 40}));
  ClaimNow();
  EXPECT_EQ(Coins(), 30);
  Later(49);
  Visit(Cycle({10, 20, 30, 40}));
  EXPECT_EQ(Offered(), 1);
  EXPECT_EQ(screens.calendar->lastReward, 0);
  ClaimNow();
  // 30 + 10 from day 1; had the row gone on, day 3 would have made it 60.
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("LastReward", 0), 1);
}

// Left open with a day on offer while the app is away for two days: on the
// way back the calendar looks again, and the missed day restarts the cycle.
TEST_F(CalendarTest, TheCalendarLooksAgainWhenTheAppGoesAwayAndComesBack) {
  Flags(false, false, true);
  const menu::RewardData data = Cycle({10, 20, 30, 40});
  Visit(data);
  ClaimNow();
  Later(25);
  Visit(data);
  ASSERT_EQ(Offered(), 2);
  ASSERT_TRUE(Shown(paths::kDailyClaim));
  eng::Application::SetPaused(true);
  engine->Step();
  // The clock is moved directly, not with Later, so that no frame runs while the app is paused.
  // The last claim is now 25 + 49 = 74 hours old.
  eng::LocalClock::AdvanceHoursForTests(49);
  eng::Application::SetPaused(false);
  engine->Step();
  EXPECT_EQ(Offered(), 1);
  EXPECT_EQ(screens.calendar->lastReward, 0);
  ASSERT_FALSE(screens.window->tiles.empty());
  // The window was not reopened, so its tiles must have been refreshed by the return to the app.
  EXPECT_EQ(screens.window->tiles[0]->state, DailyRewardState::UNCLAIMED_AVAILABLE) << "the window shows it too";
  ClaimNow();
  EXPECT_EQ(Coins(), 20) << "day 1 paid again, not day 2";
}

TEST_F(CalendarTest, ASecondClaimTheSameDayPaysNothingAndLogsTheError) {
  Flags(false, false, true);
  Visit();
  ClaimNow();
  int after = Coins();
  std::string stamp = eng::PlayerPrefs::GetString("LastRewardTime", "");
  EXPECT_TRUE(menu::datetime::ParseRoundTrip(stamp)) << stamp;
  Later(23.5);
  Visit();
  EXPECT_FALSE(Shown(paths::kDailyClaim));
  EXPECT_FALSE(Shown(paths::kDailyWindow)) << "the greeting opens the window only with a day to claim";
  // The claim button is hidden, so its handler is called directly to reach the calendar's own
  // check.
  screens.window->OnClaimClick();
  EXPECT_EQ(Coins(), after);
  EXPECT_EQ(eng::Log::Count(DailyRewards::kTwiceError), 1u);
  // A refused claim leaves the stamp alone; a new one would push the next reward further away.
  EXPECT_EQ(eng::PlayerPrefs::GetString("LastRewardTime", ""), stamp);
}

TEST_F(CalendarTest, ComeBackCountdownRunsToTheNextDayAndThenOffersIt) {
  Flags(false, false, true);
  Visit();
  ClaimNow();
  Later(1);
  Visit();
  ASSERT_TRUE(Press("Buttons/DailyRewardButton"));
  ASSERT_TRUE(Shown(paths::kDailyWindow));
  EXPECT_TRUE(Shown(paths::kDailyClose));
  EXPECT_FALSE(Shown(paths::kDailyClaim));
  const std::string status = std::string(paths::kDailyWindow) + "/Card/Status";
  EXPECT_EQ(TextOf(status), "Come back in 23:00:00 for your next reward");
  // 1 h + 22:59:30 makes 23:59:30 since the claim, which leaves 30 seconds of the 24 hours.
  Later(22.0 + 59.0 / 60.0 + 30.0 / 3600.0);
  EXPECT_EQ(TextOf(status), "Come back in 00:00:30 for your next reward");
  // One second past the full day. The open window turns from countdown to claim without a new
  // Visit.
  Later(31.0 / 3600.0);
  EXPECT_EQ(TextOf(status), DailyRewardsInterface::kClaimText);
  EXPECT_TRUE(Shown(paths::kDailyClaim));
  EXPECT_TRUE(screens.window->readyToClaim());
  EXPECT_EQ(Offered(), 2);
  EXPECT_FALSE(Shown(paths::kDailyCloseX));
}

TEST_F(CalendarTest, ZeroCoinDayAndElseDayShowTheirMessage) {
  Flags(false, false, true);
  menu::RewardData d = Cycle({0});
  Reward key;
  key.type = Reward::Types::Else;
  // A day of type Else pays no coins; claiming it writes value under prefName.
  key.unit = "Golden Paint";
  key.prefName = "GoldenPaint";
  key.value = 7;
  d.days.push_back(key);
  Visit(d);
  ASSERT_TRUE(Press(paths::kDailyClaim));
  // An amount of 0 is left out of the message instead of being shown as "0 Coins".
  EXPECT_EQ(TextOf(std::string(paths::kDailyMessage) + "/Card/Text"), "You got Coins!");
  EXPECT_EQ(Coins(), 0);
  ASSERT_TRUE(Press(paths::kDailyMessageOk));
  EXPECT_FALSE(Shown(paths::kDailyWindow)) << "closing the message closes the calendar";
  Later(25);
  Visit(d);
  ASSERT_TRUE(Press(paths::kDailyClaim));
  EXPECT_EQ(TextOf(std::string(paths::kDailyMessage) + "/Card/Text"), "You got Golden Paint!");
  EXPECT_EQ(eng::PlayerPrefs::GetInt("GoldenPaint", 0), 7);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(DailyRewards::MessageFor(d.days[0]), "You got Coins!");
  Reward hundred = d.days[0];
  hundred.reward = 100;
  EXPECT_EQ(DailyRewards::MessageFor(hundred), "You got 100 Coins!");
}

TEST_F(CalendarTest, ClockSetBackNeverPaysTwice) {
  Flags(false, false, true);
  Visit();
  ClaimNow();
  int after = Coins();
  // The player moves the device's date back 30 hours, then a week, then
  // returns to the real date an hour after the claim.
  for (double hours : {-30.0, -168.0 + 30.0, 168.0 + 1.0}) {
    Later(hours);
    Visit();
    EXPECT_EQ(Offered(), 0) << "after moving " << hours << " h";
    screens.window->OnClaimClick();
    EXPECT_EQ(Coins(), after);
  }
  Later(23);  // a day after the claim, on the real clock
  Visit();
  // Day 2, not day 1: the visits and clicks at earlier dates changed neither the row nor the claim
  // time.
  EXPECT_EQ(Offered(), 2);
}

TEST_F(CalendarTest, UnreadableClaimTimeStartsTheCycleAgain) {
  Flags(false, false, true);
  eng::PlayerPrefs::SetString("LastRewardTime", "03/10/2024 09:00:00");
  eng::PlayerPrefs::SetInt("LastReward", 4);
  Visit();
  // LastReward says 4, but without a readable time the row cannot be continued, so day 5 is not
  // offered.
  EXPECT_EQ(Offered(), 1);
  EXPECT_TRUE(eng::Log::Contains("\"LastRewardTime\" is not a round-trip date-time"));
  ClaimNow();
  EXPECT_EQ(eng::PlayerPrefs::GetInt("LastReward", 0), 1);
}

TEST_F(CalendarTest, CoinsOfAClaimSurviveAKillRightAfterIt) {
  // Run again in a fresh process of this program, the test claims and dies
  // at once, with no clean shutdown.
  if (const char* killed = std::getenv("PARKADE_KILL_STORE")) {
    // The fixture has its own store open; the parent's file has to replace it before the visit.
    eng::PlayerPrefs::Close();
    eng::PlayerPrefs::Open(killed);
    Flags(false, false, true);
    Visit();
    screens.window->OnClaimClick();
    ::raise(SIGKILL);
  }
  std::string store = (dir() / "killed.sqlite3").string();
  eng::PlayerPrefs::Close();
  eng::PlayerPrefs::Open(store);
  eng::PlayerPrefs::SetInt("Currency", 40);
  // Closed before the fork, so the child finds the 40 coins in the file and the two processes do
  // not share an open store.
  eng::PlayerPrefs::Close();
  ::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child replaces itself with a new run of this one test. If exec fails it leaves with 127,
  // which the signal check below reports.
  if (child == 0) {
    ::setenv("PARKADE_KILL_STORE", store.c_str(), 1);
    ::execl("/proc/self/exe", "rewards_tests", "--gtest_filter=CalendarTest.CoinsOfAClaimSurviveAKillRightAfterIt", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A normal exit means the child never reached the kill, so the store would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // What the next start of the game reads from the store file.
  eng::PlayerPrefs::Open(store);
  // 40 from before plus 100 for day 1. Coins, day and claim time must all be there, or a restart
  // could lose the reward or pay it twice.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Currency", 0), 140);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("LastReward", 0), 1);
  EXPECT_FALSE(eng::PlayerPrefs::GetString("LastRewardTime", "").empty());
}

}  // namespace
