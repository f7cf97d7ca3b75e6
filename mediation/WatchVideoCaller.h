// The rewarded-video button: plays a video and pays 100 per completed one,
// storing this component's running total under "TotalEarning".
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class WatchVideoCaller : public eng::Component {
 public:
  static constexpr const char* kTotalEarningKey = "TotalEarning";

  int rewardamount = 0;
  eng::Ref<ui::Text> cointext;  // set in the scene; not written here

  void showvideo();
  void increasetext(void* sender, void* args);
};
