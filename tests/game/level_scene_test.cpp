// Every level played by the autopilot headless, with the real vehicle
// physics: each must be won within its time limit. This is what shows that
// the levels can be won.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <string>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "game/Autopilot.h"
#include "game/ContainerDoor.h"
#include "game/GameManager.h"
#include "game/ObjectivesHandler.h"
#include "game/Parker.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shared/GameKeys.h"
#include "shared/LevelStars.h"
#include "tests/support/process_state.h"
#include "level_fixture.h"

namespace {

// With PARKADE_TEST_TRACE set: where the driven vehicle is, twice a second.
void TraceVehicle() {
  // Any link of this chain can be null before the vehicle has been created or after it is gone.
  // Such a frame prints nothing, so the trace can start as soon as the scene is loading.
  ObjectivesHandler* oh = ObjectivesHandler::Instance();
  Objective* o = oh ? oh->CurrentObjective() : nullptr;
  eng::GameObject* v = o ? o->TargetVehicleInstanced.get() : nullptr;
  if (!v) return;
  auto* car = v->GetComponent<car::Vehicle>();
  // The autopilot is optional here: without one, leg and leg count print as -1 and the vehicle's
  // own values still show.
  auto* pilot = eng::GameObject::Find("Autopilot") ? eng::GameObject::Find("Autopilot")->GetComponent<game::Autopilot>() : nullptr;
  eng::Vec3 p = v->transform()->position();
  std::printf("t=%6.2f obj=%d leg=%d/%d pos=(%7.2f %5.2f %7.2f) yaw=%6.1f v=%5.2f steer=%5.1f\n", eng::Time::time(),
              oh->Progress, pilot ? pilot->leg() : -1, pilot ? pilot->legCount() : -1, p.x, p.y, p.z,
              v->transform()->eulerAngles().y, car ? car->speed() : 0.f, car ? car->steerAngle() : 0.f);
}

// The parameter is the zero-based level index, which Start() puts into the options as --level
// would. With autoplay on, no test code touches the controls.
class LevelSceneTest : public ::testing::TestWithParam<int>, protected LevelSceneBase {
 protected:
  void SetUp() override { Start(GetParam(), true); }
  void TearDown() override { Stop(); }
};

// Level index 2 with autoplay off, so only the test's own presses move the screens along.
class LevelScreensTest : public ::testing::Test, protected LevelSceneBase {
 protected:
  void SetUp() override { Start(2, false); }
  void TearDown() override { Stop(); }
};

TEST_P(LevelSceneTest, AutopilotWinsTheLevel) {
  const int level = GetParam();
  eng::SceneManager::LoadScene("Day");
  engine->Step();
  EXPECT_EQ(game::GameKeys::SelectedLevelIndex(), level);
  const auto& layouts = app::LevelLayouts();
  ASSERT_EQ(layouts.size(), 10u);
  const float limit = layouts[level].time;
  // The run ends with the level's end screen; the autopilot then leaves.
  const bool trace = std::getenv("PARKADE_TEST_TRACE") != nullptr;
  // Container doors: each one that opened must have closed again behind the car.
  std::map<ContainerDoor*, int> doors;  // 1 = seen open, 2 = closed again after that
  // The chase camera's eye, probed against the physics world every frame
  // the level is driven: never inside a wall, a truck, a parked car or the
  // vehicle itself.
  int eyeInside = 0, eyeFrames = 0;
  // Keeps just the first overlap, which is enough to find the moment in a trace; eyeInside counts
  // them all.
  std::string eyeIn;
  std::vector<std::string> touched;
  bool hooked = false;
  // The stop condition doubles as a per-frame probe, so everything it records is gathered while
  // the level runs. The budget is in frames at 60 per second, with 30 seconds beyond the limit: a
  // 90 second level gets (90 + 30) * 60 = 7200 frames. A level that hangs therefore ends in a
  // failed assertion and not in an endless loop.
  engine->RunUntil(
      [&] {
        if (trace && eng::Time::frameCount() % 30 == 0) TraceVehicle();
        // Subscribes once, as soon as the vehicle manager exists. Without the flag a handler would
        // be added on each frame, and a single contact would be recorded many times and no longer
        // match the stored count.
        if (!hooked)
          if (auto* m = car::VehicleSceneManager::Instance()) {
            hooked = true;
            m->onPlayerContact.Add([&](const car::VehicleContact& c) {
              touched.push_back(c.other->name() + " at " + std::to_string(c.impactSpeed) + " m/s, t=" +
                                std::to_string(eng::Time::time()));
            });
          }
        car::VehicleCamera* cam = car::VehicleCamera::Main();
        // Frames before the start button, or with time stopped by a pause or an end screen, say
        // nothing about the driving camera and are left out.
        if (cam && cam->target && GameManager::isGameStart && eng::Time::timeScale() > 0) {
          ++eyeFrames;
          EXPECT_EQ(cam->mode, car::CameraMode::Chase);
          // A small sphere and not a point, so an eye that all but touches a surface counts too.
          // Triggers are ignored because they are volumes to pass through, not solid things that
          // block the view.
          auto in = eng::Physics::OverlapSphere(cam->transform()->position(), 0.15f, eng::kDefaultRaycastLayers,
                                                eng::QueryTriggerInteraction::Ignore);
          if (!in.empty()) {
            ++eyeInside;
            if (eyeIn.empty()) eyeIn = in[0]->gameObject()->name() + " at t=" + std::to_string(eng::Time::time());
          }
        }
        // The scene is searched anew each frame, so doors that appear later are picked up as well.
        for (auto& go : eng::SceneManager::GetActiveScene()->allObjects())
          if (auto* d = go->GetComponent<ContainerDoor>()) {
            // A new door enters the map as 0. The two tests run in this order so that a door only
            // moves 0 to 1 to 2: one that is shut from the beginning stays 0 and does not pass for
            // closed again. State 2 is final, so a later reopening is not noticed.
            int& st = doors[d];
            if (st == 0 && d->isOpen()) st = 1;
            if (st == 1 && d->isClosed()) st = 2;
          }
        return !eng::SessionReport::runs().empty();
      },
      int((limit + 30) * 60));
  // Must hold before runs()[0] is read, and also catches a level that reports its end twice.
  ASSERT_EQ(eng::SessionReport::runs().size(), 1u) << "level " << level << " never ended";
  const auto& run = eng::SessionReport::runs()[0];
  std::printf("level %d: %s in %.1f s of %.0f\n", level, run.result.c_str(), run.gameTime, limit);
  for (auto& t : touched) std::printf("  touched %s\n", t.c_str());
  EXPECT_EQ(run.level, level);
  EXPECT_EQ(run.result, "success");
  EXPECT_LT(run.gameTime, limit);
  // The scratch prefs start with nothing unlocked, and a win opens one step even when the selected
  // index lies above the frontier. Winning index 7 from 0 gives 1, so the same value fits every
  // level.
  EXPECT_EQ(game::GameKeys::UnlockedLevels(), 1);
  // The result: stars on the success card, kept as the level's best.
  auto best = game::BestResult(level);
  ASSERT_TRUE(best) << "no best result stored";
  std::printf("  %d stars, %d contacts\n", best->stars, best->contacts);
  // Compares the game's own count with the one taken independently through the contact hook above.
  EXPECT_EQ(best->contacts, int(touched.size()));
  EXPECT_NEAR(best->seconds, run.gameTime, 0.2f);
  engine->Step();  // the card fills in once it shows
  // A star counts as lit when the green part of its text colour is above 0.6. Only the number is
  // compared with the stored result, not which of the three are lit.
  int lit = 0;
  for (int i = 1; i <= 3; ++i) {
    eng::GameObject* star = eng::GameObject::Find("LevelCanvas/SuccessPanel/Card/Stars/Star" + std::to_string(i));
    ASSERT_NE(star, nullptr);
    lit += star->GetComponent<ui::Text>()->color.g > 0.6f ? 1 : 0;
  }
  EXPECT_EQ(lit, best->stars);
  // Guards the next check, which would also pass if the camera had never been probed. More than 60
  // frames is about a second of driving.
  EXPECT_GT(eyeFrames, 60);
  EXPECT_EQ(eyeInside, 0) << "the chase camera was inside " << eyeIn << " (" << eyeInside << " frames)";
  // Counts the objectives whose target lies in a truck. Only such levels must open a door; in the
  // others the door states are not judged.
  int loads = 0;
  for (auto& o : layouts[level].objectives) loads += o.target.inTruck.empty() ? 0 : 1;
  int opened = 0, closed = 0;
  // A door in state 2 counts as both opened and closed, one in state 1 only as opened. States 0,
  // 2, 2 give 2 and 2 and pass; states 2, 1 give 2 opened but 1 closed and fail.
  for (auto& [d, st] : doors) opened += st >= 1, closed += st == 2;
  if (loads > 0) {
    EXPECT_GE(opened, 1) << "no container door opened";
    EXPECT_EQ(closed, opened) << "a container door stayed open";
  }
  // One more second of frames gives the autopilot time to leave the end screen, which must end in
  // a quit request.
  engine->RunFrames(60);
  EXPECT_TRUE(engine->quitRequested());
}

// The screens' buttons by object path, as a player presses them.
TEST_F(LevelScreensTest, ButtonsRunTheLevelFlow) {
  namespace paths = game::level_paths;
  eng::SceneManager::LoadScene("Day");
  engine->RunFrames(2);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->MissionPanel->activeSelf());
  auto* statement = eng::GameObject::Find("LevelCanvas/MissionPanel/Card/Statement")->GetComponent<ui::Text>();
  EXPECT_EQ(statement->text, app::LevelLayouts()[2].statement);
  EXPECT_NE(eng::GameObject::Find("LevelCanvas/MissionPanel/ControlChooser"), nullptr);
  // The gameplay panel is not shown until the start button is pressed, so the lookup has to
  // include inactive objects. The text is minutes and seconds: a limit of 90 shows as "1 : 30".
  eng::GameObject* countdown = eng::GameObject::FindIncludingInactive("LevelCanvas/GamePlayPanel/Clock/Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->GetComponent<ui::Text>()->text, "1 : 30");

  // The button's action takes effect within Press itself: the state is checked right after it,
  // with no frame stepped in between. Scene changes and the new vehicle do need frames, hence the
  // RunFrames calls further down.
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kStart));
  EXPECT_TRUE(GameManager::isGameStart);
  EXPECT_TRUE(gm->GamePlayPanel->activeSelf());
  engine->RunFrames(5);
  auto* oh = ObjectivesHandler::Instance();
  eng::GameObject* car = oh->CurrentObjective()->TargetVehicleInstanced.get();
  ASSERT_NE(car, nullptr);
  EXPECT_NE(car->GetComponent<car::Vehicle>(), nullptr);
  EXPECT_TRUE(oh->CurrentObjective()->ParkingPoint->activeInHierarchy());
  EXPECT_EQ(eng::GameObject::Find("LevelCanvas/GamePlayPanel/ObjectiveText")->GetComponent<ui::Text>()->text,
            "Objective 1 / 1");

  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kPause));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_TRUE(gm->PausePanel->activeSelf());
  EXPECT_FALSE(gm->ControllerCanvas->enabled());
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kResume));
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_TRUE(gm->ControllerCanvas->enabled());
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kPause));
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kPauseRestart));
  engine->RunFrames(2);
  EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Day");
  EXPECT_EQ(game::GameKeys::SelectedLevelIndex(), 2);
  // isGameStart is static and outlives the scene, so a restart has to clear it. Instance() is
  // asked again below because gm was fetched before the restart.
  EXPECT_FALSE(GameManager::isGameStart);
  EXPECT_TRUE(GameManager::Instance()->MissionPanel->activeSelf());
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kStart));
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kPause));
  ASSERT_TRUE(eng::ScriptedInput::Press(paths::kPauseMainMenu));
  engine->RunFrames(1);
  EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MainMenu");
  // The time scale is global: leaving from the pause screen must put it back to 1, or the menu
  // would stand still. Neither the restart nor the way out to the menu may be reported as a
  // finished run.
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_TRUE(eng::SessionReport::runs().empty());
}

