// The real ad components behind the interfaces the layers below call: the
// startup and privacy screens (adsdk::AdComponents) and the mediation
// manager and AdMob adapter (mediation::HouseAdComponents). Each operation
// goes through the component's instance field at the moment of the call, so
// an absent component still fails its caller's step.
#pragma once
#include "adsdk/AdComponents.h"
#include "mediation/HouseAdComponents.h"

namespace houseads {

class AdComponentsLink : public adsdk::AdComponents, public mediation::HouseAdComponents {
 public:
  void Load_Splash_Ad() override;
  void hide_Banner() override;
  void Load_Banner_Ad() override;
  void request_interestitial() override;
  void LoadInterstitial() override;
  bool is_firstAvailable() override;
  bool firstPicturePending() override;
  void set_isLoadingScene(bool v) override;
  void set_native_Start(bool v) override;
  bool NativeLoaded() override;
  void disableNative() override;
  void OnDialogPopUp() override;
  void HomeAd() override;
  void FullScreenAd() override;

  bool gifsAvailable() override;
  bool fullScreenFirstAvailable() override { return is_firstAvailable(); }
  void set_admobFail(bool v) override;
  bool fbFail() override;
  void showGif() override;
  eng::Routine ReadyToNative() override;
  bool nativePresenterGone() override;
};

// Installs one link for both directions (idempotent). The interfaces'
// ResetState() puts the null components back.
void InstallAdComponents();

}  // namespace houseads
