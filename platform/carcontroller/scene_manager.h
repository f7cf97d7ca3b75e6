// The scene's vehicle registry: every vehicle created in the scene joins its
// list; with "register spawned vehicles as player" on, the newest becomes the
// controlled vehicle and the vehicle camera's target.
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/multicast.h"
#include "platform/engine/object.h"

namespace car {

class Vehicle;
class VehicleCamera;
struct VehicleContact;

class VehicleSceneManager : public eng::Component {
 public:
  bool registerSpawnedVehiclesAsPlayer = false;
  eng::Ref<Vehicle> activePlayerVehicle;
  eng::Ref<VehicleCamera> activePlayerCamera;  // found in the scene when empty

  // The manager of the loaded scenes (kept once found, looked up again when
  // empty or destroyed); null when there is none.
  static VehicleSceneManager* Instance();

  // Live vehicles in creation order.
  std::vector<Vehicle*> vehicles() const;
  void RegisterVehicle(Vehicle* v);
  void DeRegisterVehicle(Vehicle* v);
  // Gives control to `v` (the others stop taking the player's input) and
  // points the camera at it.
  void SetPlayerVehicle(Vehicle* v);
  VehicleCamera* camera();

  // Called whenever the player's vehicle changes.
  std::vector<std::function<void(Vehicle*)>> onPlayerVehicleChanged;
  // Every contact of the player's vehicle with a wall, a vehicle or a prop
  // (see VehicleContacts), with the speed of the impact.
  eng::Multicast<const VehicleContact&> onPlayerContact;

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<eng::Ref<Vehicle>> vehicles_;
};

}  // namespace car
