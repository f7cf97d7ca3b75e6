// The rewarded-video button: plays a video and pays 100 per completed one,
// storing this component's running total under "TotalEarning" and handing
// the coins to the game's wallet.
#pragma once
#include <memory>

#include "mediation/VideoReward.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class WatchVideoCaller : public eng::Component {
 public:
  static constexpr const char* kTotalEarningKey = "TotalEarning";
  static constexpr int kReward = 100;

  int rewardamount = 0;
  eng::Ref<ui::Text> cointext;  // set in the scene; not written here
  std::shared_ptr<mediation::VideoReward> wallet = std::make_shared<mediation::NullVideoReward>();

  void showvideo();
  void increasetext(void* sender, void* args);
};
