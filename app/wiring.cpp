#include "app/wiring.h"

#include <memory>

#include "controls/MenuPanels.h"
#include "houseads/AdComponentsLink.h"
#include "houseads/NativeAdTest.h"
#include "menu/MainMenuPanels.h"
#include "platform/ads/simulation.h"
#include "platform/ui/canvas.h"

namespace app {

void WireLayers() {
  MenuPanels::Install(std::make_unique<MainMenuPanels>());
  // The startup screen, the manager and the AdMob adapter reach the house
  // ads, the native ads and the dialogs through these.
  houseads::InstallAdComponents();
  houseads::InstallNativeAdTest();
  // Every screen keeps the bottom banner's strip clear, at the height the ad
  // layer gives it for the screen's size.
  ui::Canvas::SetBottomStrip([] { return ads::Simulation::BannerStripHeight(); });
}

}  // namespace app
