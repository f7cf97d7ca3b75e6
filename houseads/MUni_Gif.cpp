// The GIF house-ad display and its buttons.
#include "houseads/MUni_Gif.h"

#include <stdexcept>

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "houseads/MyGifHandler.h"
#include "mediation/AdsMainManagerController.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

// With house ads on and GIFs configured, an empty result from GetRandomGif is no failure: the
// handler has noted this display as waiting, so its loader can hand it a GIF later, and the object
// stays shown.
void MUni_Gif::OnEnable() {
  adsdk::AdsGuard([&] {
    if (QuorvaneAds::isBackFilledEnabled && !QuorvaneAds::arlistgif.empty()) {
      MyGifHandler* handler = MyGifHandler::instance.get();
      if (!handler) throw std::runtime_error("MyGifHandler.instance is not there");
      if (auto entry = handler->GetRandomGif(display.get())) {
        if (GifDisplay* d = display.get()) d->DisplayMyGif(entry);
      }
      // Returns whether or not a GIF was ready; the fallback below is only for house ads being off
      // or an empty list, and there this object gives way to switchAdicon.
      return;
    }
    if (eng::GameObject* s = switchAdicon.get()) s->SetActive(true);
    gameObject()->SetActive(false);
  });
}

void MUni_Gif::OnGifaddicon() {
  if (GifDisplay* d = display.get()) d->OnClick();
}

void MUni_Gif::OnSceneExitbtn() {
  adsdk::AdsGuard([] {
    AdsMainManagerController* m = AdsMainManagerController::instance.get();
    if (!m) throw std::runtime_error("AdsMainManagerController.instance is not there");
    m->raise_fullinster_crossbtn_Event();
  });
  // The ad goes away even when nobody listens for its closing.
  eng::SceneManager::UnloadSceneAsync(kSceneBuildIndex);
}
