// Assembling vehicles and the vehicle camera rig.
#include "platform/carcontroller/build.h"

#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace car {

using eng::Vec3;

namespace {

// Depth-first search that tests the root itself before its children; with duplicate names the
// first one met in child order wins, and null means no match.
eng::GameObject* FindByName(eng::GameObject* root, const std::string& name) {
  if (root->name() == name) return root;
  for (auto* c : root->transform()->children())
    if (auto* g = FindByName(c->gameObject(), name)) return g;
  return nullptr;
}

void Renderer(eng::GameObject* g, const char* mesh, eng::Color color) {
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->mesh = render::Mesh::Builtin(mesh);
  r->material = render::Material::Create(color);
}

}  // namespace

Vehicle* BuildVehicle(eng::GameObject* root, const VehicleTuning& tuning, bool visuals) {
  eng::BuildScope scope;  // every part is in place before the vehicle wakes
  // Asked before any part is created, since the body added below would itself count as a model.
  // The wheels are settled one by one by name instead, so a model without a "WheelRL" still gets a
  // plain one when visuals are on.
  const bool hasModel = !root->GetComponentsInChildren<render::MeshRenderer>(true).empty();
  if (visuals && !hasModel) {
    const Vec3 s = tuning.bodySize;
    eng::GameObject* body = eng::GameObject::Create("Body", root);
    // The body fills the lower 60% of the height and the cabin the upper 40%: with s.y = 1.5 and a
    // clearance of 0.2, the body spans 0.2 to 1.1 and the cabin 1.1 to 1.7.
    body->transform()->setLocalPosition({0, tuning.groundClearance + s.y * 0.3f, 0});
    body->transform()->setLocalScale({s.x, s.y * 0.6f, s.z});
    Renderer(body, "Box", tuning.family == "truck" ? eng::Color(0.85f, 0.55f, 0.1f) : eng::Color(0.75f, 0.1f, 0.1f));
    eng::GameObject* cabin = eng::GameObject::Create("Cabin", root);
    const float cabinLen = tuning.family == "truck" ? s.z * 0.3f : s.z * 0.5f;
    // A truck's cabin ends flush with the front: for s.z = 6 it is 1.8 long, centred at 2.1, and
    // reaches 3.0. Otherwise it sits slightly behind the middle.
    const float cabinZ = tuning.family == "truck" ? s.z * 0.5f - cabinLen * 0.5f : -s.z * 0.05f;
    cabin->transform()->setLocalPosition({0, tuning.groundClearance + s.y * 0.8f, cabinZ});
    cabin->transform()->setLocalScale({s.x * 0.9f, s.y * 0.4f, cabinLen});
    Renderer(cabin, "Box", eng::Color(0.2f, 0.25f, 0.3f));
  }
  static const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  eng::GameObject* wheels[4] = {};
  for (int i = 0; i < 4; ++i) {
    wheels[i] = FindByName(root, kWheelNames[i]);
    if (!wheels[i] && visuals) {
      wheels[i] = eng::GameObject::Create(kWheelNames[i], root);
      eng::GameObject* tyre = eng::GameObject::Create("Tyre", wheels[i]);
      // The cylinder's axis is Y: turned onto the axle.
      tyre->transform()->setLocalEulerAngles({0, 0, 90});
      tyre->transform()->setLocalScale({tuning.wheelRadius * 2, tuning.wheelWidth, tuning.wheelRadius * 2});
      Renderer(tyre, "Cylinder", eng::Color(0.08f, 0.08f, 0.08f));
    }
  }
  auto* v = root->AddComponent<Vehicle>(tuning);
  root->AddComponent<VehicleContacts>();
  for (int i = 0; i < 4; ++i) v->wheelVisuals[i].reset(wheels[i]);
  return v;
}

VehicleCamera* BuildVehicleCamera(eng::GameObject* parent) {
  eng::GameObject* g = eng::GameObject::Create("VehicleCamera", parent);
  g->setTag("MainCamera");
  auto* cam = g->AddComponent<render::Camera>();
  cam->fieldOfView = 55.f;
  cam->nearClipPlane = 0.2f;
  cam->farClipPlane = 800.f;
  // FollowTop reads the field of view from the render camera on this same object. The rig stays
  // where it is until SetTarget gives it a vehicle.
  return g->AddComponent<VehicleCamera>();
}

}  // namespace car
