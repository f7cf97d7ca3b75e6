// The main menu's greeting.
#include "menu/WelcomeReward.h"

#include "adsdk/QuorvaneAds.h"
#include "shared/GameKeys.h"
#include "menu/Coins.h"
#include "platform/prefs/prefs.h"

using game::GameKeys;

// Start shows the first greeting still due, in the order welcome, rate, daily reward; GetReward
// settles the welcome panel and then repeats the choice from the rate panel on.
void WelcomeReward::Awake() { Welcome_ins.reset(this); }

void WelcomeReward::Start() {
  if (QuorvaneAds::AD_WellcomeRewardFlag && GameKeys::WellcomeReward() == 0) {
    // Marked before the panel opens, so leaving without pressing its button still counts as shown.
    GameKeys::SetWellcomeReward(1);
    if (Welcome) Welcome->SetActive(true);
  } else if (QuorvaneAds::RatePanelMainD && GameKeys::RatePanal() == 0) {
    GameKeys::SetRatePanal(1);
    if (Rate) Rate->SetActive(true);
  } else {
    ShowDailyReward();
  }
}

void WelcomeReward::GetReward(int reward) {
  // Paid only from the panel on screen, so the gift comes once per install.
  if (Welcome && Welcome->activeSelf()) {
    // Hidden before paying, so a second press fails the test above.
    Welcome->SetActive(false);
    if (reward > 0) {
      menu::AddCoins(reward);
      menu::SaveClaim();
    }
  }
  if (QuorvaneAds::RatePanelMainD && GameKeys::RatePanal() == 0) {
    GameKeys::SetRatePanal(1);
    if (Rate) Rate->SetActive(true);
  } else {
    ShowDailyReward();
  }
}

void WelcomeReward::ShowDailyReward() {
  if (!QuorvaneAds::AD_DailyRewardFlag) return;
  if (DailyRewardButton) DailyRewardButton->SetActive(true);
  if (DailyRewardPanel) DailyRewardPanel->SetActive(true);
}
