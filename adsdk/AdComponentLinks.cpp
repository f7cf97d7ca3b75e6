/*
 * Runs the shared callback slots behind a null test, so an unfilled slot raises a
 * std::runtime_error carrying the caller's label instead of std::bad_function_call, and empties
 * the slots again on reset.
 */
#include "adsdk/AdComponentLinks.h"

#include <stdexcept>
#include <string>

void AdComponentLinks::Call(const std::function<void()>& fn, const char* what) {
  if (!fn) throw std::runtime_error(std::string(what) + " is null");
  fn();
}

bool AdComponentLinks::Read(const std::function<bool()>& fn, const char* what) {
  if (!fn) throw std::runtime_error(std::string(what) + " is null");
  return fn();
}

// The slots that take a bool fit neither Call nor Read.
void AdComponentLinks::ResetState() {
  Load_Splash_Ad = nullptr;
  hide_Banner = nullptr;
  Load_Banner_Ad = nullptr;
  request_interestitial = nullptr;
  LoadInterstitial = nullptr;
  is_firstAvailable = nullptr;
  set_isLoadingScene = nullptr;
  set_native_Start = nullptr;
  NativeLoaded = nullptr;
  native_ins_disable = nullptr;
  OnDialogPopUp = nullptr;
  HomeAd = nullptr;
  FullScreenAd = nullptr;
}
