// The level flow through a small built level: objectives, the parking hold,
// the countdown, the end events and the container door.
#include <memory>

#include "game/CarParkingItem.h"
#include "game/ContainerTriggerinside.h"
#include "game/GameManager.h"
#include "game/MissionStatment.h"
#include "game/ObjectivesHandler.h"
#include "game/Parker.h"
#include "game/RemoveParentOnStart.h"
#include "game/Timer.h"
#include "game/TruckContainerTrigger.h"
#include "tests/support/prefs_hold.h"
#include "game_fixture.h"
#include "platform/audio/audio.h"
#include "platform/engine/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "shared/GameKeys.h"

using namespace eng;
using game::GameKeys;

namespace {

// Target puts its boxes on this layer and the probe's Parker gets its mask from the same constant,
// so the two can't drift apart.
constexpr int kTargetLayer = 9;

// Builds a parking bay: a flat trigger box 3 wide and 5 long, so a bay at the origin spans x from
// -1.5 to 1.5 and z from -2.5 to 2.5. It starts inactive, and the tests expect it to be active
// once its objective is the current one.
GameObject* Target(const std::string& name, Vec3 pos) {
  GameObject* g = GameObject::Create(name);
  g->setLayer(kTargetLayer);
  g->transform()->setPosition(pos);
  auto* box = g->AddComponent<BoxCollider>();
  box->setSize({3, 0.2f, 5});
  box->setIsTrigger(true);
  g->SetActive(false);
  return g;
}

// Makes an empty object that serves purely as a pose: a vehicle's start or a place for the shared
// truck. The yaw is in degrees.
GameObject* Point(const std::string& name, Vec3 pos, float yaw = 0) {
  GameObject* g = GameObject::Create(name);
  g->transform()->setPosition(pos);
  g->transform()->setEulerAngles({0, yaw, 0});
  return g;
}

// A stand-in vehicle: a probe 0.25 above the ground with the two markers.
void RegisterProbeVehicle() {
  Resources::Register("Probe", [](GameObject* go) {
    go->setTag("Player");
    auto* p = go->AddComponent<Parker>();
    p->TargetLayer = LayerMask::Bit(kTargetLayer);
    auto* item = go->AddComponent<CarParkingItem>();
    // Both markers are children of the probe, yet a test expects them to be gone while a kept
    // vehicle stays, so they are separate objects and not part of the probe itself.
    item->m_ParkingImage.reset(GameObject::Create("Marker", go));
    item->m_MapItem.reset(GameObject::Create("MapMarker", go));
  });
}

// Handles into the built scene. A Ref tests false once its object is destroyed, which is how the
// tests notice that a vehicle was removed or the scene was replaced.
struct Level {
  Ref<GameManager> gm;
  Ref<ObjectivesHandler> oh;
  Ref<Timer> timer;
  Ref<ui::Image> fill;
  Ref<GameObject> truck, extra;
};

// Missions: 0 = one objective (30 s); 1 = three objectives, the first two on
// the shared truck, the first vehicle kept; 2 = zero time.
Level BuildLevel(GameTest* t) {
  // The builder is stored with the scene and runs again on a reload, long after this function has
  // returned, so it must own what it writes to. A local captured by reference would dangle by
  // then.
  auto lv = std::make_shared<Level>();
  // The probe has to be registered before the scene is built, because the objective lambda below
  // loads it by name.
  RegisterProbeVehicle();
  t->LoadDay([lv] {
    GameObject* root = GameObject::Create("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    for (auto name : {"MissionPanel", "GamePlayPanel", "PausePanel", "SuccessPanel", "FailPanel"}) {
      GameObject* p = GameObject::Create(name);
      // All five panels start hidden, so a panel that a test finds active was switched on by the
      // flow and not by this setup.
      p->SetActive(false);
      Ref<GameObject> r(p);
      std::string n = name;
      if (n == "MissionPanel") gm->MissionPanel = r;
      if (n == "GamePlayPanel") { gm->GamePlayPanel = r; gm->Menus.push_back(r); }
      if (n == "PausePanel") gm->PausePanel = r;
      if (n == "SuccessPanel") gm->SuccessPanel = r;
      if (n == "FailPanel") gm->FailPanel = r;
    }
    GameObject* fill = GameObject::Create("ParkingFillBar");
    lv->fill.reset(fill->AddComponent<ui::Image>());
    GameObject* tgo = GameObject::Create("Timer");
    auto* timer = tgo->AddComponent<Timer>();
    // The text sits on the timer's own object but still has to be assigned, and the tests read the
    // countdown through this same handle.
    timer->CountTxt.reset(tgo->AddComponent<ui::Text>());
    lv->timer.reset(timer);

    auto* oh = GameObject::Create("Objectives")->AddComponent<ObjectivesHandler>();
    GameObject* truck = GameObject::Create("SharedTruck");
    // The truck starts hidden, so seeing it active after StartGame proves that the first objective
    // placed it.
    truck->SetActive(false);
    oh->ParkingTruck.reset(truck);
    lv->truck.reset(truck);
    GameObject* extra = GameObject::Create("Cones");
    extra->SetActive(false);
    lv->extra.reset(extra);

    auto objective = [](const std::string& n, Vec3 start, GameObject* target) {
      Objective o;
      o.name = n;
      o.TargetVehicle = Resources::Load("Probe");
      o.TargetVehicleStartPoint.reset(Point(n + "Start", start));
      o.ParkingPoint.reset(target);
      return o;
    };
    // The vehicle starts at x 20, well outside the bay that ends at x 1.5, so no hold can begin
    // until a test moves it.
    Mission m0{"One", 30, "Park in the bay.", {objective("A", {20, 0.25f, 0}, Target("Bay0", {0, 0, 0}))}};
    Mission m1{"Three", 60, "Three bays.", {}};
    // The bays stand 10 apart along z and are 5 long, so bay 0 ends at z 2.5 and bay 1 begins at
    // 7.5. A vehicle left on one bay therefore can't touch the next.
    for (int i = 0; i < 3; ++i)
      m1.objectives.push_back(objective("B" + std::to_string(i), {20, 0.25f, 10.f * i},
                                        Target("Bay1_" + std::to_string(i), {0, 0, 10.f * i})));
    m1.objectives[0].DonotDisableAfter = true;
    m1.objectives[0].UseGlobalParkingTruck = true;
    // The three truck points differ in z (0, 30, 60) and the first two also in yaw, so a position
    // or angle read from the truck tells which objective placed it.
    m1.objectives[0].TruckParkingPoint.reset(Point("TruckA", {-10, 0, 0}, 90));
    m1.objectives[0].AssociatedObjectsToEnable.push_back(Ref<GameObject>(extra));
    m1.objectives[1].UseGlobalParkingTruck = true;
    m1.objectives[1].TruckParkingPoint.reset(Point("TruckB", {-10, 0, 30}, 180));
    m1.objectives[2].UseGlobalParkingTruck = true;  // the last one leaves the truck where it is
    m1.objectives[2].TruckParkingPoint.reset(Point("TruckC", {-10, 0, 60}));
    Mission m2{"Zero", 0, "No time.", {objective("C", {20, 0.25f, 0}, Target("Bay2", {0, 0, 0}))}};
    // The position in this list is the level index, so the tests pick a mission by setting
    // SelectedLevelIndex before they call BuildLevel.
    oh->Missions = {m0, m1, m2};
    lv->gm.reset(gm);
    lv->oh.reset(oh);
  });
  // The test gets a copy. When Next or Restart rebuilds the scene, the builder refills the shared
  // struct, while the copy keeps pointing at the old scene and its handles go empty.
  return *lv;
}

// Gives the vehicle made for the current objective, or null when there is no current objective.
// The answer changes as soon as an objective is cleared, so tests that need the earlier vehicle
// keep a Ref to it.
GameObject* Driven(const Level& lv) {
  Objective* o = lv.oh->CurrentObjective();
  return o ? o->TargetVehicleInstanced.get() : nullptr;
}

}  // namespace

