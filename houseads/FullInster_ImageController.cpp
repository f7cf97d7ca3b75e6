// Showing, closing and tapping the house full-screen picture.
#include "houseads/FullInster_ImageController.h"

#include <random>
#include <stdexcept>

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/GifCache.h"
#include "houseads/HouseAdFiles.h"
#include "houseads/NativeAdPresenter.h"
#include "mediation/AdCallingHelper.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/media/texture.h"
#include "platform/net/webrequest.h"
#include "platform/ui/graphic.h"

namespace {

AdsMainManagerController& Manager() {
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  if (!m) throw std::runtime_error("AdsMainManagerController.instance is not there");
  return *m;
}

}  // namespace

void FullInster_ImageController::Awake() {
  adsdk::AdsGuard([&] {
    temp_addpackage.clear();
    bigBannerWasShowing_ = AdsManagerMainMenu::IsBigBannerShowing;
    if (AdsManagerMainMenu::IsBigBannerShowing) {
      AdsManagerMainMenu* admob = AdsManagerMainMenu::instance.get();
      if (!admob) throw std::runtime_error("AdsManagerMainMenu.instance is not there");
      admob->hide_Big_banner();
    }
    Manager().hide_Banner();
  });
  load_fullinters();
}

void FullInster_ImageController::load_fullinters() {
  adsdk::AdsGuard([&] {
    float scale = 1.f;
    if (isLoadingScene) {
      scale = 0.8f;
      isLoadingScene = false;
    }
    transform()->setLocalScale({scale, scale, scale});
    FuLLInster_ImageSaver* saver = FuLLInster_ImageSaver::instance.get();
    if (!saver) throw std::runtime_error("FuLLInster_ImageSaver.instance is not there");
    if (!saver->is_firstAvailable()) return;
    const auto& list = QuorvaneAds::arlistfullinster;
    if (list.empty()) return;
    size_t pick = 0;
    if (saver->is_iterationdone()) pick = std::uniform_int_distribution<size_t>(0, list.size() - 1)(QuorvaneAds::random());
    url = list[pick];
    temp_addpackage = QuorvaneAds::GetProductName(url).value_or("");
    StartCoroutine(Get_FullScreenInstertitial(), "Get_FullScreenInstertitial");
  });
}

eng::Routine FullInster_ImageController::Get_FullScreenInstertitial() {
  auto texture = std::make_shared<media::Texture2D>(512, 512);
  texture->name = temp_addpackage + fullinster_key;
  auto ok = std::make_shared<bool>(false);
  const bool named = QuorvaneAds::isPlausiblePackageId(temp_addpackage);
  const std::string path = named ? FuLLInster_ImageSaver::CachePath(temp_addpackage) : std::string();
  std::vector<uint8_t> bytes;
  if (named && gifcache::FileExists(path) && media::ReadFileBytes(path, bytes)) {
    HomeadIsShowing = true;
    co_await houseads::DecodeInto(std::move(bytes), texture, ok, path);
  } else {
    auto www = eng::WebRequest::Get(url);
    while (!www->isDone()) co_await eng::NextFrame{};
    if (www->isNetworkError() || www->isHttpError()) {
      eng::Log::Info("this run");
      gameObject()->SetActive(false);
      // Nothing can be shown: the ad closes itself, so that the game's time
      // runs again and the scene does not stay loaded and empty.
      on_CloseButton();
      co_return;
    }
    HomeadIsShowing = true;
    bytes = www->bytes();
    if (named) houseads::CachePicture(path, bytes, url);
    co_await houseads::DecodeInto(std::move(bytes), texture, ok, url);
  }
  if (!*ok) {
    on_CloseButton();
    co_return;
  }
  if (auto* image = GetComponent<ui::Image>()) {
    image->setEnabled(true);
    tempaddsprite = houseads::SpriteOf(texture);
    image->sprite = tempaddsprite;
  }
}

void FullInster_ImageController::ContinueStartupAds() {
  // Outside the startup screen the sequence is over (both steps have run);
  // an absent startup controller must not keep the picture on screen.
  adsdk::AdsGuard([] {
    if (QuorvaneAds::AD_DisableStartApp || Quorvanelocal::StartAppCalled) {
      if (!Quorvanelocal::fbNativeCalled) {
        Quorvanelocal::fbNativeCalled = true;
        Quorvanelocal* q = Quorvanelocal::Quorvanelocal_ins.get();
        if (!q) throw std::runtime_error("Quorvanelocal.Quorvanelocal_ins is not there");
        q->laodfbantivead();
      }
    } else {
      Quorvanelocal::StartAppCalled = true;
      Quorvanelocal* q = Quorvanelocal::Quorvanelocal_ins.get();
      if (!q) throw std::runtime_error("Quorvanelocal.Quorvanelocal_ins is not there");
      q->ShowStartFun();
    }
  });
}

void FullInster_ImageController::ResumeNative() {
  houseads::NativeAdPresenter& native = houseads::NativeAdPresenter::Current();
  if (native.nativeShowing() && AdCallingHelper::PanelActivate) native.showfbNative();
}

void FullInster_ImageController::RestoreBigBanner() {
  adsdk::AdsGuard([&] {
    if (!bigBannerWasShowing_ || !AdCallingHelper::PanelActivate) return;
    AdsManagerMainMenu* admob = AdsManagerMainMenu::instance.get();
    if (!admob) throw std::runtime_error("AdsManagerMainMenu.instance is not there");
    admob->show_Big_banner();
  });
}

void FullInster_ImageController::on_CloseButton() {
  eng::Time::setTimeScale(1);
  HomeadIsShowing = false;
  ContinueStartupAds();
  ResumeNative();
  Quorvanelocal::ShowstartAppFlag = "yes";
  adsdk::AdsGuard([] { Manager().raise_fullinster_crossbtn_Event(); });
  RestoreBigBanner();
  eng::SceneManager::UnloadSceneAsync(kSceneBuildIndex);
}

void FullInster_ImageController::on_ClickAdButton() {
  ContinueStartupAds();
  Quorvanelocal::ShowstartAppFlag = "yes";
  HomeadIsShowing = false;
  ResumeNative();
  eng::Time::setTimeScale(1);
  houseads::OpenStorePage(temp_addpackage, "House picture");
  RestoreBigBanner();
  eng::SceneManager::UnloadSceneAsync(kSceneBuildIndex);
}
