#include "app/wiring.h"

#include <memory>

#include "controls/MenuPanels.h"
#include "menu/MainMenuPanels.h"

namespace app {

void WireLayers() { MenuPanels::Install(std::make_unique<MainMenuPanels>()); }

}  // namespace app
