/*
 * Both labels reread the stored keys every frame, so a purchase or a new choice shows without
 * either being told of it.
 */
#include "menu/GarageLabels.h"

#include "shared/GameKeys.h"

using game::GameKeys;

void SelectButtonLabel::Update() {
  if (!label || !handler) return;
  label->text = GameKeys::SelectedPlayerCarIndex() == handler->carIndex ? "SELECTED" : "SELECT";
}

void SpecPriceLabel::Update() {
  if (!label) return;
  if (GameKeys::IsOwned(showcaseName))
    label->text = price > 0 ? "OWNED" : "FREE";
  else
    label->text = std::to_string(price) + " coins";
}
