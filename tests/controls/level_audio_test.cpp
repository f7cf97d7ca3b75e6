// The level's sounds: seamless loops, and the player's vehicle heard as it
// drives, brakes, reverses, parks and hits things, all through the sound
// effects group.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "../menu/menu_fixture.h"
#include "game/LevelAudio.h"
#include "controls/SoundBank.h"
#include "controls/SoundsManager.h"
#include "shared/GameKeys.h"
#include "game/Parker.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace {

int Count(const std::vector<std::string>& v, const std::string& name) { return int(std::count(v.begin(), v.end(), name)); }

}  // namespace

TEST(LevelSoundBankTest, LoopsComeRoundWithoutAClickAndNothingIsSilent) {
  const controls::LevelSounds& s = controls::SoundBank::Level();
  // Generated clips: made once sound is heard, on a worker.
  audio::MakeGeneratedClips();
  for (const auto& clip : {s.engineCar, s.engineTruck, s.squeal, s.reverseBeeper, s.parkChime, s.parked, s.bump, s.crash})
    for (int i = 0; i < 10000 && !clip->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  audio::MakeGeneratedClips(false);
  for (const auto& clip : {s.engineCar, s.engineTruck, s.squeal, s.reverseBeeper}) {
    ASSERT_TRUE(clip);
    const auto& v = clip->samples();
    ASSERT_GT(v.size(), 1000u) << clip->name();
    int steepest = 0;
    for (size_t i = 1; i < v.size(); ++i) steepest = std::max(steepest, std::abs(v[i] - v[i - 1]));
    // From the last sample back to the first is no bigger a step than any inside.
    EXPECT_LE(std::abs(v.front() - v.back()), steepest) << clip->name();
  }
  for (const auto& clip : {s.engineCar, s.engineTruck, s.squeal, s.reverseBeeper, s.parkChime, s.parked, s.bump, s.crash}) {
    double sum = 0;
    for (int16_t x : clip->samples()) sum += double(x) * x;
    const double rms = std::sqrt(sum / double(clip->samples().size()));
    EXPECT_GT(rms, 1500) << clip->name();
    EXPECT_LT(rms, 25000) << clip->name();
  }
}

class LevelAudioTest : public MenuTest {
 protected:
  LevelAudio* audio = nullptr;
  car::Vehicle* v = nullptr;
  Parker* parker = nullptr;
  std::shared_ptr<audio::AudioMixerGroup> group;
  void Build() {
    LoadMenu([this] {
      eng::GameObject::Create("Ground")->AddComponent<eng::PlaneCollider>();
      auto* wall = eng::GameObject::Create("Wall");
      wall->transform()->setPosition({0, 1, 40});
      wall->AddComponent<eng::BoxCollider>()->setSize({10, 2, 0.5f});
      auto* m = eng::GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
      m->registerSpawnedVehiclesAsPlayer = true;
      eng::GameObject* car = eng::GameObject::Create("Player");
      v = car::BuildVehicle(car, car::VehicleTuning::Car(), false);
      v->externalInput = true;
      parker = eng::GameObject::Create("Probe", car)->AddComponent<Parker>();
      group = SoundsManager::SoundMixer()->FindGroup("Sound");
      auto* a = eng::GameObject::Create("LevelAudio")->AddComponent<LevelAudio>();
      a->output = group;
      audio = a;
    });
    engine->RunFrames(2);
  }
  void Drive(float pedal, float seconds, float steer = 0) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      v->SetInput(pedal, steer);
      engine->Step();
    }
  }
};

TEST_F(LevelAudioTest, EngineRevsBrakesSquealReverseBeepsParkingChimesAndContactsHit) {
  game::GameKeys::SetSoundsVolume(-12);
  Build();
  const auto& bank = controls::SoundBank::Level();
  for (auto* s : {audio->engine(), audio->squeal(), audio->beeper(), audio->effects()})
    EXPECT_EQ(s->outputAudioMixerGroup, group) << s->gameObject()->name();
  float db = 0;
  ASSERT_TRUE(group->audioMixer()->GetFloat("Sound", db));
  EXPECT_FLOAT_EQ(db, -12.f) << "the stored sound level applies";

  // Idling: the car's engine at its lowest pitch.
  EXPECT_TRUE(audio->engine()->isPlaying());
  EXPECT_EQ(audio->engine()->clip, bank.engineCar);
  const float idle = audio->engine()->pitch, idleVolume = audio->engine()->volume();
  EXPECT_NEAR(idle, audio->idlePitch, 0.05f);
  // Pedal down: revs and volume rise with the speed.
  Drive(1.f, 4.f);
  EXPECT_GT(audio->engine()->pitch, idle + 0.8f);
  EXPECT_GT(audio->engine()->volume(), idleVolume + 0.2f);
  EXPECT_FALSE(audio->squeal()->isPlaying());
  // Braking hard from the top speed: the tyres squeal, then stop.
  Drive(-1.f, 0.3f);
  EXPECT_TRUE(audio->squeal()->isPlaying());
  EXPECT_GT(audio->squeal()->volume(), 0.3f);
  Drive(0.f, 2.f);
  EXPECT_FALSE(audio->squeal()->isPlaying());
  EXPECT_FALSE(audio->beeper()->isPlaying());
  // Reverse: the beeper, for as long as it backs.
  Drive(-0.6f, 1.f);
  EXPECT_TRUE(audio->beeper()->isPlaying());
  EXPECT_EQ(audio->beeper()->clip, bank.reverseBeeper);
  Drive(0.5f, 1.f);
  EXPECT_FALSE(audio->beeper()->isPlaying());

  // Frozen time: the loops pause and come back.
  eng::Time::setTimeScale(0);
  engine->RunFrames(3);
  EXPECT_TRUE(audio->engine()->isPaused());
  eng::Time::setTimeScale(1);
  engine->RunFrames(3);
  EXPECT_TRUE(audio->engine()->isPlaying());

  // The parking hold: a chime when it starts, "parked" when it completes.
  auto history = [&] { return audio->effects()->playHistory(); };
  parker->setEnabled(false);  // no target here: the states are set by hand
  parker->ParkingCheck = true;
  engine->RunFrames(2);
  EXPECT_EQ(Count(history(), "ParkChime"), 1);
  parker->ParkingCheck = false;
  engine->RunFrames(1);
  parker->ParkingCheck = true;
  parker->ParkedCheck = true;
  engine->RunFrames(2);
  EXPECT_EQ(Count(history(), "ParkChime"), 1) << "no chime for a hold that ends at once";
  EXPECT_EQ(Count(history(), "Parked"), 1);

  // Into the wall at speed: one crash, as loud as it gets.
  Drive(1.f, 10.f);
  EXPECT_EQ(Count(history(), "ImpactCrash"), 1);
  ASSERT_FALSE(audio->effects()->oneShots().empty());
  // A gentle touch: a quiet bump.
  audio->PlayImpact(0.5f);
  EXPECT_EQ(Count(history(), "ImpactBump"), 1);
  EXPECT_NEAR(audio->effects()->oneShots().back().volume, 0.15f, 1e-3f);
}
