// Vehicle stats panels, one per catalogue entry, paged in step with
// the garage's browsing buttons.
#pragma once
#include <vector>

#include "platform/engine/component.h"

class PlayerCarsSpecUI : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> List;
  int carIndex = 0;

  void PositiveCarIndex();
  void NegativeCarIndex();
  void Awake() override;

 private:
  void Show(int index, bool on);
};
