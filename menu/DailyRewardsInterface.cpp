// The daily-reward window.
#include "menu/DailyRewardsInterface.h"

#include <algorithm>

#include "menu/DateTimeText.h"
#include "platform/ui/rect_transform.h"

// Turns the calendar's state into tiles, buttons and a status line. UpdateUI rechecks the calendar
// and sets readyToClaim_, which decides the buttons and whether Update counts down. Opening,
// claiming, returning to the foreground and the end of a wait all go through it.
void DailyRewardsInterface::OnEnable() {
  if (panelReward) panelReward->SetActive(false);
  UpdateUI();
  // Shown by the greeting with nothing to claim, the window stays out of the
  // way unless it is meant to stay open; its button brings it back.
  if (!readyToClaim_ && !keepOpenWhenIdle() && canvas && canvas.get() != gameObject()) canvas->SetActive(false);
}

bool DailyRewardsInterface::keepOpenWhenIdle() const { return dailyRewards && dailyRewards->keepOpen; }

void DailyRewardsInterface::UpdateUI() {
  DailyRewards* dr = dailyRewards.get();
  if (!dr) return;
  // Must come before the reads below: it recomputes both availableReward and lastReward.
  dr->CheckRewards();
  readyToClaim_ = false;
  int last = dr->lastReward;
  for (auto& ref : tiles) {
    DailyRewardUI* t = ref.get();
    if (!t) continue;
    if (t->day >= 1 && t->day <= int(dr->rewards.size())) t->reward = dr->rewards[size_t(t->day - 1)];
    // Tested before the comparison with the last day. With day 2 claimed and day 3 available,
    // tiles 1 and 2 are taken, 3 is claimable and 4 onward are still to come. After a missed day
    // last is 0, so nothing shows as taken.
    if (t->day == dr->availableReward) {
      t->state = DailyRewardState::UNCLAIMED_AVAILABLE;
      readyToClaim_ = true;
    } else if (t->day > last) {
      t->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    } else {
      t->state = DailyRewardState::CLAIMED;
    }
    t->Refresh();
  }
  // A window built without tiles can still offer the claim; if there are tiles but none is for the
  // available day, the button stays hidden.
  if (dr->availableReward > 0 && !readyToClaim_) readyToClaim_ = tiles.empty();
  if (btnClaim) btnClaim->gameObject()->SetActive(readyToClaim_);
  if (btnClose) btnClose->gameObject()->SetActive(!readyToClaim_);
  if (btnClose2) btnClose2->gameObject()->SetActive(!readyToClaim_);
  if (readyToClaim_) {
    // A day to claim brings the window up (also when the wait runs out
    // while the menu is open).
    if (canvas) canvas->SetActive(true);
    ScrollTo(dr->availableReward);
    if (textStatus) textStatus->text = kClaimText;
  } else if (textStatus) {
    textStatus->text = "Come back in " + menu::datetime::FormatCountdown(dr->TimeUntilNextReward()) +
                       " for your next reward";
  }
}

void DailyRewardsInterface::OnApplicationPause(bool paused) {
  if (!paused && canvas && canvas->activeInHierarchy()) UpdateUI();
}

void DailyRewardsInterface::Update() {
  DailyRewards* dr = dailyRewards.get();
  // While a day is claimable the status text is fixed, so there is nothing to do per frame.
  if (!dr || readyToClaim_) return;
  int64_t left = dr->TimeUntilNextReward();
  if (left <= 0) {
    UpdateUI();
    return;
  }
  if (textStatus)
    textStatus->text = "Come back in " + menu::datetime::FormatCountdown(left) + " for your next reward";
}

void DailyRewardsInterface::OnClaimClick() {
  DailyRewards* dr = dailyRewards.get();
  if (!dr) return;
  std::optional<Reward> got = dr->GetReward();
  if (got) {
    if (panelReward) panelReward->SetActive(true);
    if (textReward) textReward->text = DailyRewards::MessageFor(*got);
    if (imageReward) {
      imageReward->sprite = got->sprite;
      // Hides the picture for rewards other than coins, so one from an earlier claim does not
      // linger.
      imageReward->gameObject()->SetActive(got->type == Reward::Types::Coin && got->sprite != nullptr);
    }
  }
  readyToClaim_ = false;
  // Runs after a refused claim as well, which brings the buttons back in line with the calendar.
  UpdateUI();
}

void DailyRewardsInterface::OnCloseRewardClick() {
  if (panelReward) panelReward->SetActive(false);
  if (!keepOpenWhenIdle() && canvas) canvas->SetActive(false);
}

void DailyRewardsInterface::OnCloseClick() {
  if (canvas) canvas->SetActive(false);
}

void DailyRewardsInterface::ScrollTo(int day) {
  eng::GameObject* row = dailyRewardsGroup.get();
  if (!row || viewWidth <= 0 || tiles.empty()) return;
  float content = tileStride * float(tiles.size());
  if (content <= viewWidth) return;
  // Centre the day's tile, without showing room beyond the first or last.
  float centre = tileStride * (float(day) - 0.5f);
  // The row's x is 0 when its middle is centred. Seven tiles of 150 make 1050; in a view of 600
  // the limits are -225 and 225. Day 1 asks for 450 and gets 225, day 4 gets 0, day 7 asks for
  // -450 and gets -225.
  float x = std::clamp(content / 2 - centre, viewWidth / 2 - content / 2, content / 2 - viewWidth / 2);
  ui::RectTransform* rt = ui::RectTransform::Of(row);
  rt->anchoredPosition.x = x;
}
