// Stars from the time used and the contacts, and the best result per level
// in its own key, written only when the new result beats it.
#include "shared/GameKeys.h"
#include "shared/LevelStars.h"
#include "game_fixture.h"

using eng::PlayerPrefs;
using game::LevelStars;

TEST(StarsTest, TimeUsedAndContactsGiveOneToThreeStars) {
  struct Case {
    float seconds, limit;
    int contacts, stars;
  } cases[] = {
      {12, 60, 0, 3},   // quick and clean
      {30, 60, 0, 3},   // exactly half the time still counts as quick
      {31, 60, 0, 2},   // more than half
      {45, 60, 0, 2},   // three quarters
      {46, 60, 0, 1},   // more than three quarters
      {59.9f, 60, 0, 1},
      {12, 60, 1, 2},   // one touch
      {12, 60, 2, 2},
      {12, 60, 3, 1},   // three or more
      {12, 60, 40, 1},  // never below one
      {40, 60, 1, 1},   // slow and one touch
      {80, 60, 0, 1},   // over the limit (a late last frame): one star
      {-1, 60, 0, 3},   // nonsense times count as no time
      {10, 0, 0, 3},    // no limit: time does not count
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::StarsFor(c.seconds, c.limit, c.contacts), c.stars) << c.seconds << "/" << c.limit << " " << c.contacts;
}

TEST_F(GameTest, BestResultIsWrittenOnlyWhenBetter) {
  EXPECT_FALSE(game::BestResult(3));
  // First result: stored under the level's own key.
  ASSERT_TRUE(game::RecordResult(3, {2, 40.f, 1}));
  EXPECT_EQ(PlayerPrefs::GetString("BestResult3"), "2;40.0;1");
  struct Step {
    LevelStars r;
    bool written;
    const char* stored;
  } steps[] = {
      {{1, 20.f, 5}, false, "2;40.0;1"},  // fewer stars, however quick
      {{2, 45.f, 0}, false, "2;40.0;1"},  // same stars, slower
      {{2, 40.02f, 0}, true, "2;40.0;0"},  // same stars and time, fewer contacts
      {{2, 40.f, 0}, false, "2;40.0;0"},  // the same again
      {{2, 31.5f, 2}, true, "2;31.5;2"},  // same stars, quicker
      {{3, 55.f, 0}, true, "3;55.0;0"},   // more stars, slower
  };
  for (const auto& s : steps) {
    EXPECT_EQ(game::RecordResult(3, s.r), s.written) << s.stored;
    EXPECT_EQ(PlayerPrefs::GetString("BestResult3"), s.stored);
  }
  auto best = game::BestResult(3);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->stars, 3);
  EXPECT_FLOAT_EQ(best->seconds, 55.f);
  // Other levels and the game's own keys are untouched.
  EXPECT_FALSE(PlayerPrefs::HasKey("BestResult2"));
  EXPECT_FALSE(PlayerPrefs::HasKey("UnlockedLevels"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
}

TEST_F(GameTest, UnreadableBestResultIsLoggedAndReplaced) {
  for (const char* bad : {"", "three", "4;10.0;0", "2;-1;0", "2;10.0;-3", "2;10.0;0;extra", "2;nan;0"}) {
    PlayerPrefs::SetString("BestResult5", bad);
    eng::Log::ClearCapture();
    EXPECT_FALSE(game::BestResult(5)) << bad;
    EXPECT_TRUE(eng::Log::Contains("unreadable BestResult5")) << bad;
  }
  EXPECT_TRUE(game::RecordResult(5, {1, 70.f, 4}));
  EXPECT_EQ(PlayerPrefs::GetString("BestResult5"), "1;70.0;4");
}
