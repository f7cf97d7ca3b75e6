// The settings screen's view of the main menu: its handler's loading overlay,
// panel switch and delayed calls (MainMenuHandler of the loaded menu scene).
#pragma once
#include "controls/MenuPanels.h"

class MainMenuPanels : public MenuPanels {
 public:
  bool ShowOverlay() override;
  void Open(eng::GameObject* panel) override;
  void After(const std::string& name, float seconds, std::function<void()> fn) override;
};
