// The driver of --autoplay: operates the level screens through their buttons
// and drives the player's vehicle along the waypoints authored with each
// objective (forward and reverse legs), through the same controller axes a
// player's game pad uses. Pure-pursuit steering, speed held by a simple
// proportional pedal, and a final creep onto the parking target.
#pragma once
#include <vector>

#include "game/LevelData.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace car {
class Vehicle;
}

namespace game {

class Autopilot : public eng::Component {
 public:
  // Leave the game once the level has ended (a single-level run).
  bool quitAfterLevel = false;
  // Real seconds a screen is shown before its button is pressed.
  float buttonDelay = 0.6f;
  // Longest a screen's native ad keeps the button waiting, real seconds.
  static constexpr double kLongestWait = 15;
  // The levels whose objectives carry the waypoints driven.
  const std::vector<LevelLayout>* levels = nullptr;

  void Update() override;
  void OnDisable() override;

  // Driving state, for tests and the log.
  int leg() const { return leg_; }
  int legCount() const { return int(legs_.size()); }

 private:
  struct Leg {
    std::vector<eng::Vec3> points;  // first point: where the leg starts
    std::vector<float> speeds;      // wanted speed towards each point
    bool reverse = false;
  };
  void OperateScreens();
  void Drive(car::Vehicle* v);
  void StartPath(car::Vehicle* v, const std::vector<game::DrivePoint>& path);
  void Release();

  eng::Ref<car::Vehicle> vehicle_;
  std::vector<Leg> legs_;
  int leg_ = 0;
  int seg_ = 0;
  double stillSince_ = -1;
  double stuckSince_ = -1;
  eng::Vec3 stuckFrom_{0, 0, 0};
  double recoverUntil_ = -1;
  double screenSince_ = -1;
  int retries_ = 0;
  eng::GameObject* screen_ = nullptr;  // compared only, never dereferenced
  bool pressed_ = false;
};

}  // namespace game
