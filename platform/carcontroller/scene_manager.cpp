// The scene's vehicle registry.
#include "platform/carcontroller/scene_manager.h"

#include <algorithm>

#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_search.h"

namespace car {

namespace {
// Keeps the scene's vehicles and decides which one the player drives. Vehicles join through
// RegisterVehicle, or are gathered in Awake if they woke first, and SetPlayerVehicle then hands
// over control, the camera and the news to the listeners. The references can become empty when
// objects are destroyed, so the lists are filtered as they are used.
eng::Ref<VehicleSceneManager> g_instance;
}  // namespace

VehicleSceneManager* VehicleSceneManager::Instance() { return eng::KeepOrFind(g_instance); }

void VehicleSceneManager::Awake() {
  // A second manager does not displace one that is still alive; OnDestroy likewise clears the
  // reference only if it is its own.
  if (!g_instance || g_instance->destroyPending()) g_instance.reset(this);
  // Vehicles woken before the manager join in creation order.
  for (Vehicle* v : Vehicle::All())
    if (v->gameObject()->scene() == gameObject()->scene()) RegisterVehicle(v);
}

void VehicleSceneManager::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

std::vector<Vehicle*> VehicleSceneManager::vehicles() const {
  std::vector<Vehicle*> out;
  for (auto& r : vehicles_)
    if (Vehicle* v = r.get(); v && !v->destroyPending()) out.push_back(v);
  return out;
}

void VehicleSceneManager::RegisterVehicle(Vehicle* v) {
  if (!v) return;
  std::erase_if(vehicles_, [](const eng::Ref<Vehicle>& r) { return !r; });
  // Registering a vehicle again changes nothing, and does not hand it control either.
  for (auto& r : vehicles_)
    if (r.get() == v) return;
  // Listed before SetPlayerVehicle, which sets canControl only on listed vehicles.
  vehicles_.emplace_back(v);
  if (registerSpawnedVehiclesAsPlayer) SetPlayerVehicle(v);
}

void VehicleSceneManager::DeRegisterVehicle(Vehicle* v) {
  std::erase_if(vehicles_, [v](const eng::Ref<Vehicle>& r) { return !r || r.get() == v; });
  if (activePlayerVehicle.get() == v) activePlayerVehicle.reset();
}

VehicleCamera* VehicleSceneManager::camera() {
  if (!activePlayerCamera) activePlayerCamera.reset(VehicleCamera::Main());
  return activePlayerCamera.get();
}

void VehicleSceneManager::SetPlayerVehicle(Vehicle* v) {
  activePlayerVehicle.reset(v);
  // Passing null takes control away from every listed vehicle.
  for (Vehicle* o : vehicles()) o->canControl = (o == v);
  if (VehicleCamera* cam = camera()) cam->SetTarget(v);
  // Works on a copy, so a listener may add or remove listeners during the call.
  auto listeners = onPlayerVehicleChanged;
  for (auto& fn : listeners)
    if (fn) fn(v);
}

}  // namespace car
