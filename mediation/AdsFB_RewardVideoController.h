// Audience Network rewarded-video adapter: one ad object with the unit-id
// fallback; a completed video pays through the manager's give_Reward.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/fan.h"
#include "platform/engine/component.h"

class AdsFB_RewardVideoController : public eng::Component {
 public:
  static inline eng::Ref<AdsFB_RewardVideoController> instance;

  std::shared_ptr<fan::RewardedVideoAd> rewardedVideoAd;
  bool isLoaded = false;
  bool check1 = false;
  bool check2 = false;
  std::string interID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadRewardedVideo();
  void loadrewardedvideo();
  void ShowRewardedVideo();

  std::string SelectedId() const;
};
