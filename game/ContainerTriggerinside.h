// Inner zone of a truck's container: closes the door behind the player's vehicle.
#pragma once
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class ContainerTriggerinside : public eng::Component {
 public:
  eng::Ref<eng::Animator> TruckDoorAnimator;
  void OnTriggerEnter(eng::Collider& other) override;
};
