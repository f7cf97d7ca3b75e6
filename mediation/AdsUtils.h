// Where the banners of the current scene sit; the adapters read it at every
// banner creation.
#pragma once
#include "mediation/AdType.h"
#include "platform/engine/component.h"

class AdsUtils : public eng::Component {
 public:
  static inline eng::Ref<AdsUtils> instance;

  BannerPosition GameBannerPositionObj = BannerPosition::BOTTOM;
  BIGBannerPosition GameBIGBannerPositionObj = BIGBannerPosition::LEFT;

  void OnEnable() override;

 private:
  bool registered_ = false;
};
