// Reading level documents. Anything unusable in a document is reported and
// the level falls back to a plain one; nothing in a file can stop the game.
#include "game/LevelData.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/log.h"

namespace game {
namespace {

using nlohmann::json;

struct Bad : std::exception {
  std::string why;
  explicit Bad(std::string w) : why(std::move(w)) {}
  const char* what() const noexcept override { return why.c_str(); }
};

float Num(const json& j, const char* key, float def) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_number()) throw Bad(std::string("'") + key + "' is not a number");
  return v.get<float>();
}

bool Flag(const json& j, const char* key, bool def = false) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_boolean()) throw Bad(std::string("'") + key + "' is not true or false");
  return v.get<bool>();
}

std::string Str(const json& j, const char* key, const std::string& def = "") {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_string()) throw Bad(std::string("'") + key + "' is not a text");
  return v.get<std::string>();
}

// [x, z] on the ground or [x, y, z].
eng::Vec3 Position(const json& v, const char* what) {
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) throw Bad(std::string(what) + ": position must be [x, z] or [x, y, z]");
  for (auto& e : v)
    if (!e.is_number()) throw Bad(std::string(what) + ": position must hold numbers");
  if (v.size() == 2) return {v[0].get<float>(), 0.f, v[1].get<float>()};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

eng::Vec2 Pair(const json& j, const char* key, eng::Vec2 def) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Bad(std::string("'") + key + "' must be [a, b]");
  return {v[0].get<float>(), v[1].get<float>()};
}

eng::Vec3 Triple(const json& j, const char* key, eng::Vec3 def) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw Bad(std::string("'") + key + "' must be [a, b, c]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Pose PoseOf(const json& j, const char* what) {
  if (!j.is_object()) throw Bad(std::string(what) + " must be an object");
  Pose p;
  if (!j.contains("pos")) throw Bad(std::string(what) + " has no 'pos'");
  p.pos = Position(j.at("pos"), what);
  p.yaw = Num(j, "yaw", 0);
  return p;
}

eng::Color ColorOf(const json& j, eng::Color def) {
  if (!j.contains("color")) return def;
  const json& v = j.at("color");
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    unsigned r, g, b;
    if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3)
      return eng::Color::Rgb8(int(r), int(g), int(b));
  }
  throw Bad("'color' must be \"#RRGGBB\"");
}

const json& List(const json& j, const char* key) {
  static const json empty = json::array();
  if (!j.contains(key)) return empty;
  const json& v = j.at(key);
  if (!v.is_array()) throw Bad(std::string("'") + key + "' must be a list");
  return v;
}

std::vector<std::string> Names(const json& j, const char* key) {
  std::vector<std::string> out;
  for (auto& e : List(j, key)) {
    if (!e.is_string()) throw Bad(std::string("'") + key + "' must list names");
    out.push_back(e.get<std::string>());
  }
  return out;
}

ObjectiveData ObjectiveOf(const json& j, int index) {
  if (!j.is_object()) throw Bad("objective " + std::to_string(index) + " must be an object");
  ObjectiveData o;
  std::string tag = "objective " + std::to_string(index);
  o.name = Str(j, "name", tag);
  o.vehicle = Str(j, "vehicle", "car");
  if (o.vehicle != "car" && o.vehicle != "truck") throw Bad(tag + ": vehicle must be \"car\" or \"truck\"");
  if (!j.contains("start")) throw Bad(tag + " has no 'start'");
  o.start = PoseOf(j.at("start"), "start");
  o.startName = Str(j.at("start"), "name", "Start" + std::to_string(index + 1));
  if (!j.contains("target")) throw Bad(tag + " has no 'target'");
  const json& t = j.at("target");
  o.target.pose = PoseOf(t, "target");
  o.target.name = Str(t, "name", "ParkingPoint" + std::to_string(index + 1));
  o.target.size = Pair(t, "size", o.target.size);
  o.target.zone = Pair(t, "zone", o.target.zone);
  o.target.inTruck = Str(t, "inTruck");
  o.keep = Flag(j, "keep");
  o.useSharedTruck = Flag(j, "useSharedTruck");
  o.ownTruck = Str(j, "ownTruck");
  if (j.contains("truckPoint")) {
    o.truckPoint = PoseOf(j.at("truckPoint"), "truckPoint");
    o.hasTruckPoint = true;
  }
  o.enable = Names(j, "enable");
  o.disable = Names(j, "disable");
  o.disableAgain = Flag(j, "disableAgain");
  o.enableAgain = Flag(j, "enableAgain");
  for (auto& p : List(j, "autopilot")) {
    if (!p.is_object()) throw Bad(tag + ": autopilot points must be objects");
    DrivePoint d;
    d.pos = Position(p.at("pos"), "autopilot");
    d.speed = Num(p, "speed", d.speed);
    d.reverse = Flag(p, "reverse");
    o.autopilot.push_back(d);
  }
  return o;
}

