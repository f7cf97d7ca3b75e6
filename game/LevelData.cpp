// Reading level documents. Anything unusable in a document is reported and
// the level falls back to a plain one; nothing in a file can stop the game.
#include "game/LevelData.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/data_fields.h"
#include "platform/engine/localfile.h"
#include "platform/engine/log.h"

namespace game {
namespace {

using nlohmann::json;

// Thrown for faults that refuse the whole level and caught in ParseLevel. It owns its text, so
// what() stays valid as long as the exception does.
struct Bad : std::exception {
  std::string why;
  explicit Bad(std::string w) : why(std::move(w)) {}
  const char* what() const noexcept override { return why.c_str(); }
};

// Lots are a few hundred metres across; anything beyond this is a typo.
constexpr double kMaxCoord = 10000;

// A number of a position or path, checked before it is narrowed; a level
// cannot be placed without it, so a wrong one refuses the level.
float Coord(const json& v, const std::string& what) {
  // Anything but a number becomes NaN, so one finiteness test covers wrong types as well. The
  // range is tested on the double, before narrowing could change it.
  double d = v.is_number() ? v.get<double>() : NAN;
  if (!std::isfinite(d) || std::fabs(d) > kMaxCoord)
    throw Bad(what + " is " + eng::DataValueText(v) + " (must be a number from -" + eng::DataNumberText(kMaxCoord) +
              " to " + eng::DataNumberText(kMaxCoord) + ")");
  return float(d);
}

// [x, z] on the ground or [x, y, z].
eng::Vec3 Position(const json& v, const std::string& what) {
  // The length is checked before the loop because c has room for three numbers only.
  if (!v.is_array() || (v.size() != 2 && v.size() != 3))
    throw Bad(what + " is " + eng::DataValueText(v) + ": position must be [x, z] or [x, y, z]");
  float c[3];
  for (size_t i = 0; i < v.size(); ++i) c[i] = Coord(v[i], what + "[" + std::to_string(i) + "]");
  // Two numbers are x and z, not x and y: [3, 7] becomes (3, 0, 7).
  if (v.size() == 2) return {c[0], 0.f, c[1]};
  return {c[0], c[1], c[2]};
}

// Sizes: n positive numbers up to 1000 m; a wrong one gives the default.
template <class V, size_t N>
V Sizes(const eng::DataFields& f, const char* key, V def) {
  // A missing key takes the default silently, while a present but wrong one is also logged. The
  // value is taken whole or not at all: [2, -1] gives the full default, not a mix.
  if (!f.Has(key)) return def;
  const json& v = f.json().at(key);
  float c[N];
  bool ok = v.is_array() && v.size() == N;
  // The loop stops at the first bad entry and leaves the rest of c unset, so c may be read only
  // when ok is still true.
  for (size_t i = 0; ok && i < N; ++i) {
    double d = v[i].is_number() ? v[i].get<double>() : NAN;
    ok = std::isfinite(d) && d > 0 && d <= 1000;
    c[i] = ok ? float(d) : 0.f;
  }
  if (!ok) {
    f.Warn(key, v, "must be " + std::to_string(N) + " sizes from 0 to 1000", "the default");
    return def;
  }
  if constexpr (N == 2)
    return {c[0], c[1]};
  else
    return {c[0], c[1], c[2]};
}

// The position is required and throws when absent or wrong; the yaw is optional and falls back to
// 0.
Pose PoseOf(const eng::DataFields& f, const std::string& what) {
  if (!f.Has("pos")) throw Bad(what + " has no 'pos'");
  Pose p;
  p.pos = Position(f.json().at("pos"), f.Name("pos"));
  p.yaw = f.Float("yaw", 0, -3600, 3600);
  return p;
}

eng::Color ColorOf(const eng::DataFields& f, eng::Color def) {
  if (!f.Has("color")) return def;
  const json& v = f.json().at("color");
  eng::Color c;
  if (v.is_string() && eng::ParseHexColor(v.get<std::string>(), &c)) return c;
  f.Warn("color", v, "must be \"#RRGGBB\"", "the default");
  return def;
}

// Returns a reference into the document, or to one shared empty array when the key is absent, so
// callers can loop without a test. It must not be kept longer than the document. A value that is
// not a list refuses the level.
const json& List(const eng::DataFields& f, const char* key) {
  static const json empty = json::array();
  if (!f.Has(key)) return empty;
  const json& v = f.json().at(key);
  if (!v.is_array()) throw Bad(f.Name(key) + " is " + eng::DataValueText(v) + ": must be a list");
  return v;
}

// Each element of a list as a field reader named "key[i]".
template <class Fn>
void EachObject(const eng::DataFields& f, const char* key, Fn fn) {
  const json& list = List(f, key);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string name = f.Name(key) + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) throw Bad(name + " is " + eng::DataValueText(list[i]) + ": must be an object");
    fn(f.Member(list[i], name), name, i);
  }
}

