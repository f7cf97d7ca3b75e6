// The timed gift: its stored time, when it is due, what it pays, and the
// gift-box window.
#include "menu/DateTimeText.h"
#include "menu/GiftButton.h"
#include "menu/RewardUIController.h"
#include "rewards_fixture.h"

namespace {

using eng::DateTime;

// Checks the timed gift through its controller and menu button, and the gift-box window by driving
// it directly. Each test calls Visit() first, because that builds the screens and the controller
// that C() and Button() reach. Time moves in two ways: the local clock is shifted by hours to
// decide when a gift is due, while engine frames and seconds play the window's animation. Payouts
// are read back from PlayerPrefs, the button's under Currency and the window's running count under
// CoinValue.
class GiftTest : public RewardsTest {
 protected:
  DailyRewardController* C() { return DailyRewardController::Instance.get(); }
  GiftButton* Button() { return screens.giftButton->GetComponent<GiftButton>(); }
};

TEST_F(GiftTest, NextGiftTimeIsStoredAsLocalBinaryTextAndReadBack) {
  Visit();
  ASSERT_NE(C(), nullptr);
  EXPECT_TRUE(C()->CanRewardNow()) << "nothing stored reads as now";
  C()->ResetNextRewardTime();
  std::string text = eng::PlayerPrefs::GetString("SGLIB_NEXT_DAILY_REWARD_TIME", "");
  ASSERT_FALSE(text.empty());
  // The .NET binary form of a local time has its top bit set, so as a signed 64-bit number it
  // prints with a minus.
  EXPECT_EQ(text[0], '-');
  EXPECT_EQ(text, std::to_string(menu::datetime::ToBinary(eng::LocalClock::At(kMorning + 6 * DateTime::kTicksPerHour))));
  DateTime next = C()->GetNextRewardTime();
  EXPECT_EQ(next.utcTicks, kMorning + 6 * DateTime::kTicksPerHour);
  EXPECT_EQ(next.offsetSeconds, 3600) << "read in the device's zone";
  // 09:00 universal plus six hours is 15:00, which is 16:00 in the fixture's zone one hour ahead.
  EXPECT_EQ(menu::datetime::ToRoundTrip(next), "2024-03-10T16:00:00.0000000+01:00");
  EXPECT_FALSE(C()->CanRewardNow());
  eng::LocalClock::AdvanceHoursForTests(6);
  EXPECT_TRUE(C()->CanRewardNow());

  // Text that cannot be parsed counts as due now, like a missing value, but is also logged.
  eng::PlayerPrefs::SetString("SGLIB_NEXT_DAILY_REWARD_TIME", "tomorrow");
  EXPECT_TRUE(C()->CanRewardNow());
  EXPECT_TRUE(eng::Log::Contains("\"SGLIB_NEXT_DAILY_REWARD_TIME\" is not a date-time"));
}

TEST_F(GiftTest, GiftPaysWithinItsRangeOncePerIntervalAndTheClockSetBackDoesNotRepeatIt) {
  Visit();
  int coins = Button()->Take();
  EXPECT_GE(coins, 20);
  EXPECT_LE(coins, 50);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Button()->Take(), 0) << "not due again";
  eng::LocalClock::AdvanceHoursForTests(-48);
  EXPECT_EQ(C()->ClaimGift(), 0);
  // Back 48 hours and forward 53.9 leaves the clock 5.9 hours after the claim: six minutes short,
  // hence a countdown starting 00:0.
  eng::LocalClock::AdvanceHoursForTests(48 + 5.9);
  EXPECT_EQ(C()->ClaimGift(), 0);
  engine->Step();
  EXPECT_EQ(TextOf("Buttons/GiftButton/Text").rfind("GIFT IN\n00:0", 0), 0u) << TextOf("Buttons/GiftButton/Text");
  eng::LocalClock::AdvanceHoursForTests(0.1);
  engine->Step();
  EXPECT_EQ(TextOf("Buttons/GiftButton/Text"), "FREE GIFT!");
  EXPECT_EQ(Coins(), coins);
  // Every coin of the range comes up, and only those.
  std::set<int> seen;
  // 20 to 50 inclusive is 31 values, so 400 even draws give each about 13 chances to appear.
  for (int i = 0; i < 400; ++i) seen.insert(C()->GetRandomReward());
  EXPECT_EQ(seen.size(), 31u);
  EXPECT_EQ(*seen.begin(), 20);
  EXPECT_EQ(*seen.rbegin(), 50);
}

TEST_F(GiftTest, GiftBoxShakesBurstsAndCountsTheCoinsUp) {
  Visit();
  eng::PlayerPrefs::SetInt("CoinValue", 5);
  RewardUIController* w = screens.gift;
  w->gameObject()->SetActive(true);
  engine->Step();
  w->Reward(31);
  w->Reward(99);  // ignored while the first plays
  engine->Step();
  EXPECT_TRUE(w->animatedGiftBox->activeSelf());
  EXPECT_FALSE(w->reward->activeSelf());
  EXPECT_FALSE(w->congratsText->activeSelf());
  w->Close();
  EXPECT_TRUE(w->gameObject()->activeSelf()) << "no closing while it plays";
  // Shaking: turned and scaled within bounds.
  engine->RunSeconds(1.0);
  eng::Vec3 e = w->animatedGiftBox->transform()->localEulerAngles();
  // Euler angles read back as 0 to 360, so a tilt of 350 becomes -10 before the bound is checked.
  float z = e.z > 180 ? e.z - 360 : e.z;
  EXPECT_LE(std::abs(z), 10.01f);
  eng::Vec3 s = w->animatedGiftBox->transform()->localScale();
  EXPECT_GE(s.x, 0.89f);
  EXPECT_LE(s.x, 1.31f);
  engine->RunSeconds(1.3);
  EXPECT_FALSE(w->animatedGiftBox->activeSelf());
  EXPECT_TRUE(w->reward->activeSelf());
  engine->RunSeconds(0.6);
  EXPECT_EQ(w->rewardText->text, "31");
  // 5 stored plus 31 paid; had the second Reward call counted, 99 more would show here.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("CoinValue", 0), 36);
  EXPECT_EQ(w->cointext->text, "Gift coins so far: 36");
  EXPECT_TRUE(w->congratsText->activeSelf());
  EXPECT_TRUE(w->sunburst->activeSelf());
  EXPECT_TRUE(w->isRewarding);
  // The count is finished after about 2.9 seconds, yet the window stays busy, and so refuses
  // Close(), until about 6.
  engine->RunSeconds(3.1);
  EXPECT_FALSE(w->isRewarding);
  w->Close();
  EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(GiftTest, OneControllerForTheRun) {
  Visit();
  DailyRewardController* first = C();
  ASSERT_NE(first, nullptr);
  Visit();
  engine->Step();
  EXPECT_EQ(C(), first);
  eng::GameObject* extra = eng::GameObject::Create("Second");
  // A second controller must not replace the first: Instance stays put and the newcomer's whole
  // object is gone a frame later.
  extra->AddComponent<DailyRewardController>();
  engine->Step();
  EXPECT_EQ(C(), first);
  EXPECT_EQ(eng::GameObject::Find("Second"), nullptr);
}

}  // namespace
