// The timed gift.
#include "menu/DailyRewardController.h"

#include <algorithm>

#include "shared/GameKeys.h"
#include "menu/Coins.h"
#include "menu/DateTimeText.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

using eng::DateTime;
using game::GameKeys;

// Keeps one gift timer alive across scenes and pays coins once the stored time has passed. The
// getters read the stored time afresh on each call, so the settings hold the state and no copy can
// go stale. A claim checks the time, pays, and moves it forward.
void DailyRewardController::Awake() {
  if (Instance && Instance.get() != this) {
    eng::Destroy(gameObject());
    return;
  }
  Instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void DailyRewardController::OnDestroy() {
  // A duplicate destroyed by Awake comes through here too; the test keeps it from clearing the
  // controller in use.
  if (Instance.get() == this) Instance.reset(nullptr);
}

int64_t DailyRewardController::intervalTicks() const {
  // Widened before multiplying, since 6 hours is already 216,000,000,000 ticks, far beyond 32
  // bits.
  return int64_t(rewardIntervalHours) * DateTime::kTicksPerHour +
         int64_t(rewardIntervalMinutes) * DateTime::kTicksPerMinute +
         int64_t(rewardIntervalSeconds) * DateTime::kTicksPerSecond;
}

DateTime DailyRewardController::GetNextRewardTime() const {
  std::string text = GameKeys::NextDailyRewardTime();
  if (text.empty()) return eng::LocalClock::Now();
  std::optional<DateTime> t = menu::datetime::ParseBinaryText(text);
  if (!t) {
    eng::Log::Warning("DailyRewardController: \"SGLIB_NEXT_DAILY_REWARD_TIME\" is not a date-time (\"" + text +
                      "\"); the gift is due now");
    return eng::LocalClock::Now();
  }
  return *t;
}

void DailyRewardController::StoreNextRewardTime(const DateTime& time) {
  GameKeys::SetNextDailyRewardTime(menu::datetime::ToBinaryText(time));
}

void DailyRewardController::ResetNextRewardTime() {
  StoreNextRewardTime(eng::LocalClock::At(eng::LocalClock::Now().utcTicks + intervalTicks()));
  eng::PlayerPrefs::Save();
}

// Looks only at the clock: with `disable` set this can be 0 while CanRewardNow is false.
int64_t DailyRewardController::TimeUntilReward() const {
  int64_t left = GetNextRewardTime().utcTicks - eng::LocalClock::Now().utcTicks;
  return left > 0 ? left : 0;
}

bool DailyRewardController::CanRewardNow() const {
  if (disable) return false;
  return GetNextRewardTime().utcTicks - eng::LocalClock::Now().utcTicks <= 0;
}

int DailyRewardController::GetRandomReward() const {
  // Swapped bounds, such as 50 and 20, still give the range 20 to 50.
  int lo = std::min(minRewardValue, maxRewardValue), hi = std::max(minRewardValue, maxRewardValue);
  return GameKeys::RandomRange(lo, hi);
}

int DailyRewardController::ClaimGift() {
  if (!CanRewardNow()) return 0;
  int coins = GetRandomReward();
  {
    eng::PlayerPrefs::Batch batch;
    menu::AddCoins(coins);
    // Counted from the claim, not from the moment it fell due: a gift due at 08:00 and taken at
    // 11:00 puts the next at 17:00, so missed gifts do not pile up.
    StoreNextRewardTime(eng::LocalClock::At(eng::LocalClock::Now().utcTicks + intervalTicks()));
  }
  menu::SaveClaim();
  return coins;
}