// Plays mission 0 from the briefing to the win and on to the next level. The hold is driven by
// real frames here, whereas other tests call Parked directly to skip it.
TEST_F(GameTest, OneObjectiveLevelWonAfterATwoSecondHold) {
  Level lv = BuildLevel(this);
  EXPECT_TRUE(lv.gm->MissionPanel->activeSelf());
  EXPECT_FALSE(GameManager::isGameStart);
  lv.gm->StartGame();
  EXPECT_TRUE(GameManager::isGameStart);
  EXPECT_TRUE(lv.gm->GamePlayPanel->activeSelf());
  EXPECT_FALSE(lv.gm->MissionPanel->activeSelf());
  EXPECT_EQ(lv.timer->CountTxt->text, "0 : 30");
  // Taken before the win, because afterwards Driven no longer leads to this vehicle and its
  // removal could not be checked.
  Ref<GameObject> car(Driven(lv));
  ASSERT_TRUE(car);
  EXPECT_EQ(car->name(), "Probe(Clone)");
  EXPECT_NEAR(car->transform()->position().x, 20, 1e-4);
  EXPECT_TRUE(lv.oh->Missions[0].objectives[0].ParkingPoint->activeSelf());

  Steps(3);
  // Off centre but inside the bay: x 0.5 is under the half width of 1.5 and z 1 is under the half
  // length of 2.5, so parking need not be exact.
  car->transform()->setPosition({0.5f, 0.25f, 1});
  Steps(60);  // one second of the hold: the fill is half way
  // Two seconds are 120 frames, so 60 of them fill half the bar. The tolerance of 0.03 leaves room
  // for three or so frames.
  EXPECT_NEAR(lv.fill->fillAmount(), 0.5f, 0.03f);
  EXPECT_TRUE(car->GetComponent<Parker>()->ParkingCheck);
  EXPECT_FALSE(lv.gm->Over);
  // Together with the first 60 this makes 122 frames, two more than the hold needs, so rounding in
  // the summed frame times can't leave it just short.
  Steps(62);
  EXPECT_TRUE(lv.gm->Over);
  EXPECT_TRUE(lv.gm->SuccessPanel->activeSelf());
  EXPECT_FALSE(lv.gm->GamePlayPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(GameKeys::UnlockedLevels(), 1);
  EXPECT_FLOAT_EQ(lv.fill->fillAmount(), 1.f);
  EXPECT_FALSE(car);  // a one-objective vehicle is removed when cleared
  EXPECT_TRUE(Logged("level_completed_Success_0"));
  ASSERT_EQ(SessionReport::runs().size(), 1u);
  EXPECT_EQ(SessionReport::runs()[0].level, 0);
  EXPECT_EQ(SessionReport::runs()[0].result, "success");
  // The run lasted 3 + 60 + 62 = 125 frames at 60 a second, about 2.08 seconds.
  EXPECT_NEAR(SessionReport::runs()[0].gameTime, 125 / 60.0, 0.1);

  // A late fail (the countdown at zero in the same frame) changes nothing.
  lv.gm->Fail();
  // A repeated success is ignored as well: without that guard the unlock count would go to 2 and a
  // second run would be reported.
  lv.gm->Success();
  EXPECT_FALSE(lv.gm->FailPanel->activeSelf());
  EXPECT_EQ(GameKeys::UnlockedLevels(), 1);
  EXPECT_EQ(SessionReport::runs().size(), 1u);
  EXPECT_FALSE(Logged("level_failed_Fail_0"));

  // Next: level 1, the scene rebuilt at full speed with the briefing.
  lv.gm->Next();
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 1);
  EXPECT_TRUE(Logged("level_started_NextBtn_1"));
  // Next stores the new index at once, but the scene is replaced only when a frame runs. The old
  // manager is gone after this step.
  Steps(1);
  EXPECT_FALSE(lv.gm);
  EXPECT_EQ(Time::timeScale(), 1.f);
  // The handles in lv belong to the replaced scene, so the new manager has to be fetched through
  // its static accessor.
  GameManager* fresh = GameManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->Over);
  EXPECT_EQ(ObjectivesHandler::Instance()->CurrentMission, 1);
}

