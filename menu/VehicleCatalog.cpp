// The kept vehicle catalogue and the display models built from it.
#include "menu/VehicleCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include "platform/engine/application.h"
#include "platform/engine/localfile.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model_library.h"
#include "shared/GameKeys.h"

namespace menu {
namespace {

// An empty optional means nothing is loaded yet, which differs from a loaded list that holds no
// vehicles.
std::optional<std::vector<VehicleEntry>>& Kept() {
  static std::optional<std::vector<VehicleEntry>> kept;
  return kept;
}

}  // namespace

// Reads the file on the first call and returns the kept list afterwards. The built-in fallback is
// kept as well, so a failed read is not tried again until ResetState. Set and ResetState end the
// life of the entries that earlier references and pointers refer to.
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
    // Parse can succeed and still leave a message; the parsed entries are then used and the
    // message is only logged.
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

// The saved index may not fit the present list: a saved 7 with five vehicles gives 0. The saved
// value itself is left alone.
int VehicleCatalog::SelectedIndex() {
  int i = game::GameKeys::SelectedPlayerCarIndex();
  return (i >= 0 && i < Count()) ? i : 0;
}

const VehicleEntry& VehicleCatalog::Selected() { return All()[size_t(SelectedIndex())]; }

// Fills the same store as a load, so All returns these entries without reading the file.
void VehicleCatalog::Set(std::vector<VehicleEntry> entries) { Kept() = std::move(entries); }

// The next call of All reads the file again.
void VehicleCatalog::ResetState() { Kept().reset(); }

// ---- display model ----

namespace {

// Paint of a colour, shared by every vehicle of that colour.
std::shared_ptr<render::Material> PaintOf(eng::Color c, const char* name, float metallic, float roughness) {
  // The key is the name and the three colour channels; alpha is dropped and the paint made opaque.
  // Metallic and roughness are not in the key and apply only when a material is first made, so
  // each name must keep to one finish.
  static std::map<std::tuple<std::string, float, float, float>, std::shared_ptr<render::Material>> kept;
  auto& m = kept[{name, c.r, c.g, c.b}];
  if (!m) {
    m = render::Material::Create(eng::Color(c.r, c.g, c.b, 1));
    m->name = name;
    m->metallic = metallic;
    m->roughness = roughness;
  }
  return m;
}

eng::GameObject* Pivot(eng::GameObject* root, const char* name, eng::Vec3 at) {
  eng::GameObject* g = eng::GameObject::Create(name, root);
  g->setLayer(root->layer());
  g->transform()->setLocalPosition(at);
  return g;
}

}  // namespace

// Both Tuning and BuildModel take their measurements from here, which keeps the driven wheels and
// the visible ones in the same places.
ModelGeometry VehicleCatalog::Geometry(const VehicleEntry& e) {
  WheelLayout w = LayoutOf(ShapeName(e.shape), e.size);
  ModelGeometry g;
  g.wheelRadius = w.wheelRadius;
  g.wheelWidth = w.wheelWidth;
  g.clearance = w.clearance;
  g.track = w.track;
  g.frontAxleZ = w.frontAxleZ;
  g.rearAxleZ = w.rearAxleZ;
  g.extraAxlesZ = w.extraAxlesZ;
  return g;
}

// Starts from the controller family's values and overwrites only the dimensions, so handling comes
// from the family and measurements from the vehicle.
car::VehicleTuning VehicleCatalog::Tuning(const VehicleEntry& e) {
  car::VehicleTuning t = car::VehicleTuning::ForFamily(e.controller);
  ModelGeometry g = Geometry(e);
  // The body's height leaves out the clearance under it: 1.4 high with 0.2 clearance gives 1.2,
  // and never less than 0.5.
  t.bodySize = eng::Vec3(e.size.x, std::max(0.5f, e.size.y - g.clearance), e.size.z);
  t.groundClearance = g.clearance;
  t.wheelRadius = g.wheelRadius;
  t.wheelWidth = g.wheelWidth;
  t.track = g.track;
  t.wheelBase = g.frontAxleZ - g.rearAxleZ;
  // The midpoint between the axles, relative to the model's origin: axles at 1.4 and -1.2 give a
  // wheelbase of 2.6 and an offset of 0.1.
  t.frontOffset = (g.frontAxleZ + g.rearAxleZ) / 2;
  return t;
}

eng::GameObject* VehicleCatalog::BuildModel(eng::GameObject* root, const VehicleEntry& e, ModelLights* lights) {
  const ModelGeometry g = Geometry(e);
  // The wheel pivots stand where the physics puts the wheels; the model's
  // wheels are built into them, so the car controller turns them.
  const float x = g.track / 2, r = g.wheelRadius;
  render::ModelBuildOptions opts;
  // The pivots are children of root, not of the stretched model below, so its scale doesn't move
  // them. Their height is one wheel radius, which rests the wheels on root's ground level.
  opts.attach["WheelFL"] = Pivot(root, "WheelFL", {-x, r, g.frontAxleZ});
  opts.attach["WheelFR"] = Pivot(root, "WheelFR", {x, r, g.frontAxleZ});
  opts.attach["WheelRL"] = Pivot(root, "WheelRL", {-x, r, g.rearAxleZ});
  opts.attach["WheelRR"] = Pivot(root, "WheelRR", {x, r, g.rearAxleZ});
  // Only a vehicle with an extra axle gets the second rear pair; its position is the first entry
  // of the list.
  if (!g.extraAxlesZ.empty()) {
    opts.attach["WheelRL2"] = Pivot(root, "WheelRL2", {-x, r, g.extraAxlesZ[0]});
    opts.attach["WheelRR2"] = Pivot(root, "WheelRR2", {x, r, g.extraAxlesZ[0]});
  }
  opts.materials["Paint"] = PaintOf(e.color, "Paint", 0.15f, 0.35f);
  opts.materials["Cargo"] = PaintOf(e.accent, "Cargo", 0.2f, 0.55f);
  if (lights) opts.ownCopies = {"TailLight", "ReverseLight"};
  eng::GameObject* model = eng::GameObject::Create("Model", root);
  model->setLayer(root->layer());
  // The stretch is worked out per axis: a body 4.8 long on a style 4.0 long gets a z scale of 1.2,
  // while the other axes follow their own ratios.
  const BodyStyle& style = BodyStyleOf(ShapeName(e.shape));
  // A body made to another size than the style's stretches the model to it.
  model->transform()->setLocalScale(e.size / style.size);
  // Given the style's own size, because the scale on `model` already brings it to the entry's
  // size; passing e.size would stretch it twice.
  render::ModelSlot* slot = render::PlaceModel(model, ShapeName(e.shape), std::move(opts), style.size);
  if (lights) lights->slot.reset(slot);
  return model;
}

}  // namespace menu
