// The timed gift: a random number of coins every few hours. The moment of
// the next gift is kept in "SGLIB_NEXT_DAILY_REWARD_TIME" as the decimal
// text of the local time's 64-bit binary form. One controller serves the
// whole run; a second one removes itself.
#pragma once
#include <cstdint>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"

class DailyRewardController : public eng::Component {
 public:
  static inline eng::Ref<DailyRewardController> Instance;

  bool disable = false;
  int rewardIntervalHours = 6;
  int rewardIntervalMinutes = 0;
  int rewardIntervalSeconds = 0;
  int minRewardValue = 20;
  int maxRewardValue = 50;

  void Awake() override;
  void OnDestroy() override;
  // Forgets the run's controller (a new run makes its own).
  static void ResetState() { Instance.reset(nullptr); }

  bool CanRewardNow() const;
  // Uniform from minRewardValue to maxRewardValue inclusive.
  int GetRandomReward() const;
  // Next gift = now + the interval, saved at once.
  void ResetNextRewardTime();
  void StoreNextRewardTime(const eng::DateTime& time);
  // The stored moment in local time; now when nothing (or nothing readable)
  // is stored.
  eng::DateTime GetNextRewardTime() const;
  // Ticks until the next gift; 0 when it can be taken.
  int64_t TimeUntilReward() const;

  // Takes the gift when it is due: its coins go to "Currency" together with
  // the next gift's time, saved at once. Returns the coins (0: not due).
  int ClaimGift();

 private:
  int64_t intervalTicks() const;
};
