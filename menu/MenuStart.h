// Starts the menu music (and applies the stored volumes to the player), and
// sets the driving controls from the stored scheme: the menu's chooser only
// comes to life when the settings panel is first opened.
#pragma once
#include "platform/engine/component.h"

class MenuStart : public eng::Component {
 public:
  void Start() override;
};
