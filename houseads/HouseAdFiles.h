// Files of the house ads shared by the icon, the house picture and the GIF
// cache: downloaded pictures are kept only when they are PNG or JPEG
// pictures, written atomically; and pictures are decoded off the main thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace media {
class Sprite;
class Texture2D;
}  // namespace media

namespace houseads {

// Writes a downloaded picture to `path` (temporary file, then rename) when
// its bytes are a PNG or JPEG picture; logs and writes nothing otherwise.
bool CachePicture(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& from);

// Opens the store page of a promoted game (the platform's store app) when
// `package` is a package id; logs and opens nothing otherwise. `what` names
// the house ad in the log.
bool OpenStorePage(const std::string& package, const std::string& what);

// A sprite of the whole picture, pivot at the centre, 128 pixels per unit.
std::shared_ptr<media::Sprite> SpriteOf(std::shared_ptr<media::Texture2D> texture);

// Decodes picture bytes on a worker into `texture` (resized to the picture)
// and waits for it; `ok` tells whether they were a picture.
eng::Routine DecodeInto(std::vector<uint8_t> bytes, std::shared_ptr<media::Texture2D> texture, std::shared_ptr<bool> ok,
                        std::string what);

}  // namespace houseads
