// What the player sees the game answer with, headless in the real level
// scene: the target bay waits in amber, turns green while the vehicle holds
// on it and bursts when the hold completes; hard braking leaves tyre marks
// where gentle driving leaves none; the lights follow the pedals; a bump
// shakes the camera a moment and leaves it where its rig put it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "game/Autopilot.h"
#include "game/CameraShake.h"
#include "game/GameManager.h"
#include "game/ObjectivesHandler.h"
#include "game/Parker.h"
#include "game/SkidMarks.h"
#include "game/SuccessBurst.h"
#include "game/TargetBayLook.h"
#include "game/VehicleLights.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/report.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/model_library.h"
#include "tests/game/level_fixture.h"

namespace {

class FeedbackTest : public ::testing::Test, public LevelSceneBase {
 protected:
  void Open(int level, bool autoplay) {
    Start(level, autoplay);
    eng::SceneManager::LoadScene("Day");
    engine->RunFrames(2);
  }
  void TearDown() override { Stop(); }
  car::Vehicle* Drive() {
    EXPECT_TRUE(eng::ScriptedInput::Press("LevelCanvas/MissionPanel/StartButton"));
    engine->RunFrames(3);
    auto* vsm = car::VehicleSceneManager::Instance();
    car::Vehicle* v = vsm ? vsm->activePlayerVehicle.get() : nullptr;
    if (v) v->externalInput = true;
    return v;
  }
};

TEST_F(FeedbackTest, TargetWaitsAmberTurnsGreenWhileHeldAndBurstsWhenParked) {
  Open(0, true);
  // The autopilot drives; the run goes on after the level to watch the burst.
  eng::GameObject::Find("Autopilot")->GetComponent<game::Autopilot>()->quitAfterLevel = false;
  eng::GameObject* target = nullptr;
  TargetBayLook* look = nullptr;
  bool sawGreen = false, sawAmber = false;
  ASSERT_TRUE(engine->RunUntil(
      [&] {
        if (!look) {
          ObjectivesHandler* oh = ObjectivesHandler::Instance();
          Objective* o = oh ? oh->CurrentObjective() : nullptr;
          target = o ? o->ParkingPoint.get() : nullptr;
          if (target && target->activeInHierarchy()) look = target->GetComponent<TargetBayLook>();
        }
        if (look && look->isActiveAndEnabled()) {
          auto outline = look->outline.at(0)->material;
          if (look->vehicleInside()) {
            sawGreen = sawGreen || outline == TargetBayLook::Inside();
          } else if (!look->done()) {
            sawAmber = sawAmber || outline == TargetBayLook::Waiting();
          }
        }
        return eng::GameObject::Find("SuccessBurst") != nullptr;
      },
      60 * 60))
      << "no success burst";
  EXPECT_TRUE(sawAmber) << "the bay never waited in amber";
  EXPECT_TRUE(sawGreen) << "the bay never turned green with the car inside";
  // The burst plays on while the level's end freezes the game, then goes.
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  auto* burst = eng::GameObject::Find("SuccessBurst")->GetComponent<SuccessBurst>();
  eng::Vec3 before = burst->transform()->Find("Confetti")->position();
  engine->RunFrames(10);
  EXPECT_NE(burst->transform()->Find("Confetti")->position(), before);
  eng::Ref<SuccessBurst> kept(burst);
  engine->RunFrames(120);
  EXPECT_FALSE(kept);
}

TEST_F(FeedbackTest, HardBrakingMarksTheRoadGentleDrivingDoesNotAndTheLightsFollowThePedals) {
  Open(0, false);
  car::Vehicle* v = Drive();
  ASSERT_NE(v, nullptr);
  auto* lights = v->GetComponent<VehicleLights>();
  ASSERT_NE(lights, nullptr);
  // The car's model (and with it its own light materials) once read.
  ASSERT_TRUE(render::ModelLibrary::WaitAll(20));
  engine->RunFrames(2);
  // Gently up to walking pace and back down: no marks, no brake light until braking.
  v->SetInput(0.35f, 0.f);
  engine->RunFrames(60);
  EXPECT_FALSE(lights->braking());
  EXPECT_FALSE(lights->reversing());
  v->SetInput(0.f, 0.f);
  engine->RunFrames(90);
  const int gentle = SkidMarks::Get()->strips();
  EXPECT_EQ(gentle, 0);
  // Flat out, then the brake hard.
  v->SetInput(1.f, 0.f);
  ASSERT_TRUE(engine->RunUntil([v] { return v->speedKmh() > 22.f; }, 60 * 8));
  v->SetInput(-1.f, 0.f);
  engine->RunFrames(3);
  EXPECT_TRUE(lights->braking());
  ASSERT_TRUE(engine->RunUntil([v] { return v->speedKmh() < 1.f; }, 60 * 6));
  EXPECT_GT(SkidMarks::Get()->strips(), 4) << "hard braking left no marks";
  // Held back at a standstill: reverse, with the reverse lights on.
  ASSERT_TRUE(engine->RunUntil([v] { return v->speedKmh() < -2.f; }, 60 * 4));
  EXPECT_TRUE(lights->reversing());
  EXPECT_FALSE(lights->braking());
  ASSERT_NE(lights->reverseLight, nullptr);
  ASSERT_NE(lights->tailLight, nullptr);
  EXPECT_GT(lights->reverseLight->emission.r, 0.5f);
  EXPECT_LT(lights->tailLight->emission.r, 0.5f);
}

TEST(CameraShakeTest, ShakesABumpAwayAndLeavesTheCameraWhereItsRigPutIt) {
  testsupport::ResetProcessState();
  eng::Engine engine;
  auto* cam = eng::GameObject::Create("Cam");
  cam->transform()->setPosition({1, 2, 3});
  auto* shake = cam->AddComponent<CameraShake>();
  engine.RunFrames(2);
  shake->Kick(CameraShake::StrengthForImpact(6.f));
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    engine.Step();
    moved = moved || glm::distance(cam->transform()->position(), eng::Vec3(1, 2, 3)) > 0.005f;
  }
  EXPECT_TRUE(moved);
  engine.RunFrames(60);
  EXPECT_FALSE(shake->shaking());
  EXPECT_LT(glm::distance(cam->transform()->position(), eng::Vec3(1, 2, 3)), 1e-4f);
  EXPECT_NEAR(std::fabs(glm::dot(cam->transform()->rotation(), eng::Quat(1, 0, 0, 0))), 1.f, 1e-5f);
}

}  // namespace
