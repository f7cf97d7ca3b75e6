// A day's tile.
#include "menu/DailyRewardUI.h"

// Copies the tile's day, reward and state onto whichever widgets are set; changing those fields
// shows nothing until this runs. Coins show an amount, other rewards just their unit.
void DailyRewardUI::Refresh() {
  if (textDay) textDay->text = "Day " + std::to_string(day);
  if (textReward) {
    if (reward.type == Reward::Types::Coin)
      textReward->text = std::to_string(reward.reward) + (showRewardName ? " " + reward.unit : std::string());
    else
      textReward->text = reward.unit;
  }
  if (imageReward) {
    bool taken = state == DailyRewardState::CLAIMED;
    // A taken day without a dark picture keeps its normal one.
    imageReward->sprite = taken && reward.blackSprite ? reward.blackSprite : reward.sprite;
  }
  if (imageRewardBackground) {
    switch (state) {
      case DailyRewardState::UNCLAIMED_AVAILABLE: imageRewardBackground->color = colorClaim; break;
      case DailyRewardState::UNCLAIMED_UNAVAILABLE: imageRewardBackground->color = colorUnclaimed; break;
      case DailyRewardState::CLAIMED: imageRewardBackground->color = colorClaimed; break;
    }
  }
  if (claimedMark) claimedMark->SetActive(state == DailyRewardState::CLAIMED);
}