// One entry that is not a string refuses the level, since these names tell an objective which
// objects to switch.
std::vector<std::string> Names(const eng::DataFields& f, const char* key) {
  std::vector<std::string> out;
  for (auto& e : List(f, key)) {
    if (!e.is_string()) throw Bad(f.Name(key) + " holds " + eng::DataValueText(e) + ": must list names");
    out.push_back(e.get<std::string>());
  }
  return out;
}

// The index counts from 0, and the default scene names add one: the first objective gets Start1
// and ParkingPoint1.
ObjectiveData ObjectiveOf(const eng::DataFields& j, int index) {
  ObjectiveData o;
  const std::string& tag = j.path();
  o.name = j.Text("name", "objective " + std::to_string(index));
  o.vehicle = j.Text("vehicle", "car");
  // An unknown vehicle refuses the level instead of falling back to the car, so a misspelt truck
  // does not quietly change the mission.
  if (o.vehicle != "car" && o.vehicle != "truck")
    throw Bad(j.Name("vehicle") + " is " + eng::DataValueText(json(o.vehicle)) + ": must be \"car\" or \"truck\"");
  if (!j.Has("start")) throw Bad(tag + " has no 'start'");
  eng::DataFields start = j.Object("start");
  o.start = PoseOf(start, j.Name("start"));
  o.startName = start.Text("name", "Start" + std::to_string(index + 1));
  if (!j.Has("target")) throw Bad(tag + " has no 'target'");
  eng::DataFields t = j.Object("target");
  o.target.pose = PoseOf(t, j.Name("target"));
  o.target.name = t.Text("name", "ParkingPoint" + std::to_string(index + 1));
  // The defaults are the values TargetData starts with, so changing them in the struct changes
  // them here too.
  o.target.size = Sizes<eng::Vec2, 2>(t, "size", o.target.size);
  o.target.zone = Sizes<eng::Vec2, 2>(t, "zone", o.target.zone);
  o.target.inTruck = t.Text("inTruck", "");
  o.keep = j.Flag("keep", false);
  o.useSharedTruck = j.Flag("useSharedTruck", false);
  o.ownTruck = j.Text("ownTruck", "");
  if (j.Has("truckPoint")) {
    o.truckPoint = PoseOf(j.Object("truckPoint"), j.Name("truckPoint"));
    // The flag tells an authored truck point from the default pose, which is itself a valid place
    // at the origin.
    o.hasTruckPoint = true;
  }
  o.enable = Names(j, "enable");
  o.disable = Names(j, "disable");
  o.disableAgain = j.Flag("disableAgain", false);
  o.enableAgain = j.Flag("enableAgain", false);
  // Points are kept in file order, which is the order of the legs. The speed default comes from
  // DrivePoint, and a given speed must lie between 0.1 and 50.
  EachObject(j, "autopilot", [&](const eng::DataFields& p, const std::string& name, size_t) {
    DrivePoint d;
    if (!p.Has("pos")) throw Bad(name + " has no 'pos'");
    d.pos = Position(p.json().at("pos"), p.Name("pos"));
    d.speed = p.Float("speed", d.speed, 0.1f, 50);
    d.reverse = p.Flag("reverse", false);
    o.autopilot.push_back(d);
  });
  return o;
}

