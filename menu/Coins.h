// The coin balance every reward pays into ("Currency"), and the save that
// makes a claim survive the process being killed right after it.
#pragma once

namespace menu {

// Adds `amount` (0 or more) to "Currency"; the sum stops at the largest
// balance the key can hold.
void AddCoins(int amount);

// Makes every stored setting durable now; called after each claim.
void SaveClaim();

}  // namespace menu
