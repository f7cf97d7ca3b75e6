// Fills and clears the entries through which the splash and privacy screens
// (adsdk) reach the manager and the adapters of this library.
#pragma once

class AdsMainManagerController;
class AdsManagerMainMenu;
class AdsFBInterstitialController;

namespace mediation {

// Null clears the entries of that component.
void LinkManager(AdsMainManagerController* m);
void LinkAdmob(AdsManagerMainMenu* a);
void LinkFbInterstitial(AdsFBInterstitialController* f);

}  // namespace mediation
