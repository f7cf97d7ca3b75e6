// Picture files of the house ads.
#include "houseads/HouseAdFiles.h"

#include "adsdk/QuorvaneAds.h"
#include "build_settings.h"
#include "houseads/GifCache.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/media/codec.h"
#include "platform/media/texture.h"

namespace houseads {

bool CachePicture(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& from) {
  if (media::SniffFormat(bytes.data(), bytes.size()) == media::ImageFormat::Unknown) {
    eng::Log::Warning("House-ad picture " + from + " is not a PNG or JPEG picture; not cached");
    return false;
  }
  if (!gifcache::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    eng::Log::Warning("House-ad picture " + path + " could not be written to the data folder");
    return false;
  }
  return true;
}

bool OpenStorePage(const std::string& package, const std::string& what) {
  if (!QuorvaneAds::isPlausiblePackageId(package)) {
    eng::Log::Warning(what + ": \"" + package + "\" is not a package id; no store page opened");
    return false;
  }
  eng::Application::OpenURL(build_settings::kStoreAppPrefix + package);
  return true;
}

std::shared_ptr<media::Sprite> SpriteOf(std::shared_ptr<media::Texture2D> texture) {
  auto s = media::Sprite::Create(texture, {}, {0.5f, 0.5f}, 128.f);
  if (texture) s->name = texture->name;
  return s;
}

eng::Routine DecodeInto(std::vector<uint8_t> bytes, std::shared_ptr<media::Texture2D> texture, std::shared_ptr<bool> ok,
                        std::string what) {
  auto op = media::AsyncDecode::Start(std::move(bytes));
  while (!op->isDone()) co_await eng::NextFrame{};
  if (!op->ok()) {
    eng::Log::Warning("House-ad picture " + what + " does not decode: " + op->error());
    if (ok) *ok = false;
    co_return;
  }
  texture->SetPixels(op->image().width, op->image().height, op->image().rgba);
  if (ok) *ok = true;
}

}  // namespace houseads
