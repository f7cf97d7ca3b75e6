// Reading the vehicle catalogue and building the display models.
#include "menu/VehicleCatalog.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <tuple>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model_library.h"
#include "shared/GameKeys.h"

namespace menu {
namespace {

struct ShapeInfo {
  VehicleShape shape;
  const char* name;
};

constexpr ShapeInfo kShapes[] = {
    {VehicleShape::Hatchback, "hatchback"}, {VehicleShape::Sedan, "sedan"}, {VehicleShape::Sports, "sports"},
    {VehicleShape::Suv, "suv"},             {VehicleShape::Pickup, "pickup"}, {VehicleShape::Van, "van"},
    {VehicleShape::Truck, "truck"},
};

// A style's usual size (width, height, length).
eng::Vec3 DefaultSize(VehicleShape s) { return BodyStyleOf(ShapeName(s)).size; }

std::optional<std::vector<VehicleEntry>>& Kept() {
  static std::optional<std::vector<VehicleEntry>> kept;
  return kept;
}

bool ParseColor(const nlohmann::json& j, eng::Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
      unsigned r = 0, g = 0, b = 0;
      if (std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        out = eng::Color::Rgb8(int(r), int(g), int(b));
        return true;
      }
    }
    return false;
  }
  if (j.is_array() && j.size() >= 3) {
    for (int i = 0; i < 3; ++i)
      if (!j[size_t(i)].is_number()) return false;
    out = eng::Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1);
    return true;
  }
  return false;
}

float Rating(const nlohmann::json& ratings, const char* key, float def) {
  if (!ratings.is_object() || !ratings.contains(key) || !ratings[key].is_number()) return def;
  return std::clamp(ratings[key].get<float>(), 0.f, 1.f);
}

}  // namespace

const char* ShapeName(VehicleShape s) {
  for (auto& i : kShapes)
    if (i.shape == s) return i.name;
  return "sedan";
}

bool ShapeFromName(const std::string& s, VehicleShape& out) {
  for (auto& i : kShapes)
    if (s == i.name) {
      out = i.shape;
      return true;
    }
  return false;
}

bool VehicleCatalog::Parse(const std::string& text, std::vector<VehicleEntry>& out, std::string* error) {
  out.clear();
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not a JSON document";
    return false;
  }
  const nlohmann::json* list = nullptr;
  if (doc.is_object() && doc.contains("vehicles")) list = &doc["vehicles"];
  if (!list || !list->is_array()) {
    if (error) *error = "no \"vehicles\" list";
    return false;
  }
  int skipped = 0;
  for (const auto& v : *list) {
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty()) {
      ++skipped;
      continue;
    }
    VehicleEntry e;
    e.name = v["name"].get<std::string>();
    e.displayName = v.value("display", e.name);
    if (v.contains("price") && v["price"].is_number()) e.price = int(v["price"].get<double>());
    if (v.contains("unlocked") && v["unlocked"].is_boolean()) e.unlocked = v["unlocked"].get<bool>();
    std::string type = v.contains("type") && v["type"].is_string() ? v["type"].get<std::string>() : "car";
    e.truck = type == "truck";
    e.controller = v.contains("controller") && v["controller"].is_string() ? v["controller"].get<std::string>()
                                                                           : (e.truck ? "truck" : "car");
    e.shape = e.truck ? VehicleShape::Truck : VehicleShape::Sedan;
    if (v.contains("shape") && v["shape"].is_string()) ShapeFromName(v["shape"].get<std::string>(), e.shape);
    e.size = DefaultSize(e.shape);
    if (v.contains("color")) ParseColor(v["color"], e.color);
    if (v.contains("accent")) ParseColor(v["accent"], e.accent);
    const nlohmann::json ratings = v.contains("ratings") ? v["ratings"] : nlohmann::json();
    e.maxSpeed = Rating(ratings, "speed", e.maxSpeed);
    e.maxHandling = Rating(ratings, "handling", e.maxHandling);
    e.maxBraking = Rating(ratings, "braking", e.maxBraking);
    e.acceleration = Rating(ratings, "acceleration", e.acceleration);
    if (v.contains("size") && v["size"].is_array() && v["size"].size() == 3) {
      const auto& s = v["size"];
      if (s[0].is_number() && s[1].is_number() && s[2].is_number()) {
        eng::Vec3 sz(s[0].get<float>(), s[1].get<float>(), s[2].get<float>());
        if (sz.x > 0.3f && sz.y > 0.3f && sz.z > 0.5f && sz.x < 10 && sz.y < 10 && sz.z < 30) e.size = sz;
      }
    }
    // Names are keys (ownership); a repeated one would share a key with the first.
    if (std::any_of(out.begin(), out.end(), [&](const VehicleEntry& o) { return o.name == e.name; })) {
      ++skipped;
      continue;
    }
    out.push_back(std::move(e));
  }
  if (out.empty()) {
    if (error) *error = "no usable vehicle in the list";
    return false;
  }
  if (skipped && error) *error = std::to_string(skipped) + " unusable entries skipped";
  return true;
}