// The first level with autoplay off, so the keys sent by the test are the only driver.
class KeyboardDriveTest : public ::testing::Test, protected LevelSceneBase {
 protected:
  void SetUp() override { Start(0, false); }
  void TearDown() override { Stop(); }
};

// The first level as a player drives it from the keyboard: W to go, Space
// to stop on the bay, A/D when the car drifts off the line, C to go through
// the views and back. Only keys, decided from what the player sees.
TEST_F(KeyboardDriveTest, FirstLevelParkedWithTheKeys) {
  eng::SceneManager::LoadScene("Day");
  engine->RunFrames(2);
  ASSERT_TRUE(eng::ScriptedInput::Press(game::level_paths::kStart));
  engine->RunFrames(2);
  ObjectivesHandler* oh = ObjectivesHandler::Instance();
  ASSERT_NE(oh, nullptr);
  eng::GameObject* go = oh->CurrentObjective()->TargetVehicleInstanced.get();
  ASSERT_NE(go, nullptr);
  auto* vehicle = go->GetComponent<car::Vehicle>();
  ASSERT_NE(vehicle, nullptr);
  const eng::Vec3 bay = oh->CurrentObjective()->ParkingPoint->transform()->position();
  car::VehicleCamera* cam = car::VehicleCamera::Main();
  ASSERT_NE(cam, nullptr);
  const car::CameraMode startMode = cam->mode;
  bool sawOtherMode = false;
  // Schedules the key for the coming frame, the one the next Step() runs. The drive keys are sent
  // each frame with their up or down state, so a condition that turns false also releases its key.
  auto key = [](eng::Key k, bool down) { eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, k, down); };
  // At most 3000 frames, or 50 seconds, and no further once a run has been reported.
  for (int f = 0; f < 60 * 50 && eng::SessionReport::runs().empty(); ++f) {
    const eng::Vec3 p = go->transform()->position();
    const float ahead = bay.z - p.z, speed = vehicle->speed();
    // Braking distance grows with the square of the speed: at 6 it is 0.5 + 36 / 8 = 5, at 2 it is
    // 1.
    const float stopping = 0.5f + speed * speed / 8.f;  // a rough feel for the brakes
    const bool far = ahead > stopping;
    // The second part covers a car that stops a little short. Standing 0.45 before the bay it is
    // no longer far, since stopping is 0.5, yet it still gets throttle until 0.4 is left.
    key(eng::Key::W, (far && speed < 6.f) || (ahead > 0.4f && speed < 1.f));  // go, or creep the last bit
    key(eng::Key::Space, !far && speed > 0.5f);
    // Steers back only beyond 0.3 to either side, so the car is not corrected all the time while
    // it is nearly on the line.
    key(eng::Key::A, p.x - bay.x > 0.3f);
    key(eng::Key::D, p.x - bay.x < -0.3f);
    // Each press lasts one frame, so the next is a fresh press. All three must fall within the
    // run, or the view would not be back at the first one when it ends.
    if (f == 60 || f == 120 || f == 180) key(eng::Key::C, true);
    if (f == 61 || f == 121 || f == 181) key(eng::Key::C, false);
    engine->Step();
    sawOtherMode = sawOtherMode || cam->mode != startMode;
  }
  ASSERT_EQ(eng::SessionReport::runs().size(), 1u) << "not parked; the car stands at z=" << go->transform()->position().z;
  EXPECT_EQ(eng::SessionReport::runs()[0].result, "success");
  EXPECT_TRUE(sawOtherMode) << "C did not switch the camera";
  EXPECT_EQ(cam->mode, startMode) << "three presses of C did not come round to the first view";
}

