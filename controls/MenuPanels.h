// What the settings screen asks of the menu around it: the graphics buttons
// cover the open panel with the menu's short "applying graphics" overlay and
// bring the settings back a second later. The menu library provides the real
// one (MainMenuPanels) and app/ installs it; until then, and wherever no menu
// is up, the null one answers that there is no menu.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {
class GameObject;
}

class MenuPanels {
 public:
  virtual ~MenuPanels() = default;
  // Shows the menu's overlay in place of the open panel; false when there is
  // no menu to show it in.
  virtual bool ShowOverlay() = 0;
  // Makes `panel` the menu's open panel.
  virtual void Open(eng::GameObject* panel) = 0;
  // Runs `fn` `seconds` of game time later, on an object that stays active
  // while the overlay hides the settings.
  virtual void After(const std::string& name, float seconds, std::function<void()> fn) = 0;

  // The installed panels, or the null ones.
  static MenuPanels& Current();
  // Installs `panels` (null puts the null ones back).
  static void Install(std::unique_ptr<MenuPanels> panels);
  static void ResetState() { Install(nullptr); }
};

class NullMenuPanels : public MenuPanels {
 public:
  bool ShowOverlay() override { return false; }
  void Open(eng::GameObject*) override {}
  void After(const std::string&, float, std::function<void()>) override {}
};