std::vector<VehicleEntry> VehicleCatalog::BuiltIn() {
  VehicleEntry car;
  car.name = "CityHatch";
  car.displayName = "City Hatch";
  car.price = 0;
  car.unlocked = true;
  car.shape = VehicleShape::Hatchback;
  car.size = DefaultSize(VehicleShape::Hatchback);
  VehicleEntry truck;
  truck.name = "HaulerTruck";
  truck.displayName = "Hauler Truck";
  truck.price = 5000;
  truck.truck = true;
  truck.controller = "truck";
  truck.shape = VehicleShape::Truck;
  truck.size = DefaultSize(VehicleShape::Truck);
  truck.color = eng::Color(0.36f, 0.42f, 0.75f, 1);
  return {car, truck};
}

const std::vector<VehicleEntry>& VehicleCatalog::All() {
  auto& kept = Kept();
  if (kept) return *kept;
  std::string path = eng::Application::assetsPath() + "/vehicles.json";
  std::ifstream in(path, std::ios::binary);
  std::vector<VehicleEntry> entries;
  std::string error;
  if (!in) {
    eng::Log::Warning("VehicleCatalog: cannot read " + path + "; using the built-in vehicles");
    entries = BuiltIn();
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Parse(ss.str(), entries, &error)) {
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

// Paint of a colour, shared by every vehicle of that colour.
std::shared_ptr<render::Material> PaintOf(eng::Color c, const char* name, float metallic, float roughness) {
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

eng::GameObject* VehicleCatalog::BuildModel(eng::GameObject* root, const VehicleEntry& e, ModelLights* lights) {
  const ModelGeometry g = Geometry(e);
  // The wheel pivots stand where the physics puts the wheels; the model's
  // wheels are built into them, so the car controller turns them.
  const float x = g.track / 2, r = g.wheelRadius;
  render::ModelBuildOptions opts;
  opts.attach["WheelFL"] = Pivot(root, "WheelFL", {-x, r, g.frontAxleZ});
  opts.attach["WheelFR"] = Pivot(root, "WheelFR", {x, r, g.frontAxleZ});
  opts.attach["WheelRL"] = Pivot(root, "WheelRL", {-x, r, g.rearAxleZ});
  opts.attach["WheelRR"] = Pivot(root, "WheelRR", {x, r, g.rearAxleZ});
  if (!g.extraAxlesZ.empty()) {
    opts.attach["WheelRL2"] = Pivot(root, "WheelRL2", {-x, r, g.extraAxlesZ[0]});
    opts.attach["WheelRR2"] = Pivot(root, "WheelRR2", {x, r, g.extraAxlesZ[0]});
  }
  opts.materials["Paint"] = PaintOf(e.color, "Paint", 0.15f, 0.35f);
  opts.materials["Cargo"] = PaintOf(e.accent, "Cargo", 0.2f, 0.55f);
  if (lights) opts.ownCopies = {"TailLight", "ReverseLight"};
  eng::GameObject* model = eng::GameObject::Create("Model", root);
  model->setLayer(root->layer());
  const BodyStyle& style = BodyStyleOf(ShapeName(e.shape));
  // A body made to another size than the style's stretches the model to it.
  model->transform()->setLocalScale(e.size / style.size);
  render::ModelSlot* slot = render::PlaceModel(model, ShapeName(e.shape), std::move(opts), style.size);
  if (lights) lights->slot.reset(slot);
  return model;
}

}  // namespace menu
