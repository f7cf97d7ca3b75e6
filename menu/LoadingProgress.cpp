// Loading screen progress.
#include "menu/LoadingProgress.h"

#include <algorithm>
#include <cmath>

#include "menu/MainMenuHandler.h"
#include "menu/PlayerCars.h"
#include "platform/engine/time.h"
#include "shared/GameKeys.h"

namespace {
const char* kTips[] = {
    "Hold the vehicle inside the glowing bay for two seconds to park it.",
    "Gentle on the pedal: a parked car needs a slow, steady approach.",
    "Reverse into tight spots; the rear wheels turn the car less.",
    "Switch the camera to see the bay lines better.",
    "Watch the mini-map: your next target is marked on it.",
    "Coins from the daily reward buy new vehicles in the garage.",
};
}

void LoadingProgress::OnEnable() {
  started_ = eng::Time::time();
  if (bar) bar->setFillAmount(0);
  int level = game::GameKeys::SelectedLevelIndex();
  if (details) {
    std::string vehicle;
    if (MainMenuHandler* h = MainMenuHandler::Instance()) {
      auto& cars = PlayerCars::Instance()->cars;
      // SelectCar stores the choice only when the delay ends, so the vehicle on display counts
      // here if it is owned, else the stored one.
      int i = h->CurrentCarOwned() ? h->carIndex : game::GameKeys::SelectedPlayerCarIndex();
      if (i >= 0 && i < int(cars.size())) vehicle = cars[size_t(i)].entry.displayName;
    }
    details->text = "LEVEL " + std::to_string(level + 1) + (vehicle.empty() ? "" : "   |   " + vehicle);
  }
  // Level 7 with six tips gives 7 % 6 = 1, the second tip; abs keeps a negative index from turning
  // into a huge size_t.
  if (tip) tip->text = kTips[size_t(std::abs(level)) % (sizeof(kTips) / sizeof(kTips[0]))];
}

void LoadingProgress::Update() {
  // A duration of zero or less counts as finished, which also avoids dividing by it. With 10
  // seconds, 2.5 seconds after opening t is 0.25 and the label reads 25%.
  float t = duration > 0 ? float((eng::Time::time() - started_) / duration) : 1.f;
  t = std::clamp(t, 0.f, 1.f);
  if (bar) bar->setFillAmount(t);
  if (percent) percent->text = std::to_string(int(std::floor(t * 100.f))) + "%";
}
