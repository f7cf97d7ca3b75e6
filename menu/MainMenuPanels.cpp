/*
 * Forwards the settings screen's requests to the menu handler, which is looked up afresh on each
 * call. Without a handler nothing happens, and only ShowOverlay reports that back.
 */
#include "menu/MainMenuPanels.h"

#include "menu/MainMenuHandler.h"

bool MainMenuPanels::ShowOverlay() {
  MainMenuHandler* menu = MainMenuHandler::Instance();
  if (!menu) return false;
  menu->EnableMenu(menu->loadingScreen1.get());
  return true;
}

void MainMenuPanels::Open(eng::GameObject* panel) {
  if (MainMenuHandler* menu = MainMenuHandler::Instance()) menu->EnableMenu(panel);
}

void MainMenuPanels::After(const std::string& name, float seconds, std::function<void()> fn) {
  if (MainMenuHandler* menu = MainMenuHandler::Instance()) menu->Invoke(name, seconds, std::move(fn));
}
