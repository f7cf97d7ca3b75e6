// The kept vehicle catalogue and the display models built from it.
#include "menu/VehicleCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/localfile.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "shared/GameKeys.h"

namespace menu {
namespace {

std::optional<std::vector<VehicleEntry>>& Kept() {
  static std::optional<std::vector<VehicleEntry>> kept;
  return kept;
}

}  // namespace

const std::vector<VehicleEntry>& VehicleCatalog::All() {
  auto& kept = Kept();
  if (kept) return *kept;
  std::string path = eng::Application::assetsPath() + "/vehicles.json";
  std::vector<VehicleEntry> entries;
  std::string error, text;
  // A FIFO or a device in the file's place is refused, never waited on.
  if (!eng::ReadLocalFile(path, &text, &error)) {
    eng::Log::Warning("VehicleCatalog: cannot read " + path + " (" + error + "); using the built-in vehicles");
    entries = BuiltIn();
  } else {
    if (!Parse(text, entries, &error, path)) {
      eng::Log::Warning("VehicleCatalog: " + path + ": " + error + "; using the built-in vehicles");
      entries = BuiltIn();
    } else if (!error.empty()) {
      eng::Log::Warning("VehicleCatalog: " + path + ": " + error);
    }
  }
  kept = std::move(entries);
  return *kept;
}

const VehicleEntry* VehicleCatalog::At(int index) {
  const auto& all = All();
  if (index < 0 || index >= int(all.size())) return nullptr;
  return &all[size_t(index)];
}

int VehicleCatalog::SelectedIndex() {
  int i = game::GameKeys::SelectedPlayerCarIndex();
  return (i >= 0 && i < Count()) ? i : 0;
}

const VehicleEntry& VehicleCatalog::Selected() { return All()[size_t(SelectedIndex())]; }

void VehicleCatalog::Set(std::vector<VehicleEntry> entries) { Kept() = std::move(entries); }

void VehicleCatalog::ResetState() { Kept().reset(); }

// ---- display model ----

namespace {

using render::MeshPart;

eng::GameObject* AddPart(eng::GameObject* parent, const std::string& name, const std::vector<MeshPart>& parts,
                         eng::Color color, eng::Color emission = eng::Color::Black()) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  if (parts.empty()) return go;
  auto* mr = go->AddComponent<render::MeshRenderer>();
  mr->mesh = render::Compound(name, parts);
  mr->material = render::Material::Create(color);
  mr->material->name = name;
  mr->material->emission = emission;
  return go;
}

MeshPart Box(eng::Vec3 center, eng::Vec3 size) {
  MeshPart p;
  p.mesh = render::Mesh::Builtin("Box");
  p.position = center;
  p.scale = size;
  return p;
}

// A wheel along the X axis.
MeshPart Wheel(eng::Vec3 center, float radius, float width) {
  MeshPart p;
  p.mesh = render::Mesh::Builtin("Cylinder");
  p.position = center;
  p.scale = eng::Vec3(radius * 2, width, radius * 2);
  p.eulerDegrees = eng::Vec3(0, 0, 90);
  return p;
}

const eng::Color kTyre(0.07f, 0.07f, 0.07f, 1);
const eng::Color kHub(0.72f, 0.74f, 0.77f, 1);

// One wheel object: the tyre, and the hub on its outer face.
void AddWheel(eng::GameObject* root, const std::string& name, eng::Vec3 center, float r, float w, int side) {
  eng::GameObject* go = AddPart(root, name, {Wheel({0, 0, 0}, r, w)}, kTyre);
  go->transform()->setLocalPosition(center);
  eng::GameObject* hub = AddPart(go, "Hub", {Wheel({side * (w * 0.5f + 0.005f), 0, 0}, r * 0.55f, 0.02f)}, kHub);
  (void)hub;
}

}  // namespace

ModelGeometry VehicleCatalog::Geometry(const VehicleEntry& e) {
  ModelGeometry g;
  const float W = e.size.x, L = e.size.z;
  if (e.shape == VehicleShape::Truck) {
    g.wheelRadius = 0.5f;
    g.wheelWidth = 0.36f;
    g.clearance = 0.45f;
    g.track = W - g.wheelWidth - 0.04f;
    g.frontAxleZ = L / 2 - 1.1f;
    g.rearAxleZ = g.frontAxleZ - 0.605f * L;
    g.extraAxlesZ = {g.rearAxleZ - 1.05f};
    return g;
  }
  switch (e.shape) {
    case VehicleShape::Sports: g.wheelRadius = 0.32f; break;
    case VehicleShape::Suv: g.wheelRadius = 0.40f; break;
    case VehicleShape::Pickup: g.wheelRadius = 0.38f; break;
    case VehicleShape::Van: g.wheelRadius = 0.36f; break;
    default: g.wheelRadius = 0.33f; break;
  }
  g.wheelWidth = 0.26f;
  bool high = e.shape == VehicleShape::Suv || e.shape == VehicleShape::Pickup;
  g.clearance = g.wheelRadius * (high ? 0.95f : 0.6f);
  g.track = W - g.wheelWidth + 0.04f;
  float axle = L / 2 - std::max(0.75f, L * 0.18f);
  g.frontAxleZ = axle;
  g.rearAxleZ = -axle;
  return g;
}

