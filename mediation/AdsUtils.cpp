// Banner positions of the scene.
#include "mediation/AdsUtils.h"

void AdsUtils::OnEnable() {
  if (registered_) return;
  registered_ = true;
  instance.reset(this);
}
