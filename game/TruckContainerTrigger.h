// Zones of a truck's container: the outer one opens the door as the player's
// vehicle reaches it, the inner one closes it once the vehicle is inside.
#pragma once
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class TruckContainerTrigger : public eng::Component {
 public:
  eng::Ref<eng::Animator> TruckDoorAnimator;
  void OnTriggerEnter(eng::Collider& other) override;
};
