// The garage's vehicle catalogue: one Cars record per vehicle in garage order,
// made from the "PlayerCars" catalogue (assets/vehicles.json) on first use and
// kept for the rest of the run, so an "unlocked" set at run time stays set.
#pragma once
#include <memory>
#include <vector>

#include "menu/VehicleCatalog.h"
#include "platform/engine/resources.h"

class Cars {
 public:
  eng::Template playerCar;          // the drivable vehicle (its tuning family); unused by the menu
  eng::Template playerCarShowcase;  // the display model shown in the garage
  float maxSpeed = 0;
  float maxHandling = 0;
  float maxBraking = 0;
  bool unlocked = false;
  int price = 0;
  // The catalogue entry the record was made from.
  menu::VehicleEntry entry;
};

class PlayerCars {
 public:
  eng::Template bombedVehicleForBombMode;  // kept for the catalogue; no operation uses it
  std::vector<Cars> cars;

  static PlayerCars* Instance();
  // Builds the records from catalogue entries (the garage's showcase
  // templates are named after the entries).
  static std::unique_ptr<PlayerCars> FromEntries(const std::vector<menu::VehicleEntry>& entries);
  // Forgets the kept catalogue (tests; the next Instance() reads it again).
  static void ResetState();

 private:
  static inline std::unique_ptr<PlayerCars> instance_;
};
