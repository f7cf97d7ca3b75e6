// The house-ad scenes, loaded additively over the current scene: the GIF
// house ad (build index 2) and the house full-screen picture (build index 3);
// the splash's long-lived house-ad object; and the cross-promotion icon as
// the menu and level screens place it.
#pragma once
#include "houseads/HouseAdScreens.h"
#include "platform/engine/math.h"

namespace eng {
class GameObject;
}
class MUni_Gif;

namespace app {

// Registers "HouseGifAd" at 2 and "HouseFullScreenAd" at 3.
void RegisterHouseAdScenes();
void BuildGifAdScene();
void BuildFullScreenAdScene();

// A house GIF display: `picture` gets the raw image, its aspect fitter and
// the tap that opens the store page; `owner` (the picture itself, or a card
// around it that goes with it) the GifDisplay and MUni_Gif.
MUni_Gif* MakeGifDisplay(eng::GameObject* picture, eng::GameObject* owner);

// An object that survives scene loads, inactive until the splash brings it
// up after the configuration is read: the GIF handler and the house-picture
// prefetcher.
eng::GameObject* MakeHouseAdsHolder();

// A cross-promotion icon (icon, next icon, close button) whose left edge
// sits on the left edge of `parent`, its middle at `height` (0 bottom, 1
// top) of the parent, so the icon slides out of the screen to the left and
// keeps its place in both orientations.
eng::GameObject* AddCrossPromoIcon(eng::GameObject* parent, float height, float size = 112.f);


}  // namespace app