// Fills l step by step and throws at the first fault that refuses the level, so l may be left half
// filled. Callers must pass a layout they can throw away.
void ParseInto(const json& doc, const std::string& source, LevelLayout& l) {
  if (!doc.is_object()) throw Bad("the document is not an object");
  eng::DataFields j(doc, source);
  // The file's own number only names it; the list position counts.
  int number = j.Int("level", l.number, 1, 1000);
  l.name = j.Text("name", "Level " + std::to_string(number));
  l.statement = j.Text("statement", "");
  // A level needs time to be won, and one that never ends is no level.
  l.time = j.Float("time", l.time, 1, 3600);
  // Wraps EachObject for the prop lists, which have no use for the element's index.
  auto each = [&](const char* key, auto fn) {
    EachObject(j, key, [&](const eng::DataFields& e, const std::string& name, size_t) { fn(e, name); });
  };
  each("boxes", [&](const eng::DataFields& e, const std::string& name) {
    PropBox b;
    b.name = e.Text("name", "");
    b.kind = e.Text("kind", "wall");
    b.pose = PoseOf(e, name);
    b.size = Sizes<eng::Vec3, 3>(e, "size", b.size);
    b.hidden = e.Flag("hidden", false);
    l.boxes.push_back(b);
  });
  each("cars", [&](const eng::DataFields& e, const std::string& name) {
    PropCar c;
    c.name = e.Text("name", "");
    c.pose = PoseOf(e, name);
    c.shape = e.Text("shape", c.shape);
    c.color = ColorOf(e, c.color);
    c.hidden = e.Flag("hidden", false);
    l.cars.push_back(c);
  });
  each("cones", [&](const eng::DataFields& e, const std::string& name) {
    PropCone c;
    c.name = e.Text("name", "");
    c.pose = PoseOf(e, name);
    c.hidden = e.Flag("hidden", false);
    l.cones.push_back(c);
  });
  each("bays", [&](const eng::DataFields& e, const std::string& name) {
    PropBay b;
    b.name = e.Text("name", "");
    b.pose = PoseOf(e, name);
    b.size = Sizes<eng::Vec2, 2>(e, "size", b.size);
    l.bays.push_back(b);
  });
  each("trucks", [&](const eng::DataFields& e, const std::string& name) {
    PropTruck t;
    t.name = e.Text("name", "");
    // Targets refer to a truck by its name through inTruck, so a nameless truck could not be
    // found. Other props may stay nameless.
    if (t.name.empty()) throw Bad(name + ": a truck needs a name");
    t.pose = PoseOf(e, name);
    t.hidden = e.Flag("hidden", false);
    l.trucks.push_back(t);
  });
  int index = 0;
  EachObject(j, "objectives", [&](const eng::DataFields& e, const std::string& name, size_t) {
    l.objectives.push_back(ObjectiveOf(e, index++));
  });
  // Checked at the end, so it catches both a missing list and an empty one.
  if (l.objectives.empty()) throw Bad("a level needs at least one objective");
}

}  // namespace

// Parses into a local layout and moves it to out only on success, so a failed call leaves out as
// it was. The reason is written only when error is not null.
bool ParseLevel(const std::string& jsonText, LevelLayout& out, std::string* error, const std::string& source) {
  // With exceptions switched off, a syntax error comes back as a discarded value, which has to be
  // tested before use.
  json j = json::parse(jsonText, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "not a JSON document";
    return false;
  }
  LevelLayout l;
  // The caller's number is carried over, as it is the default for the document's level field and
  // ParseInto does not set it.
  l.number = out.number;
  try {
    ParseInto(j, "Levels: " + source, l);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  out = std::move(l);
  return true;
}

// The start is 20 m behind the bay with both at yaw 0, so the drive is a straight line along +z.
// The autopilot covers the first 12 m at 4 m/s and the last 8 m at 2 m/s.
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

// Each number adds exactly one entry, parsed or fallback, so level n is found at index n - 1.
std::vector<LevelLayout> LoadLevels(const std::string& dir) {
  std::vector<LevelLayout> out;
  for (int n = 1; n <= 10; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "level%02d.json", n);
    std::string path = dir + "/" + file;
    LevelLayout l;
    l.number = n;
    // Reading and parsing share this reason, and parsing is skipped when reading fails, so the
    // warning names the step that went wrong.
    std::string why, text;
    // A FIFO or a device in the file's place is refused, never waited on.
    if (eng::ReadLocalFile(path, &text, &why) && ParseLevel(text, l, &why, path)) {
      l.number = n;
      out.push_back(std::move(l));
      continue;
    }
    eng::Log::Warning("Levels: " + path + " unusable (" + why + "), playing a plain level instead");
    out.push_back(FallbackLevel(n));
  }
  return out;
}

}  // namespace game
