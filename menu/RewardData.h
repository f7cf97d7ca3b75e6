// The rewards a player can earn, as authored in assets/rewards.json: the
// welcome gift, the daily calendar's cycle and the timed gift's range and
// interval. A missing or broken file is logged and the built-in values serve.
#pragma once
#include <string>
#include <vector>

#include "menu/Reward.h"

namespace menu {

struct RewardData {
  int welcomeCoins = 200;
  std::vector<Reward> days;  // the calendar's cycle, day 1 first
  int giftIntervalHours = 6;
  int giftMinCoins = 20;
  int giftMaxCoins = 50;
};

// The built-in values (what assets/rewards.json ships with).
RewardData DefaultRewardData();
// Reads a document; bad entries are skipped with a log line, and a document
// that cannot be used at all gives the built-in values.
RewardData ParseRewardData(const std::string& json, const std::string& source);
// assets/rewards.json of the running game, read once per run.
struct RewardFile {
  static const RewardData& Loaded();
  static void ResetState();  // read again on next use
};

}  // namespace menu
