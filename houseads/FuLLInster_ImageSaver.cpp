// The house-picture prefetch chain.
#include "houseads/FuLLInster_ImageSaver.h"

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "houseads/GifCache.h"
#include "houseads/HouseAdFiles.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/webrequest.h"

void FuLLInster_ImageSaver::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void FuLLInster_ImageSaver::Start() {
  firstAvailable_ = false;
  iterationDone_ = false;
  load_fullinsterimage();
}

void FuLLInster_ImageSaver::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool FuLLInster_ImageSaver::firstPending() const {
  return eng::Application::isAndroid() && QuorvaneAds::isBackFilledEnabled && !QuorvaneAds::arlistfullinster.empty() &&
         !firstAvailable_ && iterateicon == 0 && !stopped_;
}

std::string FuLLInster_ImageSaver::CachePath(const std::string& package) {
  return eng::Application::persistentDataPath() + "/" + package + "%fullinster.png";
}

void FuLLInster_ImageSaver::load_fullinsterimage() {
  adsdk::AdsGuard([&] {
    if (!eng::Application::isAndroid() || !QuorvaneAds::isBackFilledEnabled || QuorvaneAds::arlistfullinster.empty())
      return;
    if (iterateicon < int(QuorvaneAds::arlistfullinster.size())) {
      url = QuorvaneAds::arlistfullinster[size_t(iterateicon)];
      AdText name = QuorvaneAds::GetProductName(url);
      tempaddpackage = name.value_or("");
      StartCoroutine(Temp_atbackend_GetAddPackage(), "Temp_atbackend_GetAddPackage");
    } else {
      iterationDone_ = true;
    }
  });
}

eng::Routine FuLLInster_ImageSaver::Temp_atbackend_GetAddPackage() {
  const std::string package = tempaddpackage;
  const std::string address = url;
  // The product name names a file in the data folder: only a package id may.
  if (!QuorvaneAds::isPlausiblePackageId(package)) {
    eng::Log::Warning("House picture " + address + " skipped: \"" + package + "\" is not a package id");
  } else if (!gifcache::FileExists(CachePath(package))) {
    auto www = eng::WebRequest::Get(address);
    while (!www->isDone()) co_await eng::NextFrame{};
    if (www->isNetworkError() || www->isHttpError()) {
      eng::Log::Info("Internet not connected-- couldnot find icon");
      stopped_ = true;
      co_return;
    }
    if (!houseads::CachePicture(CachePath(package), www->bytes(), address)) {
      // Not kept: the next picture of the list is fetched all the same.
      ++iterateicon;
      load_fullinsterimage();
      co_return;
    }
  }
  if (iterateicon == 0 && gifcache::FileExists(CachePath(package))) firstAvailable_ = true;
  ++iterateicon;
  load_fullinsterimage();
}
