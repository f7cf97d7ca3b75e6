// Audience Network banner adapter: the height-50 banner, loaded off screen,
// shown at the top or flush with the bottom edge, destroyed on hide.
#pragma once
#include <memory>

#include "platform/ads/fan.h"
#include "platform/engine/component.h"

class AdsFB_BannerController : public eng::Component {
 public:
  static inline eng::Ref<AdsFB_BannerController> instance;

  std::shared_ptr<fan::AdView> adView;
  bool is_fb_bannershow = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadBanner();
  void loadbanner();
  void showBanner();
  void DestroyBanner();
};
