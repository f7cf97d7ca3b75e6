// Briefing text: shows the statement of the mission that is about to be played.
#pragma once
#include "platform/engine/component.h"

class MissionStatment : public eng::Component {
 public:
  void Start() override;
};
