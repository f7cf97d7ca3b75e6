// Rewarded-video coins.
#include "menu/VideoCoins.h"

#include "menu/Coins.h"

namespace menu {

void VideoCoins::Pay(int amount) {
  AddCoins(amount);
  SaveClaim();
}

}  // namespace menu
