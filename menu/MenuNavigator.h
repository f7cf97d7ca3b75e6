// Keeps the garage up when no panel is open, and gives the back key (Escape,
// the phone's back button) its meaning: step out of the privacy overlay,
// else take a panel's own way back, else ask to quit.
#pragma once
#include "menu/MainMenuHandler.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class MenuNavigator : public eng::Component {
 public:
  eng::Ref<MainMenuHandler> handler;
  eng::Ref<eng::GameObject> garage, exitPanel;
  // The privacy overlay lies over the menu's panels: the back key steps out
  // of it first, as its own BACK and CLOSE buttons do.
  eng::Ref<eng::GameObject> privacyRoot;

  // Presses the button at `path` under `root` when it is shown and
  // interactable; whether it did.
  static bool PressButton(eng::GameObject* root, const char* path);
  // Whether a panel of the handler or one of its loading screens is open.
  bool AnyOpen() const;
  void Awake() override;
  void LateUpdate() override;

 private:
  bool BackFromPrivacy();
  bool BackFromPanels();
};
