/*
 * Holds the enter handlers of both zones, which share SetDoor: it sets the animator's "Door" flag
 * only for an object tagged "Player", and does nothing without an animator.
 */
#include "game/TruckContainerTrigger.h"

#include "game/ContainerTriggerinside.h"
#include "platform/physics/collider.h"

namespace {
void SetDoor(eng::Collider& other, eng::Animator* door, bool open) {
  if (door && other.gameObject() && other.gameObject()->CompareTag("Player")) door->SetBool("Door", open);
}
}  // namespace

void TruckContainerTrigger::OnTriggerEnter(eng::Collider& other) { SetDoor(other, TruckDoorAnimator.get(), true); }

void ContainerTriggerinside::OnTriggerEnter(eng::Collider& other) { SetDoor(other, TruckDoorAnimator.get(), false); }
