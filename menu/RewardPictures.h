// Pictures of the reward screens, drawn once per run: a coin, a gift box,
// a faded stand-in for days already taken, and the sunburst behind a gift.
#pragma once
#include <memory>

#include "platform/media/texture.h"

namespace menu::pictures {

std::shared_ptr<media::Sprite> Coin();
std::shared_ptr<media::Sprite> GiftBox();
std::shared_ptr<media::Sprite> Faded(bool coin);
std::shared_ptr<media::Sprite> Sunburst();
std::shared_ptr<media::Sprite> Star();

}  // namespace menu::pictures
