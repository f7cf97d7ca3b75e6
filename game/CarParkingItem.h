// The markers of a vehicle to be parked; removed once it is parked.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class CarParkingItem : public eng::Component {
 public:
  eng::Ref<eng::GameObject> m_ParkingImage;
  eng::Ref<eng::GameObject> m_MapItem;
  void Parked();
};
