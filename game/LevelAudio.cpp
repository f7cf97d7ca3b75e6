// Level sounds driven by the player's vehicle and its parking detector.
#include "game/LevelAudio.h"

#include <algorithm>
#include <cmath>

#include "controls/SoundBank.h"
#include "shared/GameKeys.h"
#include "game/GameManager.h"
#include "game/Parker.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"

// The source sits on a child object of its own under this one. The mixer group is read here and
// again in Start, so an output assigned between Awake and Start still reaches all four sources.
audio::AudioSource* LevelAudio::MakeSource(const char* name, bool loop) {
  eng::GameObject* g = eng::GameObject::Create(name, gameObject());
  auto* s = g->AddComponent<audio::AudioSource>();
  s->loop = loop;
  s->outputAudioMixerGroup = output;
  return s;
}

void LevelAudio::Awake() {
  engine_.reset(MakeSource("Engine", true));
  squeal_.reset(MakeSource("TyreSqueal", true));
  beeper_.reset(MakeSource("ReverseBeeper", true));
  effects_.reset(MakeSource("Effects", false));
}

void LevelAudio::Start() {
  for (auto* s : {engine_.get(), squeal_.get(), beeper_.get(), effects_.get()})
    if (s) s->outputAudioMixerGroup = output;
  // The stored sound level, as the menu sets it, also when a level is the
  // first scene of the run.
  if (output && output->audioMixer()) output->audioMixer()->SetFloat("Sound", game::GameKeys::SoundsVolume());
}

// The volume is the share of loudImpact, held between 0.15 and 1. With the defaults 0.5 m/s gives
// 0.1, raised to 0.15, and bumps; 2 m/s gives 0.4 and crashes.
void LevelAudio::PlayImpact(float speed) {
  if (!effects_) return;
  const controls::LevelSounds& bank = controls::SoundBank::Level();
  const float volume = std::clamp(speed / loudImpact, 0.15f, 1.f);
  effects_->PlayOneShot(speed >= crashSpeed ? bank.crash : bank.bump, volume);
}

// Called every frame with the wanted state, so it acts only on a difference and a running loop is
// not restarted.
void LevelAudio::Loop(audio::AudioSource* s, const std::shared_ptr<audio::AudioClip>& clip, bool on, bool paused) {
  if (!s) return;
  if (!on) {
    if (s->isPlaying() || s->isPaused()) s->Stop();
    return;
  }
  // A paused source does not count as stopped; otherwise each frozen frame would start the loop
  // from its beginning. The pause test comes after this one, so a loop switched on during a freeze
  // is held at once.
  if (s->clip != clip || (!s->isPlaying() && !s->isPaused())) {
    s->clip = clip;
    s->Play();
  }
  if (paused && s->isPlaying()) s->Pause();
  if (!paused && s->isPaused()) s->UnPause();
}

// The effects source is left out, so a one-shot already playing can ring out. Clearing the level
// makes the next squeal build up from zero.
void LevelAudio::Silence() {
  for (auto* s : {engine_.get(), squeal_.get(), beeper_.get()}) Loop(s, nullptr, false, false);
  squealLevel_ = 0;
}

