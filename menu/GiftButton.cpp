// The timed-gift button.
#include "menu/GiftButton.h"

#include "menu/DateTimeText.h"

void GiftButton::Update() {
  DailyRewardController* c = DailyRewardController::Instance.get();
  bool due = c && c->CanRewardNow();
  if (button) button->interactable = due;
  if (!label) return;
  // Tested before due, so a disabled controller shows the plain caption, and the last branch can
  // rely on c being set.
  if (!c || c->disable)
    label->text = "GIFT";
  else if (due)
    label->text = "FREE GIFT!";
  else
    label->text = "GIFT IN\n" + menu::datetime::FormatCountdown(c->TimeUntilReward());
}

int GiftButton::Take() {
  DailyRewardController* c = DailyRewardController::Instance.get();
  RewardUIController* w = window.get();
  // While the window is still rewarding, a press pays nothing, so the payout on display is not
  // replaced.
  if (!c || (w && w->isRewarding)) return 0;
  int coins = c->ClaimGift();
  if (coins > 0 && w) {
    w->gameObject()->SetActive(true);
    w->Reward(coins);
  }
  return coins;
}
