// Receiver of rewarded-video rewards passed on by QuorvaneAds::VideoAdRewardedEvent.
#pragma once

class IuserInIcentivizedCallback {
 public:
  virtual ~IuserInIcentivizedCallback() = default;
  virtual void incentivizeUsers() = 0;
};
