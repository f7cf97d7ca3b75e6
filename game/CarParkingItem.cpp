/*
 * Destroys whichever of the two marker objects are still referenced.
 */
#include "game/CarParkingItem.h"

#include "platform/engine/engine.h"

void CarParkingItem::Parked() {
  if (m_ParkingImage) eng::Destroy(m_ParkingImage.get());
  if (m_MapItem) eng::Destroy(m_MapItem.get());
}