// Walks mission 1 through its three objectives and checks what passes from one to the next: the
// truck moves, the first vehicle stays, the second is removed and the extra objects remain shown.
TEST_F(GameTest, SharedTruckKeptVehicleAndAssociatedObjectsAcrossObjectives) {
  GameKeys::SetSelectedLevelIndex(1);
  Level lv = BuildLevel(this);
  lv.gm->StartGame();
  EXPECT_TRUE(lv.truck->activeSelf());
  EXPECT_NEAR(lv.truck->transform()->eulerAngles().y, 90, 1e-2);
  EXPECT_TRUE(lv.extra->activeSelf());
  Ref<GameObject> first(Driven(lv));
  // The markers get their own handles so that their removal can be told apart from the vehicle's,
  // which is meant to survive.
  Ref<GameObject> marker(first->GetComponent<CarParkingItem>()->m_ParkingImage.get());
  Ref<GameObject> mapMarker(first->GetComponent<CarParkingItem>()->m_MapItem.get());

  // Calling Parked directly completes the objective without the two-second hold, so the handler
  // has already moved on when this call returns.
  first->GetComponent<Parker>()->Parked();  // objective 0 done
  EXPECT_EQ(lv.oh->Progress, 1);
  // Hidden when the first is cleared, shown again at the second placement.
  EXPECT_TRUE(lv.truck->activeSelf());
  EXPECT_NEAR(lv.truck->transform()->position().z, 30, 1e-4);
  EXPECT_NEAR(lv.truck->transform()->eulerAngles().y, 180, 1e-2);
  EXPECT_FALSE(lv.oh->Missions[1].objectives[0].ParkingPoint->activeSelf());
  EXPECT_TRUE(lv.oh->Missions[1].objectives[1].ParkingPoint->activeSelf());
  // Destroyed objects go away as the frame runs, so the checks on the markers need this step
  // first.
  Steps(1);
  EXPECT_TRUE(first);  // DonotDisableAfter: still parked in the scene
  EXPECT_FALSE(marker);
  EXPECT_FALSE(mapMarker);
  EXPECT_TRUE(first->GetComponent<Parker>()->ParkedCheck);
  EXPECT_TRUE(lv.extra->activeSelf());  // DisableAgain off: stays shown
  // The countdown belongs to the mission and not to the objective. Far less than a second of
  // frames has run, so it still shows the full 60.
  EXPECT_EQ(Timer::Instance()->Counter, 60.f);

  // The kept vehicle sits on its old bay; its finished detector stays quiet.
  Ref<GameObject> second(Driven(lv));
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  second->GetComponent<Parker>()->Parked();
  Steps(1);
  // This objective leaves DonotDisableAfter off, so its vehicle is removed, unlike the first one.
  EXPECT_FALSE(second);
  EXPECT_EQ(lv.oh->Progress, 2);
  EXPECT_NEAR(lv.truck->transform()->position().z, 60, 1e-4);
  Driven(lv)->GetComponent<Parker>()->Parked();
  EXPECT_TRUE(lv.gm->Over);
  EXPECT_TRUE(lv.truck->activeSelf());  // after the last objective the truck stays
  // Winning level 1 gives a count of 1, just as winning level 0 does in the test above. The count
  // is therefore not the level index plus one, which would be 2 here.
  EXPECT_EQ(GameKeys::UnlockedLevels(), 1);
}

