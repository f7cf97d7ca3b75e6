// Paging the stats panels.
#include "menu/PlayerCarsSpecUI.h"

#include "platform/engine/gameobject.h"
#include "shared/GameKeys.h"

// Pages through a list of panels by hiding the current one and showing its neighbour, starting
// from the saved index; an index outside the list or an empty slot is ignored here.
void PlayerCarsSpecUI::Show(int index, bool on) {
  if (index < 0 || index >= int(List.size()) || !List[size_t(index)]) return;
  List[size_t(index)]->SetActive(on);
}

void PlayerCarsSpecUI::Awake() {
  carIndex = game::GameKeys::SelectedPlayerCarIndex();
  Show(carIndex, true);
}

void PlayerCarsSpecUI::PositiveCarIndex() {
  int n = int(List.size());
  if (n == 0) return;
  Show(carIndex, false);
  // With three panels, 2 wraps to 0; an out-of-range index restarts at 0 too.
  carIndex = (carIndex + 1 >= n || carIndex < 0) ? 0 : carIndex + 1;
  Show(carIndex, true);
}

void PlayerCarsSpecUI::NegativeCarIndex() {
  int n = int(List.size());
  if (n == 0) return;
  Show(carIndex, false);
  // From 0, or from an out-of-range index, this goes to the last panel.
  carIndex = (carIndex <= 0 || carIndex >= n) ? n - 1 : carIndex - 1;
  Show(carIndex, true);
}
