// Addresses and loads of the files that ship in the streaming-assets folder.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace media {
class Sprite;
}  // namespace media

namespace startup_assets {

// streaming-assets folder + "/" + prefix + file.
std::string StreamingPath(const std::string& prefix, const std::string& file);
// The address a web request reads the file from: the path itself on the
// phone, "file:///" + path elsewhere.
std::string StreamingAddress(const std::string& prefix, const std::string& file);
// The stored "GameId" (default "").
std::string StoredGameId();

// Fetches a picture, decodes it off the main thread and gives it to `panel`'s
// image: enabled, with a sprite of the whole texture (pivot at the centre, 128
// pixels per unit). A request error logs "filenotfound" + the error text and
// leaves the panel unchanged; bytes that are no picture leave it unchanged too.
// `done` runs at the end either way, with the sprite or null.
eng::Routine LoadPictureInto(std::string address, eng::Ref<eng::GameObject> panel,
                             std::function<void(std::shared_ptr<media::Sprite>)> done = nullptr);

}  // namespace startup_assets