// Covers the two ways a hold can be interrupted: leaving the bay throws the gathered time away,
// while a pause keeps it.
TEST_F(GameTest, HoldNeedsOneUnbrokenStretchAndStopsWhilePaused) {
  Level lv = BuildLevel(this);
  lv.gm->StartGame();
  Ref<GameObject> car(Driven(lv));
  auto* parker = car->GetComponent<Parker>();
  // On the bay edge: the probe alternates between hit and miss.
  for (int i = 0; i < 400; ++i) {
    // The bay ends at x 1.5, so 1.4 hits and 1.6 misses. The 200 hits add up to over three
    // seconds, more than the hold needs, so the level would be won if a miss didn't reset the
    // time.
    car->transform()->setPosition({i % 2 ? 1.4f : 1.6f, 0.25f, 0});
    Steps(1);
  }
  EXPECT_FALSE(parker->ParkedCheck);
  EXPECT_FALSE(lv.gm->Over);
  EXPECT_LT(lv.fill->fillAmount(), 0.05f);

  car->transform()->setPosition({0, 0.25f, 0});
  // 45 of 120 frames fill the bar to about 0.375, which is why the frozen value is expected to be
  // above 0.3.
  Steps(45);
  lv.gm->Pause();
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_TRUE(lv.gm->PausePanel->activeSelf());
  EXPECT_TRUE(Logged("level_started_Pause_0"));
  Steps(1);  // the hold's step of this frame shows what was gathered before the pause
  float frozen = lv.fill->fillAmount();
  EXPECT_GT(frozen, 0.3f);
  std::string shown = lv.timer->CountTxt->text;
  // Ten seconds' worth of frames pass with the time scale at 0. If either the hold or the
  // countdown ignored the scale, the bar or the text would have changed.
  Steps(600);
  EXPECT_FLOAT_EQ(lv.fill->fillAmount(), frozen);
  EXPECT_EQ(lv.timer->CountTxt->text, shown);
  EXPECT_FALSE(parker->ParkedCheck);
  lv.gm->Resume();
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(lv.gm->GamePlayPanel->activeSelf());
  EXPECT_TRUE(Logged("level_started_ResumeBtn_0"));
  Steps(30);
  EXPECT_GT(lv.fill->fillAmount(), frozen);
  // After the resume 90 frames run, only three quarters of a hold. The level can be over only
  // because the 45 frames from before the pause still count: 45 + 90 = 135.
  Steps(60);
  EXPECT_TRUE(lv.gm->Over);
}

