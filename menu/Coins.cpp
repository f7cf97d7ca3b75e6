// Coins paid by rewards.
#include "menu/Coins.h"

#include <limits>

#include "shared/GameKeys.h"
#include "platform/prefs/prefs.h"

namespace menu {

// Compares the amount with the room left instead of summing first, so the addition cannot
// overflow; a negative stored balance counts as 0.
void AddCoins(int amount) {
  if (amount <= 0) return;
  int have = game::GameKeys::Currency();
  if (have < 0) have = 0;
  int room = std::numeric_limits<int>::max() - have;
  game::GameKeys::SetCurrency(have + (amount < room ? amount : room));
}

void SaveClaim() { eng::PlayerPrefs::Save(); }

}  // namespace menu
