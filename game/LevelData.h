// Level data as authored in assets/levels/levelNN.json: the mission of one
// level (statement, time limit, objectives with their vehicles, targets,
// trucks and autopilot paths) and the props the level adds to the lot. The
// object names given here are the names the scene objects get, and the names
// that objectives refer to.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace game {

// Placement on the lot: ground position (x, z; y when authored) and heading in degrees.
struct Pose {
  eng::Vec3 pos{0, 0, 0};
  float yaw = 0;
};

struct PropBox {  // walls, kerbs, blocks, dock platforms
  std::string name;
  std::string kind = "wall";  // "wall", "kerb", "block", "dock"
  Pose pose;
  eng::Vec3 size{1, 1, 1};    // width (x), height (y), length (z); sits on the ground
  bool hidden = false;        // shown later by an objective
};

struct PropCar {  // a parked car: a solid obstacle
  std::string name;
  Pose pose;
  std::string shape = "sedan";
  eng::Color color{0.6f, 0.6f, 0.6f, 1};
  bool hidden = false;
};

struct PropCone {
  std::string name;
  Pose pose;
  bool hidden = false;
};

struct PropBay {  // painted lot marking (decoration)
  std::string name;
  Pose pose;
  eng::Vec2 size{2.8f, 5.6f};  // width, length
};

struct PropTruck {  // a container truck standing in the lot
  std::string name;
  Pose pose;
  bool hidden = false;  // shown later by an objective
};

struct DrivePoint {
  eng::Vec3 pos{0, 0, 0};
  float speed = 4.f;     // m/s wanted on the way to this point
  bool reverse = false;  // the leg to this point is driven backwards
};

struct TargetData {
  std::string name;
  Pose pose;                    // world pose, or relative to `inTruck`
  eng::Vec2 size{2.8f, 5.6f};   // painted bay (width, length)
  eng::Vec2 zone{1.2f, 1.6f};   // area the probe must be over (width, length)
  std::string inTruck;          // "" or the name of a truck (or "shared") the target sits in
};

struct ObjectiveData {
  std::string name;
  std::string vehicle = "car";  // "car" (the garage's choice) or "truck"
  std::string startName;
  Pose start;
  TargetData target;
  bool keep = false;              // DonotDisableAfter
  bool useSharedTruck = false;    // UseGlobalParkingTruck
  std::string ownTruck;           // UseThisParkingTruck with that truck
  Pose truckPoint;                // TruckParkingPoint
  bool hasTruckPoint = false;
  std::vector<std::string> enable, disable;
  bool disableAgain = false, enableAgain = false;
  std::vector<DrivePoint> autopilot;
};

struct LevelLayout {
  int number = 0;  // 1..10
  std::string name;
  std::string statement;
  float time = 60;
  std::vector<PropBox> boxes;
  std::vector<PropCar> cars;
  std::vector<PropCone> cones;
  std::vector<PropBay> bays;
  std::vector<PropTruck> trucks;
  std::vector<ObjectiveData> objectives;
};

// Parses one level document; false with a reason for a broken one (a
// structure the level cannot be built from, a position out of range). A
// field of a wrong type or out of its range is logged as a warning naming
// source, the field and the value, and takes its default.
bool ParseLevel(const std::string& jsonText, LevelLayout& out, std::string* error = nullptr,
                const std::string& source = "level document");
// Reads <dir>/level01.json .. level10.json. A missing or broken file is logged
// and gives a plain fallback level, so the list always has ten playable entries.
std::vector<LevelLayout> LoadLevels(const std::string& dir);
// The level used in place of an unusable file: one bay straight ahead.
LevelLayout FallbackLevel(int number);

}  // namespace game
