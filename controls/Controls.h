// The control-scheme chooser: steering wheel (1), arrow buttons (2) or tilt
// (3). Stores the choice and sets the car-controller package's mobile
// controller setting. The main menu's chooser is always there; the one in a
// level removes itself once the player has picked a scheme in a level.
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class Controls : public eng::Component {
 public:
  bool IsMainMenu = false;
  eng::Ref<ui::Image> WheelSelect;
  eng::Ref<ui::Image> ArrowsSelect;
  eng::Ref<ui::Image> TiltSelect;

  void SelectControls(int index);
  void Awake() override;

  // The package setting for a scheme index (1 -> 2, 2 -> 0, 3 -> 1); -1 for
  // any other index.
  static int MobileControllerFor(int index);
  // Sets the package setting from the stored scheme, for scenes whose chooser
  // is not created yet (it sits on a closed panel) or was removed.
  static void ApplyStoredScheme();

 private:
  void Apply(int index);
};