void LevelAudio::LateUpdate() {
  auto* manager = car::VehicleSceneManager::Instance();
  // The scene manager can appear late or be replaced, so the hook is checked each frame. It is
  // removed from the old manager first, since contactHook_ holds just one id.
  if (manager && hookedTo_.get() != manager) {
    if (auto* old = hookedTo_.get()) old->onPlayerContact.Remove(contactHook_);
    eng::Ref<LevelAudio> self(this);
    contactHook_ = manager->onPlayerContact.Add([self](const car::VehicleContact& c) {
      if (self) self->PlayImpact(c.impactSpeed);
    });
    hookedTo_.reset(manager);
  }
  car::Vehicle* v = manager ? manager->activePlayerVehicle.get() : nullptr;
  GameManager* gm = GameManager::Instance();
  const bool over = gm && gm->Over;
  if (!v || over) {
    Silence();
    // Forgetting the vehicle makes the next one count as new, so its Parker is looked up again and
    // the parking flags are reset.
    vehicle_.reset();
    return;
  }
  if (v != vehicle_.get()) {
    vehicle_.reset(v);
    parker_.reset(v->GetComponentInChildren<Parker>());
    holding_ = parked_ = false;
  }
  const bool frozen = eng::Time::timeScale() == 0;
  const controls::LevelSounds& bank = controls::SoundBank::Level();
  const car::VehicleTuning& t = v->tuning;
  const float kmh = v->speedKmh();
  const bool reverse = v->gear() == car::Gear::Reverse;
  // The floor of 1 here and in maxForce keeps a zero tuning value from dividing by zero.
  const float top = std::max(1.f, reverse ? t.reverseTopSpeedKmh : t.topSpeedKmh);
  const float speedShare = std::clamp(std::fabs(kmh) / top, 0.f, 1.f);
  const float maxForce = std::max(1.f, reverse ? t.reverseForce : t.engineForce);
  const float throttle = std::clamp(std::fabs(v->engineForce()) / maxForce, 0.f, 1.f);

  // Engine: revs with the speed, a little more under load.
  Loop(engine_.get(), t.family == "truck" ? bank.engineTruck : bank.engineCar, true, frozen);
  if (engine_ && !frozen) {
    // Half the top speed at full throttle gives 0.8 * 0.5 + 0.2 = 0.6, so the default pitch is 1 +
    // 1.4 * 0.6 = 1.84 and the volume 0.875.
    engine_->pitch = idlePitch + (topPitch - idlePitch) * (0.8f * speedShare + 0.2f * throttle);
    engine_->setVolume(0.35f + 0.4f * throttle + 0.25f * speedShare);
  }

  // Tyres: hard braking at speed, or a sharp turn.
  const car::DriveInput& in = v->input();
  // A negative product means the pedal works against the motion. The handbrake adds 1, enough by
  // itself to pass the 0.6 limit below.
  const float braking = (in.vertical * kmh < 0 ? std::fabs(in.vertical) : 0.f) + (in.handbrake ? 1.f : 0.f);
  const eng::Rigidbody* rb = v->rigidbody();
  const float lateral = rb ? std::fabs(v->speed() * rb->angularVelocity().y) : 0.f;
  float want = 0;
  if (std::fabs(kmh) > squealKmh && braking > 0.6f) want = std::min(1.f, braking);
  // Speed times yaw rate is the sideways acceleration. With the default limit of 5, a value of 6
  // asks for 0.6 and 8 for the full level.
  if (lateral > squealLateral) want = std::max(want, std::min(1.f, (lateral - squealLateral) / squealLateral + 0.4f));
  if (!frozen) {
    const float dt = eng::Time::deltaTime();
    // The level rises fully in 1/8 s and fades in 1/3 s, which smooths out single-frame spikes.
    squealLevel_ = eng::math::MoveTowards(squealLevel_, want, (want > squealLevel_ ? 8.f : 3.f) * dt);
  }
  Loop(squeal_.get(), bank.squeal, squealLevel_ > 0.02f, frozen);
  if (squeal_) squeal_->setVolume(squealLevel_);

  // Beeper: in reverse, rolling or asked to.
  const bool backing = reverse && (kmh < -0.3f || in.vertical < -0.05f);
  Loop(beeper_.get(), bank.reverseBeeper, backing, frozen);

  // Parking: the chime when a hold starts, "parked" when it completes
  // (the level's own jingle covers the last one).
  if (Parker* p = parker_.get()) {
    // Both sounds play on the change from false to true, so the flags must be stored after these
    // tests.
    if (p->ParkingCheck && !holding_ && !p->ParkedCheck && effects_) effects_->PlayOneShot(bank.parkChime, 0.8f);
    if (p->ParkedCheck && !parked_ && effects_ && !(gm && gm->Over)) effects_->PlayOneShot(bank.parked, 0.9f);
    holding_ = p->ParkingCheck;
    parked_ = p->ParkedCheck;
  }
}

void LevelAudio::OnDisable() { Silence(); }

void LevelAudio::OnDestroy() {
  if (auto* m = hookedTo_.get()) m->onPlayerContact.Remove(contactHook_);
}
