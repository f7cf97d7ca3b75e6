// The house full-screen picture (scene build index 3, loaded additively over
// the current scene): one picture of a promoted game with a close button; a
// tap opens the game's store page. Closing or tapping continues the startup
// ad sequence, restores the banners and unloads the scene.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/component.h"

namespace media {
class Sprite;
}

class FullInster_ImageController : public eng::Component {
 public:
  static constexpr int kSceneBuildIndex = 3;

  // The next showing is over the startup or loading screen (scale 0.8);
  // cleared by the showing that uses it.
  static inline bool isLoadingScene = false;
  // A house picture is on show.
  static inline bool HomeadIsShowing = false;

  std::string temp_addpackage;
  std::string url;
  const std::string fullinster_key = "%fullinster";
  std::shared_ptr<media::Sprite> tempaddsprite;

  void Awake() override;

  void load_fullinters();
  void on_CloseButton();
  void on_ClickAdButton();

 private:
  eng::Routine Get_FullScreenInstertitial();
  // Step 3 of closing: the startup ad sequence goes on.
  void ContinueStartupAds();
  // Step 4: a native showing held back while the picture was up.
  void ResumeNative();
  // Step 7: the big banner comes back over an in-level panel.
  void RestoreBigBanner();
  bool bigBannerWasShowing_ = false;
};
