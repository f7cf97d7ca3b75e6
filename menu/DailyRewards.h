// The daily-reward calendar: one reward per day in a fixed cycle, claimable
// once a day, back to day 1 after a missed day or at the end of the cycle.
// The moment and day of the last claim live in "LastRewardTime" (round-trip
// text) and "LastReward".
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "menu/Reward.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"

class DailyRewards : public eng::Component {
 public:
  static constexpr const char* kTwiceError = "Error! The player is trying to claim the same reward twice.";

  std::vector<Reward> rewards;  // one per day of the cycle
  int lastReward = 0;           // day (1-based) of the last claim
  std::optional<eng::DateTime> lastRewardTime;
  int availableReward = 0;  // day claimable now; 0 = none
  bool newReward = false;
  bool keepOpen = false;
  int64_t debugTime = 0;  // ticks added to the clock by the debug layout

  // The last DailyRewards created (the main menu's).
  static DailyRewards* instance();

  void Awake() override;
  void OnDestroy() override;
  // The day may have turned while the app was away: checked again on the
  // way out and on the way back.
  void OnApplicationPause(bool paused) override;

  // Works out which day can be claimed now.
  void CheckRewards();
  // Claims the available day; nullopt (and the error line) when there is
  // none. The day's reward comes back for the window's message.
  std::optional<Reward> GetReward();
  // Ticks until the next day can be claimed (24 hours after the last claim);
  // 0 when one can be claimed or none was ever claimed.
  int64_t TimeUntilNextReward() const;
  eng::DateTime Now() const;

  // "You got 100 Coins!", "You got Coins!" for a reward of 0.
  static std::string MessageFor(const Reward& r);

 private:
  void Credit(const Reward& r);
  static inline eng::Ref<DailyRewards> instance_;
};
