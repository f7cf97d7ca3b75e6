// Prepares Firebase when created: starts the dependency check and reports
// its outcome on the device log.
#pragma once
#include "platform/engine/component.h"

class FirebaseInitial : public eng::Component {
 public:
  void Awake() override;
};
