// The autopilot's hand in the main menu: presses a list of buttons by object
// path, one after the other, through the same scripted-input path as tests
// (and so through the buttons' own handlers).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

class MenuAutopilot : public eng::Component {
 public:
  std::vector<std::string> presses;  // object paths, in order
  float firstDelay = 1.f;            // real seconds before the first press
  float interval = 0.6f;             // real seconds between presses

  // The level the autopilot plays: `requested` when it is open, else the
  // highest open one (levels 0..count-1).
  static int ChooseLevel(int requested, int unlockedLevels, int count);

  void Start() override;

 private:
  eng::Routine Run();
};
