// The house-ad screens as a player meets them: the GIF house ad (scene 2),
// the house picture (scene 3) and the native dialog. Their button paths (the
// scene builders lay them out under these names), whether one is up, and
// the autopilot's hand that closes them in --autoplay runs.
#pragma once
#include "platform/engine/component.h"

namespace houseads {

namespace paths {
inline constexpr const char* kGifCanvas = "GifAdCanvas";
inline constexpr const char* kGif = "GifAdCanvas/Card/GifFrame/Gif";
inline constexpr const char* kGifInstall = "GifAdCanvas/Card/InstallButton";
inline constexpr const char* kGifClose = "GifAdCanvas/Card/CloseButton";
inline constexpr const char* kFullCanvas = "FullAdCanvas";
inline constexpr const char* kFullPicture = "FullAdCanvas/Picture";
inline constexpr const char* kFullClose = "FullAdCanvas/Picture/CloseButton";
// The splash's long-lived object with the GIF handler and the prefetcher.
inline constexpr const char* kHolder = "HouseAds";
// Relative to the icon's parent.
inline constexpr const char* kIcon = "CrossPromoFrame/CrossPromoIcon";
inline constexpr const char* kIconClose = "CrossPromoFrame/CrossPromoIcon/CloseButton";
}  // namespace paths

// A house ad or a native dialog covers the screen.
bool HouseAdScreenUp();

// Closes what covers the screen the way a player would: the dialog with its
// negative button, a house ad with its close button, each after it has been
// up for `delay` real seconds. Lives on an object that survives scene loads.
class AdScreensAutopilot : public eng::Component {
 public:
  float delay = 1.5f;
  void Update() override;

 private:
  int seen_ = 0;  // what was up last frame: 0 none, 1 dialog, 2 GIF ad, 3 picture
  double since_ = 0;
};

}  // namespace houseads