// Loses mission 2, which has no time at all, and then checks that the fail, the restart and the
// way back to the menu leave the stored progress alone.
TEST_F(GameTest, CountdownFailsAndRestartKeepsProgress) {
  GameKeys::SetSelectedLevelIndex(2);
  // A count other than the default 0 shows both a wrong unlock and an accidental reset.
  GameKeys::SetUnlockedLevels(4);
  Level lv = BuildLevel(this);
  Steps(10);  // the briefing: no countdown yet
  EXPECT_FALSE(lv.gm->Over);
  lv.gm->StartGame();
  EXPECT_EQ(lv.timer->CountTxt->text, "0 : 0");
  // A single frame is enough: a counter already at zero fails the level without waiting for a
  // one-second tick.
  Steps(1);
  EXPECT_TRUE(lv.gm->Over);
  EXPECT_TRUE(lv.gm->FailPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_TRUE(Logged("level_failed_Fail_2"));
  ASSERT_EQ(SessionReport::runs().size(), 1u);
  EXPECT_EQ(SessionReport::runs()[0].result, "fail");
  EXPECT_EQ(SessionReport::runs()[0].level, 2);
  Driven(lv)->GetComponent<Parker>()->Parked();  // success after fail is ignored
  EXPECT_FALSE(lv.gm->SuccessPanel->activeSelf());
  EXPECT_EQ(GameKeys::UnlockedLevels(), 4);
  // Something that thaws game time over the end panel (a house ad closing)
  // does not run the finished level again; pausing and resuming does, as
  // the flow has no guard there.
  Time::setTimeScale(1);
  // One frame puts the time scale back to 0, so the finished level is frozen again.
  Steps(1);
  EXPECT_EQ(Time::timeScale(), 0.f);
  lv.gm->Pause();
  lv.gm->Resume();
  Steps(1);
  EXPECT_EQ(Time::timeScale(), 1.f);

  lv.gm->Restart();
  EXPECT_TRUE(Logged("level_started_RestartBtn_2"));
  Steps(1);
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 2);
  EXPECT_EQ(GameKeys::UnlockedLevels(), 4);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Day");
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(GameManager::Instance()->Over);

  // Scene 4 exists because LoadDay registers a small "MainMenu" beside "Day".
  GameManager::Instance()->MainMenu();
  Steps(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
  EXPECT_TRUE(Logged("level_started_MainMenuBtn_2"));
}

TEST_F(GameTest, CountdownTicksAndText) {
  struct Case {
    float counter;
    const char* text;
  } cases[] = {{65, "1 : 5"}, {120, "2 : 0"}, {90.5f, "1 : 30.5"}, {0, "0 : 0"}, {59, "0 : 59"}, {600, "10 : 0"}};
  for (auto& c : cases) EXPECT_EQ(Timer::Format(c.counter), c.text) << c.counter;

  Level lv = BuildLevel(this);
  lv.gm->StartGame();
  // One tick a little over a second: the accumulator is reset, not carried.
  Steps(60);
  // Sixty frames do not yet carry the sum past a full second, so the first tick is still to come.
  // Two more frames bring it.
  EXPECT_EQ(lv.timer->Counter, 30.f);
  Steps(2);
  EXPECT_EQ(lv.timer->Counter, 29.f);
  EXPECT_EQ(lv.timer->CountTxt->text, "0 : 29");
  // Each of the 29 remaining ticks is allowed the 62 frames that sufficed for the first. The
  // vehicle never leaves its start, so the level can end only by running out of time.
  Steps(29 * 62);
  EXPECT_TRUE(lv.gm->Over);
  EXPECT_TRUE(lv.gm->FailPanel->activeSelf());
}

// Two trigger zones share one door: the mouth opens it and the inside closes it, in both cases
// only for an object tagged "Player".
TEST_F(GameTest, ContainerDoorOnlyForThePlayer) {
  LoadDay([] {
    GameObject* door = GameObject::Create("Door");
    door->AddComponent<Animator>();
    auto zone = [door](const std::string& n, float z, bool inside) {
      GameObject* g = GameObject::Create(n);
      g->transform()->setPosition({0, 1, z});
      auto* b = g->AddComponent<BoxCollider>();
      b->setSize({3, 2, 1});
      b->setIsTrigger(true);
      if (inside)
        g->AddComponent<ContainerTriggerinside>()->TruckDoorAnimator.reset(door->GetComponent<Animator>());
      else
        g->AddComponent<TruckContainerTrigger>()->TruckDoorAnimator.reset(door->GetComponent<Animator>());
    };
    zone("Mouth", 0, false);
    zone("Inside", 5, true);
    // The two bodies are built alike and differ only in name and tag, so a different reaction of
    // the door must come from the tag. Both start at z -10, clear of the zones at 0 and 5.
    for (auto [name, tag] : {std::pair{"Visitor", "Untagged"}, std::pair{"Car", "Player"}}) {
      GameObject* v = GameObject::Create(name);
      v->setTag(tag);
      v->transform()->setPosition({0, 1, -10});
      v->AddComponent<BoxCollider>()->setSize({1, 1, 1});
      // A kinematic body isn't moved by gravity or contacts, so it stays exactly where the test
      // puts it.
      v->AddComponent<Rigidbody>()->setType(Rigidbody::Type::Kinematic);
    }
  });
  auto* door = GameObject::Find("Door")->GetComponent<Animator>();
  GameObject* visitor = GameObject::Find("Visitor");
  GameObject* car = GameObject::Find("Car");
  visitor->transform()->setPosition({0, 1, 0});
  Steps(3);
  EXPECT_FALSE(door->GetBool("Door"));
  car->transform()->setPosition({0, 1, 0});
  Steps(3);
  EXPECT_TRUE(door->GetBool("Door"));
  // The door is open at this point, so the visitor in the inner zone would close it if the tag
  // weren't checked there too.
  visitor->transform()->setPosition({0, 1, 5});
  Steps(3);
  EXPECT_TRUE(door->GetBool("Door"));
  car->transform()->setPosition({0, 1, 5});
  Steps(3);
  EXPECT_FALSE(door->GetBool("Door"));
}

// The horn has no mixer group and is given the manager's, while the source tagged "MusicMixer"
// keeps the one it was built with.
TEST_F(GameTest, SoundEffectsRoutedButMusicKeepsItsGroup) {
  auto sfx = audio::AudioMixer::GetOrCreate("LevelTestSFX")->AddGroup("Effects");
  auto music = audio::AudioMixer::GetOrCreate("LevelTestMusic")->AddGroup("Music");
  LoadDay([sfx, music] {
    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->AudioMixerGroup = sfx;
    gm->MissionPanel.reset(GameObject::Create("MissionPanel"));
    GameObject::Create("Horn")->AddComponent<audio::AudioSource>();
    GameObject* m = GameObject::Create("Radio");
    m->setTag("MusicMixer");
    m->AddComponent<audio::AudioSource>()->outputAudioMixerGroup = music;
  });
  EXPECT_EQ(GameObject::Find("Horn")->GetComponent<audio::AudioSource>()->outputAudioMixerGroup, sfx);
  EXPECT_EQ(GameObject::Find("Radio")->GetComponent<audio::AudioSource>()->outputAudioMixerGroup, music);
  // The exempt music source is still collected, so the list holds both.
  EXPECT_EQ(GameManager::Instance()->allAudioSources.size(), 2u);
}

TEST_F(GameTest, NextAfterTheLastLevelReplaysAnEarlierOne) {
  // The test fixes only a range for the next level, not a value, so it repeats the step to see
  // more than one pick.
  for (int run = 0; run < 12; ++run) {
    GameKeys::SetSelectedLevelIndex(9);
    Level lv = BuildLevel(this);
    // Clearing the log here lets the check below demand that Next logs exactly one event, with
    // nothing left from the build or an earlier run.
    analytics::EventLog::ResetState();
    lv.gm->Next();
    int next = GameKeys::SelectedLevelIndex();
    EXPECT_GE(next, 0);
    EXPECT_LE(next, 7);
    EXPECT_EQ(FirebaseNames(), std::vector<std::string>{"level_started_NextBtn_" + std::to_string(next)});
    Steps(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Day");
    EXPECT_EQ(ObjectivesHandler::Instance()->CurrentMission, next);
    EXPECT_EQ(GameKeys::UnlockedLevels(), 0);  // only a success unlocks
  }
}

// The rack's yaw of 90 turns the child's local z into world x, so an offset of 2 from (5, 0, 5)
// puts the barrier at (7, 0, 5). Were the local values kept on detaching, it would land at (0, 0,
// 2).
TEST_F(GameTest, DetachedObjectKeepsItsWorldPlacement) {
  LoadDay([] {
    GameObject* parent = GameObject::Create("Rack");
    parent->transform()->setPosition({5, 0, 5});
    parent->transform()->setEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("Barrier", parent);
    child->transform()->setLocalPosition({0, 0, 2});
    child->AddComponent<RemoveParentOnStart>();
  });
  GameObject* barrier = GameObject::Find("Barrier");
  ASSERT_NE(barrier, nullptr);
  EXPECT_EQ(barrier->transform()->parent(), nullptr);
  EXPECT_NEAR(barrier->transform()->position().x, 7, 1e-4);
  EXPECT_NEAR(barrier->transform()->position().z, 5, 1e-4);
  EXPECT_NEAR(barrier->transform()->eulerAngles().y, 90, 1e-2);
}

// The briefing's statement comes from the mission chosen by
// "SelectedLevelIndex", whatever text the label was built with; a level
// without a mission leaves the label as it is.
TEST_F(GameTest, MissionStatementShowsTheSelectedMissionsText) {
  struct Case {
    int level;
    const char* shown;
  } cases[] = {{1, "Reverse the van into bay 4."}, {0, "Park by the gate."}, {7, "built text"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameKeys::SetSelectedLevelIndex(c.level);
    Ref<ui::Text> label;
    // Capturing by reference is fine because LoadDay runs the builder before it returns, and the
    // next pass registers a new builder before loading again.
    LoadDay([&label] {
      auto* oh = GameObject::Create("Objectives")->AddComponent<ObjectivesHandler>();
      oh->Missions = {Mission{"A", 30, "Park by the gate.", {}}, Mission{"B", 40, "Reverse the van into bay 4.", {}}};
      GameObject* go = GameObject::Create("Statement");
      auto* text = go->AddComponent<ui::Text>();
      text->text = "built text";
      go->AddComponent<MissionStatment>();
      label.reset(text);
    });
    Steps(1);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, c.shown);
  }
}

// A level end saves: what waited to be written (the file held by another
// writer when the coins were set) is in the file as the level ends, without
// waiting for the store's own retry.
TEST_F(GameTest, LevelEndSavesWhatWaitsToBeWritten) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "success" : "fail");
    Level lv = BuildLevel(this);
    lv.gm->StartGame();
    {
      // The hold ends with this block, before the level does. It keeps the coins pending while
      // set, and the save at the level's end then finds the file free.
      testsupport::PrefsWriteHold hold;
      ASSERT_TRUE(hold.held());
      GameKeys::SetCurrency(won ? 150 : 60);
      EXPECT_EQ(eng::PlayerPrefs::StorageState(), eng::PlayerPrefs::Storage::kPending);
    }
    if (won)
      lv.gm->Success();
    else
      lv.gm->Fail();
    // No frame has run since the level ended, so the write must have happened inside Success or
    // Fail itself.
    EXPECT_EQ(eng::PlayerPrefs::StorageState(), eng::PlayerPrefs::Storage::kSaved);
  }
  // Closing and reopening makes the value come from the file and not from memory. The losing pass
  // ran last, so 60 is expected.
  eng::PlayerPrefs::Close();
  eng::PlayerPrefs::Open(dir_ + "/prefs.sqlite3");
  EXPECT_EQ(GameKeys::Currency(), 60);
}
