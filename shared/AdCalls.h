// The game's calls into the ad layer, one function per call point. The game
// never uses a result; each call ends in the ad layer's catch-all when the
// ad components are not there.
#pragma once

namespace adcalls {

// AdType of the placement: SELECTION = 0, GP = 1, EXIT = 2.
void CallAdWarning(int adType);          // AdLoadWarning.Instance.CallAdWarning(type)
void HideBigBanner();                    // AdCallingHelper.AdCallingHelper_ins.HideBigBanner()
void RequestSmartBanner();               // AdsManagerMainMenu.instance.request_smart_banner()
void LoadBannerAd();                     // AdsMainManagerController.instance.Load_Banner_Ad()

}  // namespace adcalls
