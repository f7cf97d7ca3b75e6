// The native-ad presenters as the screens place them: a card a player
// recognises as an ad (icon, title, social context, media, body, call to
// action, "Sponsored" and the AdChoices mark, the house GIF as fallback) in
// the free band beside the screen's own content.
#pragma once
#include <string>
#include <vector>

#include "houseads/NativeAdSlot.h"
#include "houseads/NativeAdTest.h"
#include "platform/engine/math.h"

namespace eng {
class GameObject;
}

namespace app {

struct NativeAdPlacement {
  NativeAdtype type = NativeAdtype::Simple;
  Adplacementtype place = Adplacementtype::SplashLeft;
  std::string tag;  // "Splash", "Loading", "Panal"
  std::vector<eng::GameObject*> avoid;
  eng::GameObject* floor = nullptr;
  houseads::NativeAdSlot::Side landscape = houseads::NativeAdSlot::Side::Left;
  houseads::NativeAdSlot::Side portrait = houseads::NativeAdSlot::Side::Below;
  eng::Vec2 landscapeMax{320, 460};
  eng::Vec2 portraitMax{620, 360};
};

// A presenter named `name` under `parent` (a full-screen element of a
// canvas), inactive parts and an inactive "GifSplash" child.
NativeAdTest* AddNativeAd(eng::GameObject* parent, const std::string& name, const NativeAdPlacement& p);

// A screen's pair either side of its content (above and below it on a tall
// screen): `right` (usually the house GIF) on the right, then an ad of
// `leftType` on the left, which thus comes up last and is the presenter the
// ad layer acts on. Returns the right one's object.
eng::GameObject* AddNativeAdPair(eng::GameObject* holder, NativeAdPlacement right, NativeAdtype leftType,
                                 Adplacementtype leftPlace);

// One presenter on each of the level's pause, success and fail panels.
void AddLevelNativeAds(eng::GameObject* pause, eng::GameObject* success, eng::GameObject* fail);

}  // namespace app
