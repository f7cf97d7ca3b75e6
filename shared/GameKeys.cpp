// Stored keys of the game side and the shared level rules.
#include "shared/GameKeys.h"

#include <random>

#include "platform/prefs/prefs.h"

namespace game {
namespace {

using eng::PlayerPrefs;

// The generator is created on first use with a fixed seed, so draws repeat from run to run unless
// SeedRandom is called.
std::mt19937_64& Rng() {
  static std::mt19937_64 rng(1);
  return rng;
}

}  // namespace

// Each use defines a getter and a setter around one key, so the two cannot drift apart. Name must
// match a pair declared in GameKeys, with "Set" pasted in front for the setter.
#define PARKADE_INT_KEY(Name, key, def)                                  \
  int GameKeys::Name() { return PlayerPrefs::GetInt(key, def); }          \
  void GameKeys::Set##Name(int v) { PlayerPrefs::SetInt(key, v); }
#define PARKADE_FLOAT_KEY(Name, key, def)                                \
  float GameKeys::Name() { return PlayerPrefs::GetFloat(key, def); }      \
  void GameKeys::Set##Name(float v) { PlayerPrefs::SetFloat(key, v); }
#define PARKADE_STRING_KEY(Name, key)                                             \
  std::string GameKeys::Name() { return PlayerPrefs::GetString(key, ""); }         \
  void GameKeys::Set##Name(const std::string& v) { PlayerPrefs::SetString(key, v); }

// The last argument is what the getter returns while nothing is stored under the key.
PARKADE_INT_KEY(SelectedLevelIndex, kSelectedLevelIndex, 0)
PARKADE_INT_KEY(UnlockedLevels, kUnlockedLevels, 0)
PARKADE_INT_KEY(SelectedModeIndex, kSelectedModeIndex, 0)
PARKADE_INT_KEY(SelectedTrackIndex, kSelectedTrackIndex, 0)
PARKADE_INT_KEY(SelectedPlayerCarIndex, kSelectedPlayerCarIndex, 0)
PARKADE_INT_KEY(Currency, kCurrency, 0)
PARKADE_INT_KEY(CalledByNext, kCalledByNext, 0)
PARKADE_INT_KEY(RecomendedTiltSenstivity, kRecomendedTiltSenstivity, kRecomendedTiltDefault)
PARKADE_INT_KEY(SelectedControlIndex, kSelectedControlIndex, kSelectedControlDefault)
PARKADE_INT_KEY(SelectedControlIndexOnce, kSelectedControlIndexOnce, 0)
PARKADE_INT_KEY(WellcomeReward, kWellcomeReward, 0)
PARKADE_INT_KEY(RatePanal, kRatePanal, 0)
PARKADE_INT_KEY(LastReward, kLastReward, 0)
PARKADE_INT_KEY(DebugTime, kDebugTime, 0)
PARKADE_INT_KEY(CoinValue, kCoinValue, 0)
PARKADE_INT_KEY(ConsentValue, kConsentValue, 0)
PARKADE_FLOAT_KEY(SoundsVolume, kSoundsVolume, 0.f)
PARKADE_FLOAT_KEY(MusicVolume, kMusicVolume, 0.f)
PARKADE_FLOAT_KEY(SteerSenstivity, kSteerSenstivity, kSteerSenstivityDefault)
PARKADE_STRING_KEY(LastRewardTime, kLastRewardTime)
PARKADE_STRING_KEY(NextDailyRewardTime, kNextDailyRewardTime)

#undef PARKADE_INT_KEY
#undef PARKADE_FLOAT_KEY
#undef PARKADE_STRING_KEY

std::string GameKeys::OwnedKey(const std::string& showcaseName) {
  return showcaseName + kOwnedSuffix;
}

bool GameKeys::IsOwned(const std::string& showcaseName) {
  // A stored value other than 1 counts as not owned.
  return PlayerPrefs::GetInt(OwnedKey(showcaseName), 0) == 1;
}

void GameKeys::SetOwned(const std::string& showcaseName) {
  PlayerPrefs::SetInt(OwnedKey(showcaseName), 1);
}

// Ownership is granted here but not withdrawn: a free item is stored as owned and stays so if a
// later call passes a higher price.
bool GameKeys::RefreshOwnership(const std::string& showcaseName, int price, bool unlockedFlag) {
  if (price <= 0 || unlockedFlag) SetOwned(showcaseName);
  return IsOwned(showcaseName);
}

// The stored number is the highest open index, not a count, so 0 still leaves level 0 open.
bool GameKeys::IsLevelOpen(int levelIndex) {
  return levelIndex >= 0 && levelIndex <= UnlockedLevels();
}

int GameKeys::ApplyUnlockOnSuccess() {
  int unlocked = UnlockedLevels();
  // Replaying an earlier level unlocks nothing: with 3 stored, finishing level 3 stores 4, while
  // finishing level 1 leaves 3.
  if (SelectedLevelIndex() >= unlocked) {
    unlocked += 1;
    SetUnlockedLevels(unlocked);
  }
  return unlocked;
}

// Levels up to 8 lead to the next index, so 8 gives 9. From 9 on, the next level is drawn from 0
// to 7. The caller supplies the draw, so the rule can be run with a fixed result.
int GameKeys::NextLevelIndex(int current, const RangeDraw& draw) {
  if (current <= 8) return current + 1;
  return draw(0, 7);
}

int GameKeys::AdvanceToNextLevel() {
  int next = NextLevelIndex(SelectedLevelIndex(), RandomRange);
  // The new index is stored before returning, so a later SelectedLevelIndex call sees the advanced
  // level.
  SetSelectedLevelIndex(next);
  return next;
}

void GameKeys::SeedRandom(uint64_t seed) { Rng().seed(seed); }

// Both ends are included, and lo must not exceed hi, as the distribution requires.
int GameKeys::RandomRange(int lo, int hi) {
  std::uniform_int_distribution<int> d(lo, hi);
  return d(Rng());
}

}  // namespace game
