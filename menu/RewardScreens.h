// The reward screens of the main menu, built into its canvas: the welcome
// and rate panels, the daily-reward button and window, and the timed gift's
// button and window. Cards stand in the middle of the screen, clear of the
// bottom banner strip.
#pragma once
#include <string>

#include "menu/RewardData.h"
#include "platform/engine/gameobject.h"

class WelcomeReward;
class DailyRewards;
class DailyRewardsInterface;
class RewardUIController;

namespace menu {

// Object paths below the canvas.
namespace reward_paths {
inline constexpr const char* kWelcomePanel = "WelcomePanel";
inline constexpr const char* kWelcomeCollect = "WelcomePanel/Card/CollectButton";
inline constexpr const char* kRatePanel = "RatePanel";
inline constexpr const char* kRateNow = "RatePanel/Card/RateNowButton";
inline constexpr const char* kRateLater = "RatePanel/Card/LaterButton";
inline constexpr const char* kDailyPanel = "DailyRewardPanel";
inline constexpr const char* kDailyWindow = "DailyRewardPanel/Window";
inline constexpr const char* kDailyClaim = "DailyRewardPanel/Window/Card/ClaimButton";
inline constexpr const char* kDailyClose = "DailyRewardPanel/Window/Card/CloseButton";
inline constexpr const char* kDailyCloseX = "DailyRewardPanel/Window/Card/CloseX";
inline constexpr const char* kDailyMessage = "DailyRewardPanel/Window/Message";
inline constexpr const char* kDailyMessageOk = "DailyRewardPanel/Window/Message/Card/OkButton";
inline constexpr const char* kGiftWindow = "GiftWindow";
inline constexpr const char* kGiftClose = "GiftWindow/Card/CloseButton";
}  // namespace reward_paths

struct RewardScreens {
  WelcomeReward* welcome = nullptr;
  DailyRewards* calendar = nullptr;
  DailyRewardsInterface* window = nullptr;
  RewardUIController* gift = nullptr;
  eng::GameObject* dailyButton = nullptr;  // made inside `buttonParent`
  eng::GameObject* giftButton = nullptr;   // made inside `buttonParent`
};

// Builds the screens as the last children of `canvas` (so they lie over the
// menu's panels) and the two buttons in `buttonParent`; the timed gift's
// controller is made for the run if there is none yet.
RewardScreens BuildRewardScreens(eng::GameObject* canvas, eng::GameObject* buttonParent, const RewardData& data);

}  // namespace menu
