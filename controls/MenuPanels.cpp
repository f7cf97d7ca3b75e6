/*
 * Owns the one installed menu; installing another destroys the previous one, so references from
 * Current() must not be kept.
 */
#include "controls/MenuPanels.h"

namespace {
std::unique_ptr<MenuPanels>& Installed() {
  static std::unique_ptr<MenuPanels> p;
  return p;
}
}  // namespace

MenuPanels& MenuPanels::Current() {
  static NullMenuPanels none;
  return Installed() ? *Installed() : none;
}

void MenuPanels::Install(std::unique_ptr<MenuPanels> panels) { Installed() = std::move(panels); }
