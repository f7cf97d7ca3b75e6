// One loaded house-ad GIF: its decoded frames and their delays, its size and
// the package id it advertises. Constructing one writes it to the device
// cache (GifCache), unless it is cached already.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "houseads/GifCache.h"
#include "platform/media/gif.h"

class MyGifManager {
 public:
  MyGifManager(std::string name, int id, std::vector<media::GifFrame> frames, int loopcount, int width, int height);

  std::string Name;
  int ID = 0;
  std::vector<media::GifFrame> MyGif;
  int LoopCount = 0;  // the number of frames
  int Width = 0;
  int Height = 0;
  const std::string Key = gifcache::kKey;
  const std::string TextureExtention = gifcache::kTextureExtention;

  // The cache write this entry started; null when its cache was complete.
  const std::shared_ptr<gifcache::CacheWrite>& cacheWrite() const { return cacheWrite_; }
  // Pixel memory the frames hold.
  size_t frameBytes() const;

 private:
  std::shared_ptr<gifcache::CacheWrite> cacheWrite_;
};

// The in-memory collection, in the order the GIFs finished loading. Entries
// are never removed while the app runs.
class MyGifs {
 public:
  std::vector<std::shared_ptr<MyGifManager>> allGifs;
  const std::string& Key() const;
  const std::string& TextureExtention() const;

  MyGifManager& AddGif(std::string name, int id, std::vector<media::GifFrame> frames, int loopcount, int width,
                       int height);
};
