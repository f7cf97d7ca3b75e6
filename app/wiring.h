// The implementations app/ installs behind the interfaces through which a
// lower library calls up into a higher one (for instance the settings screen
// of controls/ opening panels of the menu/ library's main menu).
#pragma once

namespace app {

// Installs them all; main() calls it once at start-up.
void WireLayers();

}  // namespace app