class ContainerCameraTest : public ::testing::Test, protected LevelSceneBase {
 protected:
  void SetUp() override { Start(5, true); }  // the car driven into a container
  void TearDown() override { Stop(); }
};

// Once the car stands in the container with the door shut behind it, the
// chase camera stays inside under the roof and the top camera stays high
// above the roof looking through it.
TEST_F(ContainerCameraTest, CamerasStayClearOfTheContainerRoof) {
  eng::SceneManager::LoadScene("Day");
  engine->Step();
  // Looks everything up again on each call and answers false while any part is missing, so it
  // serves both for waiting and for checking again later.
  auto parking = [] {
    ObjectivesHandler* oh = ObjectivesHandler::Instance();
    Objective* o = oh ? oh->CurrentObjective() : nullptr;
    eng::GameObject* v = o ? o->TargetVehicleInstanced.get() : nullptr;
    Parker* p = v ? v->GetComponentInChildren<Parker>() : nullptr;
    return p && p->ParkingCheck;
  };
  ASSERT_TRUE(engine->RunUntil(parking, 60 * 60)) << "the car never reached the target";
  // Object names count levels from 1, so level index 5 is "Level06".
  eng::GameObject* roof = eng::GameObject::Find("Level06/Truck6/Container/Roof");
  ASSERT_NE(roof, nullptr);
  // The roof's position is its middle; 0.06 below that is its underside.
  const float roofBottom = roof->transform()->position().y - 0.06f;
  car::VehicleCamera* cam = car::VehicleCamera::Main();
  ASSERT_NE(cam, nullptr);
  auto* door = eng::GameObject::Find("Level06/Truck6/DoorHinge/Left")->GetComponent<ContainerDoor>();
  ASSERT_TRUE(engine->RunUntil([door] { return door->isClosed(); }, 120)) << "the door stayed open";
  engine->RunFrames(5);  // the camera settles
  // The car must still be on the target after the wait for the door, otherwise the heights below
  // would be measured somewhere else.
  ASSERT_TRUE(parking());
  // Allows up to 0.06 above the roof's middle. With the middle at 3.00 the underside is 2.94 and
  // the limit 3.06, so an eye resting above the roof fails.
  EXPECT_LT(cam->transform()->position().y, roofBottom + 0.12f) << "chase camera on the container roof";
  cam->SetMode(car::CameraMode::Top);
  engine->RunFrames(2);
  EXPECT_GT(cam->transform()->position().y, roofBottom + 5.f) << "top camera pulled under the container roof";
}

// Range leaves out its end, so this gives indices 0 to 9, one test for each of the ten layouts.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSceneTest, ::testing::Range(0, 10));

}  // namespace
