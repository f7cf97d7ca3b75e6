// The component on each GIF house-ad display: asks the handler for a GIF when
// shown, opens the advertised game's store page on a click, and closes the
// GIF house-ad scene (build index 2) with its close button.
#pragma once
#include "houseads/GifDisplay.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class MUni_Gif : public eng::Component {
 public:
  static constexpr int kSceneBuildIndex = 2;

  eng::Ref<GifDisplay> display;
  // Shown instead when house ads are off or no GIFs are configured.
  eng::Ref<eng::GameObject> switchAdicon;

  void OnEnable() override;
  void OnGifaddicon();
  void OnSceneExitbtn();
};
