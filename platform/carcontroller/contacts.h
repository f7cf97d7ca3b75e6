// What a vehicle runs into: walls, other vehicles, props. Each new touch of
// an object (one the body was not touching a moment before) is one contact,
// reported with the speed at which the body was closing in on it. The ground
// and ramps that carry the body are not contacts.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/multicast.h"
#include "platform/engine/object.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace car {

class Vehicle;

struct VehicleContact {
  Vehicle* vehicle = nullptr;
  eng::GameObject* other = nullptr;  // the other body's object, or the static collider's
  eng::Collider* collider = nullptr;
  eng::Vec3 point{0, 0, 0};
  eng::Vec3 normal{0, 0, 0};  // from the other object towards the vehicle
  float impactSpeed = 0;      // m/s along the normal, just before the touch
};

class VehicleContacts : public eng::Component {
 public:
  // Leaving an object and touching it again within this time (scraping
  // along a wall) is still the same contact.
  float rearmSeconds = 0.6f;
  // Contact normals steeper than this (the y part) carry the body: not impacts.
  float maxNormalY = 0.7f;

  eng::Multicast<const VehicleContact&> onContact;
  int count() const { return count_; }

  void OnEnable() override;
  void Update() override;

 private:
  struct Touch {
    eng::Ref<eng::GameObject> other;
    double lastSeen = 0;
    bool touching = false;
  };
  std::vector<Touch> touches_;
  eng::Vec3 lastVelocity_{0, 0, 0};
  int count_ = 0;
};

}  // namespace car
