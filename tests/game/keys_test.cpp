// Stored keys: fresh-install defaults, the unlock and next-level rules and the
// ownership key of a showcase copy.
#include <set>

#include "game_fixture.h"
#include "shared/GameKeys.h"

using game::GameKeys;
using eng::PlayerPrefs;

TEST_F(GameTest, FreshInstallDefaults) {
  EXPECT_EQ(GameKeys::UnlockedLevels(), 0);
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 0);
  EXPECT_EQ(GameKeys::Currency(), 0);
  EXPECT_EQ(GameKeys::SelectedControlIndex(), 1);
  EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 1);
  EXPECT_FLOAT_EQ(GameKeys::SteerSenstivity(), 1.0f);
  EXPECT_FLOAT_EQ(GameKeys::SoundsVolume(), 0.f);
  EXPECT_FLOAT_EQ(GameKeys::MusicVolume(), 0.f);
  EXPECT_EQ(GameKeys::LastRewardTime(), "");
  EXPECT_TRUE(GameKeys::IsLevelOpen(0));
  EXPECT_FALSE(GameKeys::IsLevelOpen(1));
  // The accessors write the byte-exact keys other components read directly.
  GameKeys::SetSelectedControlIndex(3);
  GameKeys::SetSteerSenstivity(0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedControlIndex", 1), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SteerSenstivity", 1.f), 0.5f);
}

TEST_F(GameTest, UnlockOnSuccessIsOneStepAndOnlyFromTheFrontier) {
  struct Case {
    int unlocked, selected, expect;
  } cases[] = {
      {0, 0, 1},    // first level won on a fresh install
      {5, 3, 5},    // replaying an old level changes nothing
      {5, 5, 6},    // the frontier level opens the next
      {2, 7, 3},    // a selected index above the frontier still moves one step
      {9, 9, 10},   // the last level
  };
  for (auto& c : cases) {
    PlayerPrefs::SetInt("UnlockedLevels", c.unlocked);
    PlayerPrefs::SetInt("SelectedLevelIndex", c.selected);
    EXPECT_EQ(GameKeys::ApplyUnlockOnSuccess(), c.expect) << c.unlocked << "/" << c.selected;
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels", 0), c.expect);
  }
}

TEST_F(GameTest, NextLevelRule) {
  auto never = [](int, int) -> int {
    ADD_FAILURE() << "no draw expected";
    return -1;
  };
  for (int cur = 0; cur <= 8; ++cur) EXPECT_EQ(GameKeys::NextLevelIndex(cur, never), cur + 1);
  int lo = -1, hi = -1;
  EXPECT_EQ(GameKeys::NextLevelIndex(9, [&](int a, int b) { lo = a; hi = b; return 4; }), 4);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 7);
  // With the game's own source: after level 9 (or above) only 0..7 come up.
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    PlayerPrefs::SetInt("SelectedLevelIndex", i % 2 ? 9 : 12);
    int n = GameKeys::AdvanceToNextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedLevelIndex", 0), n);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(GameTest, OwnershipKeys) {
  EXPECT_EQ(GameKeys::OwnedKey("Van(Clone)"), "Van(Clone)Owned");
  EXPECT_FALSE(GameKeys::IsOwned("Van(Clone)"));
  PlayerPrefs::SetInt("Van(Clone)Owned", 2);  // anything but 1 is not owned
  EXPECT_FALSE(GameKeys::IsOwned("Van(Clone)"));
  EXPECT_FALSE(GameKeys::RefreshOwnership("Van(Clone)", 500, false));
  EXPECT_TRUE(GameKeys::RefreshOwnership("Free(Clone)", 0, false));
  EXPECT_TRUE(GameKeys::RefreshOwnership("Gift(Clone)", 900, true));
  EXPECT_EQ(PlayerPrefs::GetInt("Gift(Clone)Owned", 0), 1);
}
