/*
 * Casts a short ray down from the vehicle each frame and finishes the objective once it has hit a
 * target long enough. Update starts the Hold coroutine on the first hit and stops it on a miss, so
 * the next hit fills from zero. ParkedCheck ends the probing and lets the objective progress once,
 * whether through Hold or Parked.
 */
#include "game/Parker.h"

#include "game/ObjectivesHandler.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"

void Parker::Start() {
  if (!FillBar)
    if (eng::GameObject* go = eng::GameObject::FindIncludingInactive(kFillBarName))
      FillBar.reset(go->GetComponent<ui::Image>());
}

void Parker::SetFill(float v) {
  if (FillBar) FillBar->setFillAmount(v);
}

void Parker::Update() {
  if (ParkedCheck) return;
  eng::RaycastHit hit;
  // Parking targets are trigger zones, so the probe has to see triggers.
  bool over = eng::Physics::Raycast(transform()->position(), -transform()->up(), RayLenth, TargetLayer, hit,
                                    eng::QueryTriggerInteraction::Collide);
  if (!over) {
    ParkingCheck = false;
    SetFill(0);
    if (hold_.running()) StopCoroutine(hold_);
    return;
  }
  if (!ParkingCheck) {
    ParkingCheck = true;
    hold_ = StartCoroutine(Hold(), "ParkingHold");
  }
}

eng::Routine Parker::Hold() {
  StartTime = eng::Time::time();
  TimeToFill = 2.0f;
  TimeToFillCount = 0;
  while (TimeToFillCount < TimeToFill) {
    SetFill(TimeToFillCount / TimeToFill);
    // Adds up frame time: after 0.5 s of the 2 s the bar stands at 0.25.
    TimeToFillCount += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  SetFill(1);
  // Set before Progressed, so a call to Parked from there returns at once.
  ParkedCheck = true;
  if (ObjectivesHandler* h = ObjectivesHandler::Instance()) h->Progressed();
}

void Parker::Parked() {
  if (ParkedCheck) return;
  ParkedCheck = true;
  if (hold_.running()) StopCoroutine(hold_);
  if (ObjectivesHandler* h = ObjectivesHandler::Instance()) h->Progressed();
}
