// Loaded GIFs and their collection.
#include "houseads/MyGifManager.h"

MyGifManager::MyGifManager(std::string name, int id, std::vector<media::GifFrame> frames, int loopcount, int width,
                           int height)
    : Name(std::move(name)), ID(id), MyGif(std::move(frames)), LoopCount(loopcount), Width(width), Height(height) {
  // A complete cache is never touched; checked here so that an entry made
  // from cached frames starts no writer.
  if (gifcache::IsCached(Name) && gifcache::FileExists(gifcache::TextPath(Name))) return;
  cacheWrite_ = gifcache::CacheWrite::Start(Name, ID, MyGif, LoopCount, Width, Height);
}

size_t MyGifManager::frameBytes() const {
  size_t n = 0;
  for (const auto& f : MyGif)
    if (f.texture) n += f.texture->pixels().capacity();
  return n;
}

const std::string& MyGifs::Key() const {
  static const std::string k = gifcache::kKey;
  return k;
}

const std::string& MyGifs::TextureExtention() const {
  static const std::string e = gifcache::kTextureExtention;
  return e;
}

MyGifManager& MyGifs::AddGif(std::string name, int id, std::vector<media::GifFrame> frames, int loopcount, int width,
                             int height) {
  allGifs.push_back(std::make_shared<MyGifManager>(std::move(name), id, std::move(frames), loopcount, width, height));
  return *allGifs.back();
}
