// Hands an interstitial request from the screens to the scene's helper.
#pragma once
#include "mediation/AdType.h"

class AdCalling {
 public:
  static void showAd(AdType order);
};
