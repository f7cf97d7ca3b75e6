// Lets an object authored under a parent move on its own: it leaves the
// parent when created, keeping its world placement.
#pragma once
#include "platform/engine/component.h"

class RemoveParentOnStart : public eng::Component {
 public:
  void Awake() override { transform()->SetParent(nullptr, true); }
};
