/*
 * Each frame adds Barspeed times the frame time divided by 5, capped at 1; a missing animator or
 * image skips it.
 */
#include "adsdk/LoadingBarAnimation.h"

#include <algorithm>

#include "platform/engine/animator.h"
#include "platform/engine/time.h"

void LoadingBarAnimation::Update() {
  auto* anim = GetComponent<eng::Animator>();
  ui::Image* img = fill.get();
  if (!anim || !img) return;
  img->setFillAmount(std::min(1.f, img->fillAmount() + anim->GetFloat("Barspeed") * eng::Time::deltaTime() / 5.f));
}
