#include "app/wiring.h"

#include <memory>

#include "controls/MenuPanels.h"
#include "menu/MainMenuPanels.h"
#include "platform/ads/simulation.h"
#include "platform/ui/canvas.h"

namespace app {

void WireLayers() {
  MenuPanels::Install(std::make_unique<MainMenuPanels>());
  // Every screen keeps the bottom banner's strip clear, at the height the ad
  // layer gives it for the screen's size.
  ui::Canvas::SetBottomStrip([] { return ads::Simulation::BannerStripHeight(); });
}

}  // namespace app