car::VehicleTuning VehicleCatalog::Tuning(const VehicleEntry& e) {
  car::VehicleTuning t = car::VehicleTuning::ForFamily(e.controller);
  ModelGeometry g = Geometry(e);
  t.bodySize = eng::Vec3(e.size.x, std::max(0.5f, e.size.y - g.clearance), e.size.z);
  t.groundClearance = g.clearance;
  t.wheelRadius = g.wheelRadius;
  t.wheelWidth = g.wheelWidth;
  t.track = g.track;
  t.wheelBase = g.frontAxleZ - g.rearAxleZ;
  t.frontOffset = (g.frontAxleZ + g.rearAxleZ) / 2;
  return t;
}

eng::GameObject* VehicleCatalog::BuildModel(eng::GameObject* root, const VehicleEntry& e) {
  eng::GameObject* model = eng::GameObject::Create("Model", root);
  const ModelGeometry g = Geometry(e);
  const float W = e.size.x, H = e.size.y, L = e.size.z;
  const float r = g.wheelRadius, clearance = g.clearance;
  const bool truck = e.shape == VehicleShape::Truck;

  std::vector<MeshPart> body, trim, glass, fixedWheels, heads, tails;
  // Windows: a dark band round the cabin, a little proud of it, leaving a
  // strip of body colour below and the roof above.
  auto glassBand = [&](float zc, float len, float y0, float y1, float w) {
    float h = y1 - y0;
    float bottom = y0 + h * 0.14f, top = y1 - h * 0.16f;
    glass.push_back(Box({0, (bottom + top) / 2, zc}, {w + 0.03f, top - bottom, len + 0.03f}));
  };

  const float frontZ = L / 2, rearZ = -L / 2;
  if (truck) {
    const float cabLen = 2.3f, cabH = H * 0.86f;
    const float chassisTop = clearance + 0.45f;
    const float cabZ = frontZ - cabLen / 2;
    body.push_back(Box({0, (clearance + cabH) / 2, cabZ}, {W * 0.96f, cabH - clearance, cabLen}));
    glassBand(cabZ + 0.1f, cabLen * 0.8f, cabH - 0.9f, cabH, W * 0.96f);
    // Box body behind the cab in the accent colour, ribbed in the body colour.
    const float boxLen = L - cabLen - 0.3f;
    const float boxZ = rearZ + boxLen / 2;
    trim.push_back(Box({0, (chassisTop + H) / 2, boxZ}, {W, H - chassisTop, boxLen}));
    for (int i = 0; i < 6; ++i) {
      float z = rearZ + 0.2f + float(i) * (boxLen - 0.4f) / 5.f;
      body.push_back(Box({0, (chassisTop + H) / 2, z}, {W + 0.04f, H - chassisTop + 0.02f, 0.08f}));
    }
    body.push_back(Box({0, clearance + 0.2f, 0}, {W * 0.7f, 0.3f, L * 0.96f}));             // chassis rail
    trim.push_back(Box({0, clearance + 0.25f, frontZ + 0.05f}, {W * 0.98f, 0.35f, 0.15f}));  // bumper
    for (int s : {-1, 1}) {
      heads.push_back(Box({s * (W / 2 - 0.3f), clearance + 0.55f, frontZ + 0.01f}, {0.34f, 0.2f, 0.06f}));
      tails.push_back(Box({s * (W / 2 - 0.2f), chassisTop + 0.2f, rearZ - 0.01f}, {0.22f, 0.3f, 0.05f}));
    }
  } else {
    // Proportions per body style: top of the lower body, cabin length and centre.
    float bodyTop, cabLen, cabZ, cabW = W * 0.86f;
    switch (e.shape) {
      case VehicleShape::Hatchback: bodyTop = clearance + (H - clearance) * 0.5f; cabLen = L * 0.55f; cabZ = -L * 0.1f; break;
      case VehicleShape::Sports: bodyTop = clearance + (H - clearance) * 0.55f; cabLen = L * 0.4f; cabZ = -L * 0.06f; break;
      case VehicleShape::Suv: bodyTop = clearance + (H - clearance) * 0.5f; cabLen = L * 0.66f; cabZ = -L * 0.1f; break;
      case VehicleShape::Pickup: bodyTop = clearance + (H - clearance) * 0.5f; cabLen = L * 0.32f; cabZ = L * 0.08f; break;
      case VehicleShape::Van: bodyTop = clearance + (H - clearance) * 0.42f; cabLen = L * 0.82f; cabZ = -L * 0.06f; cabW = W * 0.96f; break;
      default: bodyTop = clearance + (H - clearance) * 0.52f; cabLen = L * 0.46f; cabZ = -L * 0.04f; break;
    }
    body.push_back(Box({0, (clearance + bodyTop) / 2, 0}, {W, bodyTop - clearance, L}));
    body.push_back(Box({0, (bodyTop + H) / 2, cabZ}, {cabW, H - bodyTop, cabLen}));
    glassBand(cabZ, cabLen, bodyTop, H, cabW);
    if (e.shape == VehicleShape::Pickup) {
      // Open bed: side and tail walls behind the cab.
      float bedFront = cabZ - cabLen / 2 - 0.08f, bedLen = bedFront - rearZ;
      float wallH = 0.42f, y = bodyTop + wallH / 2;
      for (int s : {-1, 1}) body.push_back(Box({s * (W / 2 - 0.05f), y, rearZ + bedLen / 2}, {0.1f, wallH, bedLen}));
      body.push_back(Box({0, y, rearZ + 0.05f}, {W, wallH, 0.1f}));
      trim.push_back(Box({0, bodyTop + 0.01f, rearZ + bedLen / 2}, {W - 0.2f, 0.02f, bedLen - 0.1f}));
    }
    if (e.shape == VehicleShape::Sports) {
      trim.push_back(Box({0, bodyTop + 0.22f, rearZ + 0.25f}, {W * 0.9f, 0.05f, 0.3f}));  // spoiler
      for (int s : {-1, 1}) trim.push_back(Box({s * W * 0.3f, bodyTop + 0.1f, rearZ + 0.25f}, {0.06f, 0.2f, 0.1f}));
    }
    if (e.shape == VehicleShape::Suv || e.shape == VehicleShape::Van)
      for (int s : {-1, 1}) trim.push_back(Box({s * cabW * 0.35f, H + 0.04f, cabZ}, {0.06f, 0.06f, cabLen * 0.8f}));
    // Bumpers and a side stripe in the accent colour.
    trim.push_back(Box({0, clearance + 0.12f, frontZ + 0.04f}, {W * 0.98f, 0.2f, 0.12f}));
    trim.push_back(Box({0, clearance + 0.12f, rearZ - 0.04f}, {W * 0.98f, 0.2f, 0.12f}));
    for (int s : {-1, 1})
      trim.push_back(Box({s * (W / 2 + 0.005f), (clearance + bodyTop) / 2, 0}, {0.02f, 0.08f, L * 0.8f}));
    for (int s : {-1, 1}) {
      heads.push_back(Box({s * (W / 2 - 0.3f), bodyTop - 0.14f, frontZ + 0.01f}, {0.34f, 0.14f, 0.05f}));
      tails.push_back(Box({s * (W / 2 - 0.25f), bodyTop - 0.14f, rearZ - 0.01f}, {0.3f, 0.14f, 0.05f}));
    }
  }
  for (float z : g.extraAxlesZ)
    for (int s : {-1, 1}) fixedWheels.push_back(Wheel({s * g.track / 2, r, z}, r, g.wheelWidth));

  AddPart(model, "Body", body, e.color);
  AddPart(model, "Trim", trim, e.accent);
  AddPart(model, "Glass", glass, eng::Color(0.08f, 0.11f, 0.15f, 1));
  if (!fixedWheels.empty()) AddPart(model, "FixedWheels", fixedWheels, kTyre);
  AddPart(model, "HeadLights", heads, eng::Color(1.f, 0.97f, 0.85f, 1), eng::Color(0.9f, 0.85f, 0.6f, 1));
  AddPart(model, "TailLights", tails, eng::Color(0.9f, 0.1f, 0.1f, 1), eng::Color(0.5f, 0.02f, 0.02f, 1));

  const float x = g.track / 2;
  AddWheel(root, "WheelFL", {-x, r, g.frontAxleZ}, r, g.wheelWidth, -1);
  AddWheel(root, "WheelFR", {x, r, g.frontAxleZ}, r, g.wheelWidth, 1);
  AddWheel(root, "WheelRL", {-x, r, g.rearAxleZ}, r, g.wheelWidth, -1);
  AddWheel(root, "WheelRR", {x, r, g.rearAxleZ}, r, g.wheelWidth, 1);
  return model;
}

}  // namespace menu
