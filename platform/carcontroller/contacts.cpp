// Contacts of a vehicle, from the physics world's contact points.
#include "platform/carcontroller/contacts.h"

#include <algorithm>

#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace car {

// Turns the physics world's contact points into one event per new touch. Update marks the
// remembered touches as not touching, walks the current contact points to mark or add their
// objects, then forgets old touches and tells the listeners. The velocity kept from the previous
// frame gives the impact speed, so enabling takes the body's current velocity and starts with no
// touches.
void VehicleContacts::OnEnable() {
  touches_.clear();
  if (auto* rb = GetComponent<eng::Rigidbody>()) lastVelocity_ = rb->velocity();
}

void VehicleContacts::Update() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  eng::Rigidbody* rb = vehicle ? vehicle->rigidbody() : GetComponent<eng::Rigidbody>();
  if (!rb) return;
  if (eng::Time::deltaTime() <= 0) return;  // frozen: nothing has moved
  const double now = eng::Time::time();
  const eng::Vec3 velocity = rb->velocity();
  std::vector<VehicleContact> fresh;
  for (auto& t : touches_) t.touching = false;
  for (const eng::ContactPoint& c : eng::Physics::Contacts(rb)) {
    // Level ground has a normal y of 1 and a wall 0; the limit of 0.7 drops surfaces within about
    // 45 degrees of level, from below as well as above.
    if (!c.otherCollider || std::fabs(c.normal.y) > maxNormalY) continue;
    eng::GameObject* other = c.otherRigidbody ? c.otherRigidbody->gameObject() : c.otherObject;
    if (!other) continue;
    auto it = std::find_if(touches_.begin(), touches_.end(), [other](const Touch& t) { return t.other.get() == other; });
    // The collision may already have stopped the body, so the previous frame's velocity counts
    // too: 12 m/s into a wall that left it at 0 still gives 12.
    const float closing = std::max({0.f, -glm::dot(lastVelocity_, c.normal), -glm::dot(velocity, c.normal)});
    if (it == touches_.end() || (!it->touching && now - it->lastSeen > rearmSeconds)) {
      if (it == touches_.end()) {
        touches_.push_back({eng::Ref<eng::GameObject>(other), now, true});
        // push_back may have moved the array, so the old iterator cannot be used.
        it = touches_.end() - 1;
      }
      auto f = std::find_if(fresh.begin(), fresh.end(), [other](const VehicleContact& v) { return v.other == other; });
      if (f == fresh.end()) {
        VehicleContact vc;
        vc.vehicle = vehicle;
        vc.other = other;
        vc.collider = c.otherCollider;
        vc.point = c.point;
        vc.normal = c.normal;
        vc.impactSpeed = closing;
        fresh.push_back(vc);
      } else if (closing > f->impactSpeed) {
        f->impactSpeed = closing;
        f->point = c.point;
        f->normal = c.normal;
      }
    }
    it->touching = true;
    it->lastSeen = now;
  }
  // With 0.6 seconds, an object last seen at 10.0 is still remembered at 10.5 and forgotten by
  // 10.7.
  std::erase_if(touches_, [&](const Touch& t) { return !t.other || (!t.touching && now - t.lastSeen > rearmSeconds); });
  lastVelocity_ = velocity;
  for (const VehicleContact& c : fresh) {
    ++count_;
    onContact.Invoke(c);
    if (auto* m = VehicleSceneManager::Instance(); m && vehicle && m->activePlayerVehicle.get() == vehicle)
      m->onPlayerContact.Invoke(c);
  }
}

}  // namespace car