void ParseInto(const json& j, LevelLayout& l) {
  if (!j.is_object()) throw Bad("the document is not an object");
  l.number = int(Num(j, "level", float(l.number)));
  l.name = Str(j, "name", "Level " + std::to_string(l.number));
  l.statement = Str(j, "statement");
  l.time = Num(j, "time", l.time);
  for (auto& e : List(j, "boxes")) {
    PropBox b;
    b.name = Str(e, "name");
    b.kind = Str(e, "kind", "wall");
    b.pose = PoseOf(e, "box");
    b.size = Triple(e, "size", b.size);
    b.hidden = Flag(e, "hidden");
    l.boxes.push_back(b);
  }
  for (auto& e : List(j, "cars")) {
    PropCar c;
    c.name = Str(e, "name");
    c.pose = PoseOf(e, "car");
    c.shape = Str(e, "shape", c.shape);
    c.color = ColorOf(e, c.color);
    c.hidden = Flag(e, "hidden");
    l.cars.push_back(c);
  }
  for (auto& e : List(j, "cones")) {
    PropCone c;
    c.name = Str(e, "name");
    c.pose = PoseOf(e, "cone");
    c.hidden = Flag(e, "hidden");
    l.cones.push_back(c);
  }
  for (auto& e : List(j, "bays")) {
    PropBay b;
    b.name = Str(e, "name");
    b.pose = PoseOf(e, "bay");
    b.size = Pair(e, "size", b.size);
    l.bays.push_back(b);
  }
  for (auto& e : List(j, "trucks")) {
    PropTruck t;
    t.name = Str(e, "name");
    if (t.name.empty()) throw Bad("a truck needs a name");
    t.pose = PoseOf(e, "truck");
    t.hidden = Flag(e, "hidden");
    l.trucks.push_back(t);
  }
  const json& objs = List(j, "objectives");
  for (size_t i = 0; i < objs.size(); ++i) l.objectives.push_back(ObjectiveOf(objs[i], int(i)));
  if (l.objectives.empty()) throw Bad("a level needs at least one objective");
}

}  // namespace

bool ParseLevel(const std::string& jsonText, LevelLayout& out, std::string* error) {
  json j = json::parse(jsonText, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "not a JSON document";
    return false;
  }
  LevelLayout l;
  l.number = out.number;
  try {
    ParseInto(j, l);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  out = std::move(l);
  return true;
}

LevelLayout FallbackLevel(int number) {
  LevelLayout l;
  l.number = number;
  l.name = "Level " + std::to_string(number);
  l.statement = "Drive into the glowing bay ahead and hold still.";
  l.time = 90;
  ObjectiveData o;
  o.name = "Park";
  o.startName = "Start1";
  o.start.pos = {0, 0, -20};
  o.target.name = "ParkingPoint1";
  o.target.pose.pos = {0, 0, 0};
  o.autopilot = {{{0, 0, -8}, 4.f, false}, {{0, 0, 0}, 2.f, false}};
  l.objectives.push_back(o);
  return l;
}

std::vector<LevelLayout> LoadLevels(const std::string& dir) {
  std::vector<LevelLayout> out;
  for (int n = 1; n <= 10; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "level%02d.json", n);
    std::string path = dir + "/" + file;
    std::ifstream in(path, std::ios::binary);
    LevelLayout l;
    l.number = n;
    std::string why;
    if (!in) {
      why = "missing";
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      if (ParseLevel(ss.str(), l, &why)) {
        l.number = n;
        out.push_back(std::move(l));
        continue;
      }
    }
    eng::Log::Warning("Levels: " + path + " unusable (" + why + "), playing a plain level instead");
    out.push_back(FallbackLevel(n));
  }
  return out;
}

}  // namespace game
