// The operations of the mediation manager, the adapters, the house-ad, native-ad
// and dialog components that the startup and privacy screens call. Each of
// those components fills its entries when its instance comes up and clears
// them when it goes. An empty instance entry reads as a missing instance: the
// calling step fails with an ad-layer error ("Ads Not Initialized"). Entries
// standing for static fields of those classes read as their start value
// (false) while nobody has filled them.
#pragma once
#include <functional>

struct AdComponentLinks {
  // AdsMainManagerController.instance
  static inline std::function<void()> Load_Splash_Ad;
  static inline std::function<void()> hide_Banner;
  static inline std::function<void()> Load_Banner_Ad;
  // AdsManagerMainMenu.instance.request_interestitial()
  static inline std::function<void()> request_interestitial;
  // AdsFBInterstitialController.instance.LoadInterstitial()
  static inline std::function<void()> LoadInterstitial;
  // The house full-screen picture is saved and ready to show.
  static inline std::function<bool()> is_firstAvailable;
  // Whether the house full-screen picture is being shown over a scene load.
  static inline std::function<void(bool)> set_isLoadingScene;
  // Whether native ads have been started, and whether one has loaded.
  static inline std::function<void(bool)> set_native_Start;
  static inline std::function<bool()> NativeLoaded;
  // Takes the native-ad presenter of the current screen down.
  static inline std::function<void()> native_ins_disable;
  // The native two-button dialog and the house ads it opens.
  static inline std::function<void()> OnDialogPopUp;
  static inline std::function<void()> HomeAd;
  static inline std::function<void()> FullScreenAd;

  // Runs an instance entry; throws when its component is absent.
  static void Call(const std::function<void()>& fn, const char* what);
  static bool Read(const std::function<bool()>& fn, const char* what);
  // Clears every entry.
  static void ResetState();
};
