// Keeps the score of the level being played: the contacts of the player's
// vehicle with walls, vehicles and props while driving, and, once the level
// is won, its result (stars, time, contacts), recorded as the level's best
// when it beats it. The level flow's own rules do not look at any of this.
#pragma once
#include <optional>

#include "shared/LevelStars.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class LevelScore : public eng::Component {
 public:
  // The level's time limit (the stars' yardstick) and index (the best key's).
  float timeLimit = 60.f;
  int level = 0;

  int contacts() const { return contacts_; }
  // Counts one contact (the player's vehicle reports them by itself).
  void AddContact() { ++contacts_; }
  // The result once the level is won (the first call after the win works
  // it out and records the best), empty before.
  const std::optional<game::LevelStars>& result();
  // Whether that result was a new best.
  bool newBest() const { return newBest_; }

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Hook();
  int contacts_ = 0;
  std::optional<game::LevelStars> result_;
  bool newBest_ = false;
  int hook_ = 0;
  eng::Ref<car::VehicleSceneManager> hookedTo_;
};
