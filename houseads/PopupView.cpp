// The new-game dialog, what follows it, and the house picture at startup.
#include "houseads/PopupView.h"

#include <stdexcept>

#include "adsdk/AdIDs.h"
#include "adsdk/AdSdkPlatform.h"
#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "build_settings.h"
#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/HouseAdFiles.h"
#include "houseads/NativeDialog.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace {

// Runs the startup popups: a new-game dialog or a house picture, then the next ad step. A dialog
// answer comes back through the plugin's completion event, hides the startup panels, resumes time
// and schedules cross(), which picks the house picture or one of two startup ad calls. The steps
// share the engine's time scale, which is 0 while the picture is up, and reach the startup
// controller through this accessor, which throws if the controller is absent.
Quorvanelocal& Startup() {
  Quorvanelocal* q = Quorvanelocal::Quorvanelocal_ins.get();
  if (!q) throw std::runtime_error("Quorvanelocal.Quorvanelocal_ins is not there");
  return *q;
}

}  // namespace

void PopupView::Start() {
  PopupView_ins.reset(this);
  eng::Log::Info("Native Start");
}

void PopupView::OnEnable() {
  eng::Log::Info("Native Enabled");
  // The handler holds a Ref rather than a bare pointer, so an event arriving after the component
  // is gone does nothing.
  eng::Ref<PopupView> self(this);
  subscription_ = dialogs::NativeDialogPlugin::onComplete().Add([self](int state) {
    if (PopupView* p = self.get()) p->OnDialogPopupComplete(state);
  });
}

void PopupView::OnDisable() {
  // Zero means not subscribed; resetting it keeps a second disable from removing the same handler
  // twice.
  if (subscription_) dialogs::NativeDialogPlugin::onComplete().Remove(subscription_);
  subscription_ = 0;
}

void PopupView::OnDestroy() {
  // Clears the shared reference only if it still points here, so a newer instance that has taken
  // over stays reachable.
  if (PopupView_ins.get() == this) PopupView_ins.reset();
}

void PopupView::OnDialogPopUp() {
  adsdk::AdsGuard([] {
    // One flag selects both name and id, so the text and the address describe the same game. Unset
    // values become empty strings.
    const bool local = QuorvaneAds::NativeLocalFlag;
    const std::string name = (local ? AdIDs::LocalNativeGameName : AdIDs::NativeGameName).value_or("");
    const std::string id = (local ? AdIDs::LocalNativeURL : AdIDs::NativeURL).value_or("");
    NativeDialog dialog(AdIDs::NativeTitle.value_or(""), AdIDs::NativeBodyText.value_or("") + " " + name);
    // The address opens in the browser or the store: only a package id goes into it.
    if (QuorvaneAds::isPlausiblePackageId(id))
      dialog.SetUrlString(build_settings::kStoreWebAppPrefix + id);
    else
      eng::Log::Warning("New-game dialog: \"" + id + "\" is not a package id; OK opens nothing");
    dialog.init();
  });
}

void PopupView::HomeAd() {
  FullScreenAd();
  eng::Log::Info(" homead true");
  // Freezes scaled time behind the picture; it stays at 0 until another step, such as
  // OnCrossClick, sets it back to 1.
  eng::Time::setTimeScale(0);
}

void PopupView::FullScreenAd() {
  adsdk_platform::RecordAdEvent("ADShow fullscreen");
  eng::SceneManager::LoadSceneAsync(FullInster_ImageController::kSceneBuildIndex, eng::LoadSceneMode::Additive);
}

void PopupView::OnDialogPopupComplete(int state) {
  // Any state other than OK or Cancel is ignored: panels, time scale and the pending step stay as
  // they are.
  if (state != dialogs::OK && state != dialogs::Cancel) return;
  eng::Log::Info(state == dialogs::OK ? "OK button pressed" : "Cancel button pressed");
  adsdk::AdsGuard([] {
    Quorvanelocal& q = Startup();
    if (eng::GameObject* p = q.NativePopup.get()) p->SetActive(false);
    if (eng::GameObject* h = q.panelhomead.get()) h->SetActive(false);
  });
  eng::Time::setTimeScale(1);
  // OK and Cancel lead to the same follow-up one second later.
  Invoke("cross", 1.f, [this] { cross(); });
}

void PopupView::cross() {
  adsdk::AdsGuard([] {
    FuLLInster_ImageSaver* saver = FuLLInster_ImageSaver::instance.get();
    if (!saver) throw std::runtime_error("FuLLInster_ImageSaver.instance is not there");
    // Both conditions are needed: with the flag on but no first picture available, control falls
    // through to the startup ad branch below.
    if (QuorvaneAds::AD_FullScreenHomeFlag && saver->is_firstAvailable()) {
      eng::Time::setTimeScale(1);
      Quorvanelocal::admanagercreated = false;
      // Both statics are set before the scene load is requested, so they already hold when the
      // additive scene comes up.
      FullInster_ImageController::isLoadingScene = true;
      PopupView* self = PopupView_ins.get();
      if (!self) throw std::runtime_error("PopupView.PopupView_ins is not there");
      self->FullScreenAd();
      eng::Time::setTimeScale(0);
      return;
    }
    eng::Time::setTimeScale(1);
    // With StartApp enabled the controller shows it; when disabled, the flag text becomes "no" and
    // the controller's other ad call runs instead.
    if (!QuorvaneAds::AD_DisableStartApp) {
      Startup().ShowStartApp();
    } else {
      Quorvanelocal::ShowstartAppFlag = "no";
      Startup().laodfbantivead();
    }
  });
}

void PopupView::crossShow() { Invoke("cross", 2.f, [this] { cross(); }); }

void PopupView::OnImageClick() { houseads::OpenStorePage(AdIDs::NativeURL.value_or(""), "New-game picture"); }

void PopupView::OnCrossClick() {
  Quorvanelocal::fourthcheck = true;
  eng::Time::setTimeScale(1);
}
