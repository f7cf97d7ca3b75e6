// The daily-reward window: a tile per day, the claim button while a day is
// claimable, the close buttons while none is, a status line ("Come back in
// 05:12:09 for your next reward" every frame while waiting) and the message
// that shows what a claim paid.
#pragma once
#include <vector>

#include "menu/DailyRewardUI.h"
#include "menu/DailyRewards.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class DailyRewardsInterface : public eng::Component {
 public:
  static constexpr const char* kClaimText = "Y o u  c a n  c l a i m  y o u r  r e w a r d!";

  eng::Ref<DailyRewards> dailyRewards;
  eng::Ref<eng::GameObject> canvas;  // the window the close buttons hide
  eng::Ref<ui::Button> btnClaim;
  eng::Ref<ui::Button> btnClose;
  eng::Ref<ui::Button> btnClose2;
  eng::Ref<ui::Text> textStatus;
  eng::Ref<eng::GameObject> panelReward;  // the message after a claim
  eng::Ref<ui::Text> textReward;
  eng::Ref<ui::Image> imageReward;
  eng::Ref<eng::GameObject> dailyRewardsGroup;  // the row of tiles, moved to keep the claimable one in view
  float viewWidth = 0;                          // width of the visible part of the row (0: no scrolling)
  float tileStride = 150;
  std::vector<eng::Ref<DailyRewardUI>> tiles;

  bool readyToClaim() const { return readyToClaim_; }

  void OnEnable() override;
  void Update() override;
  // Back in the foreground with the window up: it shows the day as it is now.
  void OnApplicationPause(bool paused) override;

  // The window's buttons.
  void OnClaimClick();
  void OnCloseRewardClick();
  void OnCloseClick();

  // Checks the calendar and brings the tiles, buttons and status up to date.
  void UpdateUI();

 private:
  void ScrollTo(int day);
  bool keepOpenWhenIdle() const;
  bool readyToClaim_ = false;
};
