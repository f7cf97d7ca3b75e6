// Reads and writes of the house-ad and native-ad state, through whichever
// link the house-ad library has filled.
#include "mediation/HouseAdLinks.h"

#include "adsdk/AdComponentLinks.h"

namespace mediation {

bool HouseAdLinks::GifsAvailable() { return gifsAvailable && gifsAvailable(); }

bool HouseAdLinks::FullScreenFirstAvailable() {
  if (fullScreenFirstAvailable) return fullScreenFirstAvailable();
  return AdComponentLinks::is_firstAvailable && AdComponentLinks::is_firstAvailable();
}

void HouseAdLinks::SetNativeStart(bool v) {
  native_Start = v;
  if (set_native_Start)
    set_native_Start(v);
  else if (AdComponentLinks::set_native_Start)
    AdComponentLinks::set_native_Start(v);
}

void HouseAdLinks::SetIsLoadingScene(bool v) {
  isLoadingScene = v;
  if (set_isLoadingScene)
    set_isLoadingScene(v);
  else if (AdComponentLinks::set_isLoadingScene)
    AdComponentLinks::set_isLoadingScene(v);
}

}  // namespace mediation
