// Catalogue records and their showcase templates.
#include "menu/PlayerCars.h"

#include "platform/engine/gameobject.h"

std::unique_ptr<PlayerCars> PlayerCars::FromEntries(const std::vector<menu::VehicleEntry>& entries) {
  auto pc = std::make_unique<PlayerCars>();
  for (const auto& e : entries) {
    Cars c;
    c.entry = e;
    c.price = e.price;
    c.unlocked = e.unlocked;
    c.maxSpeed = e.maxSpeed;
    c.maxHandling = e.maxHandling;
    c.maxBraking = e.maxBraking;
    c.playerCarShowcase.name = e.name;
    c.playerCarShowcase.build = [e](eng::GameObject* root) { menu::VehicleCatalog::BuildModel(root, e); };
    // The level spawns the vehicle itself from the catalogue entry; the
    // template here only names its tuning family.
    c.playerCar.name = e.controller;
    pc->cars.push_back(std::move(c));
  }
  return pc;
}

PlayerCars* PlayerCars::Instance() {
  if (!instance_) instance_ = FromEntries(menu::VehicleCatalog::All());
  return instance_.get();
}

void PlayerCars::ResetState() { instance_.reset(); }
