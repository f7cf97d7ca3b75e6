// The sounds of a level as it is driven: the player's engine (pitch and
// volume follow speed and throttle), tyre squeal under hard braking or in a
// sharp turn, the reverse beeper, the chime when a parking hold starts, the
// "parked" sound when it completes, and an impact for every contact of the
// player's vehicle, louder the faster it hit. Every source goes through the
// sound-effects mixer group, so the settings' sound volume applies.
#pragma once
#include <memory>

#include "game/Parker.h"
#include "platform/audio/audio.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class LevelAudio : public eng::Component {
 public:
  // The group every source plays through (the "Sound" group of "SFX").
  std::shared_ptr<audio::AudioMixerGroup> output;

  // Engine pitch at idle and at the top speed with the pedal down.
  float idlePitch = 1.f;
  float topPitch = 2.4f;
  // Squeal: braking harder than this above `squealKmh`, or turning with a
  // sideways acceleration above `squealLateral` (m/s²).
  float squealKmh = 12.f;
  float squealLateral = 5.f;
  // Impacts at or above this speed (m/s) crash; below it they bump. The
  // volume grows with the speed up to `loudImpact`.
  float crashSpeed = 2.f;
  float loudImpact = 5.f;

  audio::AudioSource* engine() const { return engine_.get(); }
  audio::AudioSource* squeal() const { return squeal_.get(); }
  audio::AudioSource* beeper() const { return beeper_.get(); }
  audio::AudioSource* effects() const { return effects_.get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The impact of one contact (also what the tests call).
  void PlayImpact(float speed);

 private:
  audio::AudioSource* MakeSource(const char* name, bool loop);
  void Silence();
  void Loop(audio::AudioSource* s, const std::shared_ptr<audio::AudioClip>& clip, bool on, bool paused);

  eng::Ref<audio::AudioSource> engine_, squeal_, beeper_, effects_;
  eng::Ref<car::Vehicle> vehicle_;
  eng::Ref<Parker> parker_;
  bool holding_ = false, parked_ = false;
  float squealLevel_ = 0;
  int contactHook_ = 0;
  eng::Ref<car::VehicleSceneManager> hookedTo_;
};
