/*
 * Builds addresses for files in the streaming-assets folder and loads a picture from such an
 * address into a UI panel. The load is a coroutine in two waits, first for the request and then
 * for the decoder, yielding a frame at a time so the main loop keeps running. Its failures end in
 * a log line and a null sprite rather than an exception.
 */
#include "adsdk/StartupAssets.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/media/codec.h"
#include "platform/media/texture.h"
#include "platform/net/webrequest.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"

namespace startup_assets {

std::string StreamingPath(const std::string& prefix, const std::string& file) {
  return eng::Application::streamingAssetsPath() + "/" + prefix + file;
}

std::string StreamingAddress(const std::string& prefix, const std::string& file) {
  std::string path = StreamingPath(prefix, file);
  return eng::Application::isAndroid() ? path : "file:///" + path;
}

std::string StoredGameId() { return eng::PlayerPrefs::GetString("GameId", ""); }

// Address, panel and callback are taken by value because the coroutine frame must own them across
// the waits, after the caller's temporaries are gone.
eng::Routine LoadPictureInto(std::string address, eng::Ref<eng::GameObject> panel,
                             std::function<void(std::shared_ptr<media::Sprite>)> done) {
  // The 512 x 512 texture takes the picture's size once it is loaded.
  auto texture = std::make_shared<media::Texture2D>(512, 512);
  texture->name = address;
  std::shared_ptr<media::Sprite> sprite;
  auto www = eng::WebRequest::GetLocal(address);
  while (!www->isDone()) co_await eng::NextFrame{};
  if (www->isNetworkError() || www->isHttpError()) {
    eng::Log::Info("filenotfound" + www->error());
  } else {
    auto decode = media::AsyncDecode::Start(www->bytes());
    while (!decode->isDone()) co_await eng::NextFrame{};
    if (!decode->ok()) {
      eng::Log::Warning("Picture " + address + " is not a PNG or JPEG picture: " + decode->error());
    } else {
      const media::DecodedImage& img = decode->image();
      texture->SetPixels(img.width, img.height, img.rgba);
      sprite = media::Sprite::Create(texture, {}, {0.5f, 0.5f}, 128.f);
      sprite->name = texture->name;
      // The panel is looked up only now, since it can disappear during the waits; the callback
      // still gets the sprite then.
      if (eng::GameObject* go = panel.get()) {
        if (auto* image = go->GetComponent<ui::Image>()) {
          image->setEnabled(true);
          image->sprite = sprite;
        }
      }
    }
  }
  if (done) done(sprite);
}

}  // namespace startup_assets
