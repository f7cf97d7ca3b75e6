// The vehicle catalogue as data (assets/vehicles.json): garage order, names,
// prices, looks and ratings, and which driving template each vehicle uses.
// The garage shows it; the level scene reads the selected entry to spawn the
// player's vehicle. Also builds the display model of an entry from the render
// primitives, so the garage and the level show the same shape and colours.
#pragma once
#include <string>
#include <vector>

#include "menu/VehicleGeometry.h"
#include "platform/carcontroller/tuning.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace eng {
class GameObject;
}
namespace render {
class ModelSlot;
}

namespace menu {

// Body styles the model builder knows; each has its own proportions.
enum class VehicleShape { Hatchback, Sedan, Sports, Suv, Pickup, Van, Truck };

struct VehicleEntry {
  // Name of the showcase template; the garage copy is named name + "(Clone)",
  // so the ownership key is name + "(Clone)Owned".
  std::string name;
  std::string displayName;  // shown in the garage
  int price = 0;            // coins; 0 or less is free
  bool unlocked = false;    // free from the start
  bool truck = false;       // true for trucks (the level uses truck handling)
  // Car-controller tuning template the level drives this vehicle with
  // ("car" or "truck" families; see platform/carcontroller).
  std::string controller = "car";
  VehicleShape shape = VehicleShape::Sedan;
  eng::Color color = eng::Color(0.8f, 0.1f, 0.1f, 1);
  eng::Color accent = eng::Color(0.1f, 0.1f, 0.1f, 1);
  // Display ratings, 0..1, for the stat bars.
  float maxSpeed = 0.5f;
  float maxHandling = 0.5f;
  float maxBraking = 0.5f;
  float acceleration = 0.5f;
  // Body size in metres (length along Z, width along X, roof height).
  eng::Vec3 size{1.8f, 1.4f, 4.2f};

  std::string showcaseName() const { return name + "(Clone)"; }
  std::string ownedKey() const { return showcaseName() + "Owned"; }
};

// Where the display model puts its wheels (object space, metres); the
// physics uses the same (see VehicleGeometry.h).
struct ModelGeometry {
  float wheelRadius = 0.34f;
  float wheelWidth = 0.26f;
  float clearance = 0.2f;   // ground to the bottom of the body
  float track = 1.5f;       // between left and right wheel centres
  float frontAxleZ = 1.4f;
  float rearAxleZ = -1.4f;
  std::vector<float> extraAxlesZ;  // fixed wheels beyond the four driven ones (trucks)
};

// The model of one vehicle whose lights its driving switches: the slot it
// is built by (its own tail and reverse light materials once built).
struct ModelLights {
  eng::Ref<render::ModelSlot> slot;
};

class VehicleCatalog {
 public:
  // The catalogue, read from <assets>/vehicles.json on first use and kept.
  // A missing or broken file gives the built-in catalogue (logged).
  static const std::vector<VehicleEntry>& All();
  static int Count() { return int(All().size()); }
  // Null when the index is outside the catalogue.
  static const VehicleEntry* At(int index);
  // "SelectedPlayerCarIndex" clamped into the catalogue (0 when outside).
  static int SelectedIndex();
  // The entry the player drives.
  static const VehicleEntry& Selected();

  // Parses a catalogue document; false with a reason for a broken one.
  // Entries without a usable name are skipped; a field of a wrong type or
  // out of its range is warned about (source, field, value) and takes its
  // default (a wrong price: the highest price, never free).
  static bool Parse(const std::string& jsonText, std::vector<VehicleEntry>& out, std::string* error = nullptr,
                    const std::string& source = "vehicles.json");
  // Replaces the kept catalogue (tests) or forgets it (reread on next use).
  static void Set(std::vector<VehicleEntry> entries);
  static void ResetState();
  // The catalogue used when the file is unusable.
  static std::vector<VehicleEntry> BuiltIn();

  static ModelGeometry Geometry(const VehicleEntry& entry);
  // Adds the display model under `root`: a child "Model" where the style's
  // model (build/streaming/models/<shape>.glb) is built once read, painted in
  // the entry's colours and stretched to its size, centred on the root,
  // standing on y = 0, nose towards +Z; and the wheel pivots "WheelFL",
  // "WheelFR", "WheelRL", "WheelRR" (and "WheelRL2", "WheelRR2" on a truck's
  // second rear axle) as children of `root`, where the physics puts the
  // wheels (the names the car controller moves; each turns about its local
  // X axis). With `lights`, the model gets its own light materials. Returns
  // the "Model" object.
  static eng::GameObject* BuildModel(eng::GameObject* root, const VehicleEntry& entry, ModelLights* lights = nullptr);
  // The car-controller tuning for an entry: its family ("car"/"truck") with
  // the body box and wheel placement of the display model.
  static car::VehicleTuning Tuning(const VehicleEntry& entry);
};

const char* ShapeName(VehicleShape s);
bool ShapeFromName(const std::string& s, VehicleShape& out);

}  // namespace menu
