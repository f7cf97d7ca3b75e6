// Typed access to every stored key of the game side, and the level rules that
// several screens share (unlock on success, next level, ownership keys).
// Each accessor reads or writes the store at the moment it is called with the
// key's own default; nothing is cached.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace game {

struct GameKeys {
  // Number of levels; level indices are 0..kLevelCount-1.
  static constexpr int kLevelCount = 10;

  // Key names, byte for byte.
  static constexpr const char* kSelectedLevelIndex = "SelectedLevelIndex";
  static constexpr const char* kUnlockedLevels = "UnlockedLevels";
  static constexpr const char* kSelectedModeIndex = "SelectedModeIndex";
  static constexpr const char* kSelectedTrackIndex = "SelectedTrackIndex";
  static constexpr const char* kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
  static constexpr const char* kCurrency = "Currency";
  static constexpr const char* kOwnedSuffix = "Owned";
  static constexpr const char* kCalledByNext = "CalledByNext";
  static constexpr const char* kSoundsVolume = "SoundsVolume";
  static constexpr const char* kMusicVolume = "MusicVolume";
  static constexpr const char* kSteerSenstivity = "SteerSenstivity";
  static constexpr const char* kRecomendedTiltSenstivity = "RecomendedTiltSenstivity";
  static constexpr const char* kSelectedControlIndex = "SelectedControlIndex";
  static constexpr const char* kSelectedControlIndexOnce = "SelectedControlIndexOnce";
  static constexpr const char* kWellcomeReward = "WellcomeReward";
  static constexpr const char* kRatePanal = "RatePanal";
  static constexpr const char* kLastReward = "LastReward";
  static constexpr const char* kLastRewardTime = "LastRewardTime";
  static constexpr const char* kDebugTime = "DebugTime";
  static constexpr const char* kNextDailyRewardTime = "SGLIB_NEXT_DAILY_REWARD_TIME";
  static constexpr const char* kCoinValue = "CoinValue";
  static constexpr const char* kConsentValue = "ConsentValue";

  // Defaults when a key is absent.
  static constexpr float kSteerSenstivityDefault = 1.0f;
  static constexpr int kRecomendedTiltDefault = 1;
  static constexpr int kSelectedControlDefault = 1;
  // Values the settings' recommended preset writes.
  static constexpr float kRecommendedSoundsVolume = -16.f;
  static constexpr float kRecommendedMusicVolume = -10.f;

  // --- ints -----------------------------------------------------------------
  static int SelectedLevelIndex();            // default 0
  static void SetSelectedLevelIndex(int v);
  static int UnlockedLevels();                // default 0
  static void SetUnlockedLevels(int v);
  static int SelectedModeIndex();             // default 0
  static void SetSelectedModeIndex(int v);
  static int SelectedTrackIndex();            // default 0
  static void SetSelectedTrackIndex(int v);
  static int SelectedPlayerCarIndex();        // default 0
  static void SetSelectedPlayerCarIndex(int v);
  static int Currency();                      // default 0
  static void SetCurrency(int v);
  static int CalledByNext();                  // default 0
  static void SetCalledByNext(int v);
  static int RecomendedTiltSenstivity();      // default 1
  static void SetRecomendedTiltSenstivity(int v);
  static int SelectedControlIndex();          // default 1
  static void SetSelectedControlIndex(int v);
  static int SelectedControlIndexOnce();      // default 0
  static void SetSelectedControlIndexOnce(int v);
  static int WellcomeReward();                // default 0
  static void SetWellcomeReward(int v);
  static int RatePanal();                     // default 0
  static void SetRatePanal(int v);
  static int LastReward();                    // default 0
  static void SetLastReward(int v);
  static int DebugTime();                     // default 0
  static void SetDebugTime(int v);
  static int CoinValue();                     // default 0
  static void SetCoinValue(int v);
  static int ConsentValue();                  // default 0
  static void SetConsentValue(int v);

  // --- floats ---------------------------------------------------------------
  static float SoundsVolume();                // default 0
  static void SetSoundsVolume(float v);
  static float MusicVolume();                 // default 0
  static void SetMusicVolume(float v);
  static float SteerSenstivity();             // default 1.0
  static void SetSteerSenstivity(float v);

  // --- strings --------------------------------------------------------------
  static std::string LastRewardTime();        // default ""
  static void SetLastRewardTime(const std::string& v);
  // Default "" (the reader treats empty as "now").
  static std::string NextDailyRewardTime();
  static void SetNextDailyRewardTime(const std::string& v);

  // --- vehicle ownership ----------------------------------------------------
  // Key of a showcase copy: its object name + "Owned" (Truck(Clone) -> Truck(Clone)Owned).
  static std::string OwnedKey(const std::string& showcaseName);
  // Owned exactly when the key reads 1.
  static bool IsOwned(const std::string& showcaseName);
  static void SetOwned(const std::string& showcaseName);
  // The showcase refresh: a vehicle priced 0 or less, or flagged unlocked,
  // gets its key set to 1. Returns whether it is owned afterwards.
  static bool RefreshOwnership(const std::string& showcaseName, int price, bool unlockedFlag);

  // --- level rules ----------------------------------------------------------
  // Levels 0..UnlockedLevels() are open.
  static bool IsLevelOpen(int levelIndex);
  // Unlock on success: if SelectedLevelIndex >= UnlockedLevels, store
  // UnlockedLevels + 1 (always one step). Returns the stored value afterwards.
  static int ApplyUnlockOnSuccess();
  // Index that Next stores after `current`: current + 1 for 8 or less,
  // otherwise a uniform draw from 0..7 using `draw(0, 7)` (inclusive bounds).
  using RangeDraw = std::function<int(int lo, int hi)>;
  static int NextLevelIndex(int current, const RangeDraw& draw);
  // Stores NextLevelIndex(SelectedLevelIndex()) with the game's random source.
  static int AdvanceToNextLevel();
  // The game's random source for the draws above (seeded from --seed at start;
  // tests may reseed).
  static void SeedRandom(uint64_t seed);
  static int RandomRange(int lo, int hi);  // inclusive
};

}  // namespace game
