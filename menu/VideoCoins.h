// The game's wallet for rewarded videos: a completed view's coins go to
// "Currency" and are saved at once.
#pragma once
#include "mediation/VideoReward.h"

namespace menu {

class VideoCoins : public mediation::VideoReward {
 public:
  void Pay(int amount) override;
};

}  // namespace menu
