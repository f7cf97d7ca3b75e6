// Each call reaches its component through the static instance field.
#include "houseads/AdComponentsLink.h"

#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/MyGifHandler.h"
#include "houseads/NativeAdPresenter.h"
#include "houseads/PopupView.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"

namespace houseads {

namespace {

// Turns an empty reference into a ComponentMissing exception that carries the field's name, so a
// caller gets an error it can catch instead of a null dereference. The result refers to the live
// component and should not be kept beyond the call.
template <class T>
T& Need(const eng::Ref<T>& r, const char* what) {
  if (!r) throw adsdk::ComponentMissing(what);
  return *r;
}

AdsMainManagerController& Manager() { return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance"); }
PopupView& Popup() { return Need(PopupView::PopupView_ins, "PopupView.PopupView_ins"); }

}  // namespace

void AdComponentsLink::Load_Splash_Ad() { Manager().Load_Splash_Ad(); }
void AdComponentsLink::hide_Banner() { Manager().hide_Banner(); }
void AdComponentsLink::Load_Banner_Ad() { Manager().Load_Banner_Ad(); }
void AdComponentsLink::request_interestitial() {
  Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").request_interestitial();
}
void AdComponentsLink::LoadInterstitial() {
  Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance").LoadInterstitial();
}
// The other interface's fullScreenFirstAvailable forwards here, so both sides get the same answer
// and the same exception when the image saver is absent.
bool AdComponentsLink::is_firstAvailable() {
  return Need(FuLLInster_ImageSaver::instance, "FuLLInster_ImageSaver.instance").is_firstAvailable();
}
bool AdComponentsLink::firstPicturePending() {
  return Need(FuLLInster_ImageSaver::instance, "FuLLInster_ImageSaver.instance").firstPending();
}
// The flag is static, so this works without a controller instance and does not go through Need.
void AdComponentsLink::set_isLoadingScene(bool v) { FullInster_ImageController::isLoadingScene = v; }
// The native ad calls take their target from NativeAdPresenter::Current() instead of an instance
// field, so Need's exception plays no part in them.
void AdComponentsLink::set_native_Start(bool v) { NativeAdPresenter::Current().set_native_Start(v); }
bool AdComponentsLink::NativeLoaded() { return NativeAdPresenter::Current().NativeLoaded(); }
void AdComponentsLink::disableNative() { NativeAdPresenter::Current().disable(); }
void AdComponentsLink::OnDialogPopUp() { Popup().OnDialogPopUp(); }
void AdComponentsLink::HomeAd() { Popup().HomeAd(); }
void AdComponentsLink::FullScreenAd() { Popup().FullScreenAd(); }

// A missing handler throws here; it does not count as having no gifs.
bool AdComponentsLink::gifsAvailable() { return !Need(MyGifHandler::instance, "MyGifHandler.instance").IsEmpty(); }
void AdComponentsLink::set_admobFail(bool v) { NativeAdPresenter::Current().set_admobFail(v); }
bool AdComponentsLink::fbFail() { return NativeAdPresenter::Current().fbFail(); }
void AdComponentsLink::showGif() { NativeAdPresenter::Current().showGif(); }
// The routine is handed back to the caller to run; no coroutine is started on this object.
eng::Routine AdComponentsLink::ReadyToNative() { return NativeAdPresenter::Current().ReadyToNative(); }
bool AdComponentsLink::nativePresenterGone() { return NativeAdPresenter::Current().gone(); }

// The link is a function-local static, so it is built on the first call and the pointers given to
// both interfaces stay valid until the program exits. Calling again installs the same object.
void InstallAdComponents() {
  static AdComponentsLink link;
  adsdk::AdComponents::Install(&link);
  mediation::HouseAdComponents::Install(&link);
}

}  // namespace houseads
