/*
 * Show restarts the countdown that Update runs down in real time, so a newer message gets its full
 * time.
 */
#include "menu/GarageNotice.h"

#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"

void GarageNotice::Show(const std::string& text) {
  if (label) label->text = text;
  if (box) box->SetActive(true);
  left_ = seconds;
}

void GarageNotice::Update() {
  if (left_ <= 0) return;
  left_ -= eng::Time::unscaledDeltaTime();
  if (left_ <= 0 && box) box->SetActive(false);
}
