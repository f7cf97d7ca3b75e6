// What the mediation layer needs to know of the house-ad and native-ad
// components, which fill these entries when they come up. While nobody has,
// the rotation sees no decoded GIFs and no house picture, the static flags
// are kept here, and the native-ad presenter reads as absent.
#pragma once
#include <functional>

#include "platform/engine/routine.h"

namespace mediation {

struct HouseAdLinks {
  // At least one GIF house ad is decoded.
  static inline std::function<bool()> gifsAvailable;
  // The house full-screen picture is saved and ready to show.
  static inline std::function<bool()> fullScreenFirstAvailable;
  // Whether native ads have been started; whether the house picture is shown over a scene load.
  static inline std::function<void(bool)> set_native_Start;
  static inline std::function<void(bool)> set_isLoadingScene;

  // The native-ad presenter of the current screen.
  struct NativePresenter {
    std::function<void(bool)> set_admobFail;
    std::function<bool()> fbFail;
    std::function<void()> showGif;
    std::function<eng::Routine()> ReadyToNative;
  };
  // Empty while no presenter is up.
  static inline NativePresenter native_ins;

  // Values of the static flags while nobody has filled the setters.
  static inline bool native_Start = false;
  static inline bool isLoadingScene = false;

  // The entries above; the startup screen's links (AdComponentLinks) serve
  // for the picture and the two flags when these are not filled.
  static bool GifsAvailable();
  static bool FullScreenFirstAvailable();
  static void SetNativeStart(bool v);
  static void SetIsLoadingScene(bool v);
  static void ResetState() {
    gifsAvailable = nullptr;
    fullScreenFirstAvailable = nullptr;
    set_native_Start = nullptr;
    set_isLoadingScene = nullptr;
    native_ins = {};
    native_Start = false;
    isLoadingScene = false;
  }
};

}  // namespace mediation
