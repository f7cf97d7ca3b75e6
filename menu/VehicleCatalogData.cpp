// Reading the vehicle catalogue document (and the built-in catalogue used
// when it is unusable). Apart from the model builder so that it needs
// nothing beyond the engine: the catalogue's fuzz target compiles it alone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "menu/VehicleCatalog.h"
#include "platform/engine/data_fields.h"

namespace menu {
namespace {

// Turns a catalogue document into vehicle entries, and supplies a two-vehicle list for when no
// document can be used. Parse fails as a whole only for text that is not JSON, a missing list, or
// a list with nothing usable in it; otherwise a bad entry is skipped and a bad field falls back,
// each with a warning. An entry's shape is settled before its size, because the shape picks the
// default size from the body style table that the wheel layout also uses.
struct ShapeInfo {
  VehicleShape shape;
  const char* name;
};

// Each name here needs a row in kBodyStyles: BodyStyleOf answers an unknown name with the sedan,
// so a shape missing there would quietly get the sedan's size.
constexpr ShapeInfo kShapes[] = {
    {VehicleShape::Hatchback, "hatchback"}, {VehicleShape::Sedan, "sedan"}, {VehicleShape::Sports, "sports"},
    {VehicleShape::Suv, "suv"},             {VehicleShape::Pickup, "pickup"}, {VehicleShape::Van, "van"},
    {VehicleShape::Truck, "truck"},
};

// A style's usual size (width, height, length).
eng::Vec3 DefaultSize(VehicleShape s) { return BodyStyleOf(ShapeName(s)).size; }

// A price the garage can show and a balance can reach; a wrong one leaves
// the vehicle on sale at this price, never free.
constexpr int kMaxPrice = 1000000;

// "#RRGGBB" or [r, g, b] in 0..1; a wrong one keeps the default (warned).
eng::Color ColorField(const eng::DataFields& f, const char* key, eng::Color def) {
  if (!f.Has(key)) return def;
  const nlohmann::json& j = f.json().at(key);
  eng::Color c;
  // A string that is not a hex colour fails the array test as well and so reaches the warning
  // below.
  if (j.is_string() && eng::ParseHexColor(j.get<std::string>(), &c)) {
    return c;
  } else if (j.is_array() && j.size() == 3) {
    float v[3];
    bool ok = true;
    for (size_t i = 0; ok && i < 3; ++i) {
      // NAN stands in for a value that is not a number, so the one range test refuses it too:
      // [0.2, "x", 0.5] stops at index 1 and the whole colour is dropped.
      double d = j[i].is_number() ? j[i].get<double>() : NAN;
      ok = std::isfinite(d) && d >= 0 && d <= 1;
      v[i] = ok ? float(d) : 0.f;
    }
    if (ok) return eng::Color(v[0], v[1], v[2], 1);
  }
  f.Warn(key, j, "must be \"#RRGGBB\" or [r, g, b] from 0 to 1", "the default");
  return def;
}

// Width, height, length in metres within what a lot can hold.
eng::Vec3 SizeField(const eng::DataFields& f, eng::Vec3 def) {
  if (!f.Has("size")) return def;
  const nlohmann::json& s = f.json().at("size");
  // Both bounds are excluded: a width of exactly 10 is refused, 9.9 passes. One bad number
  // discards all three, so a size is never part document and part default.
  static const double kMin[] = {0.3, 0.3, 0.5}, kMax[] = {10, 10, 30};
  float c[3];
  bool ok = s.is_array() && s.size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) {
    double d = s[i].is_number() ? s[i].get<double>() : NAN;
    ok = std::isfinite(d) && d > kMin[i] && d < kMax[i];
    c[i] = ok ? float(d) : 0.f;
  }
  if (ok) return {c[0], c[1], c[2]};
  f.Warn("size", s, "must be [width 0.3-10, height 0.3-10, length 0.5-30]", "the shape's own");
  return def;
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

// The output is cleared first, so a failed parse leaves it empty. The error text is also set on
// success when entries were skipped; callers must go by the return value, not by the text.
bool VehicleCatalog::Parse(const std::string& text, std::vector<VehicleEntry>& out, std::string* error,
                           const std::string& source) {
  out.clear();
  // The last argument turns exceptions off, so broken text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not a JSON document";
    return false;
  }
  // Points into doc, which has to stay alive and unchanged while the entries are read.
  const nlohmann::json* list = nullptr;
  if (doc.is_object() && doc.contains("vehicles")) list = &doc["vehicles"];
  if (!list || !list->is_array()) {
    if (error) *error = "no \"vehicles\" list";
    return false;
  }
  const eng::DataFields top(doc, "VehicleCatalog: " + source);
  int skipped = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& item = (*list)[i];
    const std::string where = "vehicles[" + std::to_string(i) + "]";
    const eng::DataFields v = top.Member(item, where);
    // Looked up on the raw item, since an element may not be an object at all, and indexing a
    // const object by a key it lacks is undefined.
    const nlohmann::json* name = item.is_object() && item.contains("name") ? &item["name"] : nullptr;
    if (!name || !name->is_string() || name->get<std::string>().empty()) {
      top.Warn(where + ".name", name ? *name : item, "must be a non-empty text", "nothing: the entry is skipped");
      ++skipped;
      continue;
    }
    VehicleEntry e;
    e.name = name->get<std::string>();
    e.displayName = v.Text("display", e.name);
    // The fallback is the top price and not the entry's own 0, because 0 means free.
    e.price = v.Int("price", kMaxPrice, 0, kMaxPrice);
    e.unlocked = v.Flag("unlocked", false);
    std::string type = v.Text("type", "car");
    if (type != "car" && type != "truck") {
      v.Warn("type", type, "must be \"car\" or \"truck\"", "\"car\"");
      type = "car";
    }
    e.truck = type == "truck";
    e.controller = v.Text("controller", e.truck ? "truck" : "car");
    // The type sets the fallback shape. ShapeFromName leaves it untouched for an unknown name, so
    // the warning can report the shape that is kept.
    e.shape = e.truck ? VehicleShape::Truck : VehicleShape::Sedan;
    std::string shape = v.Text("shape", ShapeName(e.shape));
    if (!ShapeFromName(shape, e.shape)) v.Warn("shape", shape, "not a known body style", ShapeName(e.shape));
    e.size = DefaultSize(e.shape);
    e.color = ColorField(v, "color", e.color);
    e.accent = ColorField(v, "accent", e.accent);
    const eng::DataFields ratings = v.Object("ratings");
    e.maxSpeed = ratings.Float("speed", e.maxSpeed, 0, 1);
    e.maxHandling = ratings.Float("handling", e.maxHandling, 0, 1);
    e.maxBraking = ratings.Float("braking", e.maxBraking, 0, 1);
    e.acceleration = ratings.Float("acceleration", e.acceleration, 0, 1);
    e.size = SizeField(v, e.size);
    // Names are keys (ownership); a repeated one would share a key with the first.
    if (std::any_of(out.begin(), out.end(), [&](const VehicleEntry& o) { return o.name == e.name; })) {
      v.Warn("name", e.name, "already used by an earlier vehicle", "nothing: the entry is skipped");
      ++skipped;
      continue;
    }
    out.push_back(std::move(e));
  }
  if (out.empty()) {
    if (error) *error = "no usable vehicle in the list";
    return false;
  }
  // With three entries, one nameless and one repeated, the caller gets one vehicle, true, and "2
  // unusable entries skipped".
  if (skipped && error) *error = std::to_string(skipped) + " unusable entries skipped";
  return true;
}

// The first vehicle is unlocked and costs nothing, so there is one to drive without any coins.
// Ratings stay at the struct's 0.5.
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

}  // namespace menu
