// The daily-reward calendar.
#include "menu/DailyRewards.h"

#include "shared/GameKeys.h"
#include "menu/Coins.h"
#include "menu/DateTimeText.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

using eng::DateTime;
using game::GameKeys;

DailyRewards* DailyRewards::instance() { return instance_.get(); }

void DailyRewards::Awake() {
  instance_.reset(this);
  debugTime = int64_t(GameKeys::DebugTime()) * DateTime::kTicksPerHour;
  CheckRewards();
}

void DailyRewards::OnApplicationPause(bool) { CheckRewards(); }

void DailyRewards::OnDestroy() {
  if (instance_.get() == this) instance_.reset(nullptr);
}

DateTime DailyRewards::Now() const {
  return eng::LocalClock::At(eng::LocalClock::Now().utcTicks + debugTime);
}

void DailyRewards::CheckRewards() {
  newReward = false;
  std::string text = GameKeys::LastRewardTime();
  lastReward = GameKeys::LastReward();
  if (text.empty()) {
    lastRewardTime.reset();
    availableReward = 1;
    return;
  }
  lastRewardTime = menu::datetime::ParseRoundTrip(text);
  if (!lastRewardTime) {
    // Only the claim writes this key; whatever else is there cannot be
    // trusted, so the cycle starts again as after a missed day.
    eng::Log::Warning("DailyRewards: \"LastRewardTime\" is not a round-trip date-time (\"" + text +
                      "\"); the calendar starts again at day 1");
    availableReward = 1;
    lastReward = 0;
    return;
  }
  int64_t diff = Now().utcTicks - lastRewardTime->utcTicks;
  if (diff < 0) {
    // The device's clock is behind the last claim (its date was set back):
    // nothing is claimable until 24 hours after that claim.
    availableReward = 0;
    return;
  }
  int64_t days = diff / DateTime::kTicksPerDay;
  const int cycle = int(rewards.size());
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1 && lastReward >= 0 && lastReward < cycle) {
    newReward = true;
    availableReward = lastReward + 1;
  } else {
    // A missed day, the end of the cycle, or a day beyond it: day 1 again.
    availableReward = 1;
    lastReward = 0;
  }
  if (cycle == 0) availableReward = 0;
}

std::optional<Reward> DailyRewards::GetReward() {
  std::optional<Reward> claimed;
  if (availableReward > 0 && availableReward <= int(rewards.size())) {
    const Reward& r = rewards[size_t(availableReward - 1)];
    {
      eng::PlayerPrefs::Batch batch;  // the coins and the claim land together
      Credit(r);
      GameKeys::SetLastReward(availableReward);
      GameKeys::SetLastRewardTime(menu::datetime::ToRoundTrip(Now()));
      GameKeys::SetDebugTime(int(debugTime / DateTime::kTicksPerHour));
    }
    menu::SaveClaim();
    claimed = r;
  } else {
    eng::Log::Error(kTwiceError);
  }
  CheckRewards();
  return claimed;
}

void DailyRewards::Credit(const Reward& r) {
  if (r.type == Reward::Types::Coin)
    menu::AddCoins(r.reward);
  else if (!r.prefName.empty())
    eng::PlayerPrefs::SetInt(r.prefName, r.value);
}

int64_t DailyRewards::TimeUntilNextReward() const {
  if (availableReward > 0 || !lastRewardTime) return 0;
  int64_t left = lastRewardTime->utcTicks + DateTime::kTicksPerDay - Now().utcTicks;
  return left > 0 ? left : 0;
}

std::string DailyRewards::MessageFor(const Reward& r) {
  if (r.type == Reward::Types::Coin && r.reward >= 1)
    return "You got " + std::to_string(r.reward) + " " + r.unit + "!";
  return "You got " + r.unit + "!";
}
