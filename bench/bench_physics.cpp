// Cost of one physics step: 100 dynamic boxes; one vehicle; a parking scene with one
// driven vehicle, 10 parked vehicles, 50 static props and a trigger per
// parking bay; and ray casts.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/carcontroller/build.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace eng;

namespace {

std::unique_ptr<Engine> NewEngine() {
  Log::SetEcho(false);
  auto e = std::make_unique<Engine>();
  GameObject::Create("Ground")->AddComponent<PlaneCollider>();
  return e;
}

GameObject* Box(Vec3 pos, Vec3 size) {
  GameObject* g = GameObject::Create("Box");
  g->transform()->setPosition(pos);
  g->AddComponent<BoxCollider>()->setSize(size);
  return g;
}

// 100 dynamic boxes in a loose pile, kept awake so every step simulates them all.
void BM_Step100DynamicBodies(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < 100; ++i) {
    GameObject* g = Box({float(i % 10) * 1.5f, 0.5f + float(i / 10) * 1.2f, float(i % 7) * 0.3f}, {1, 1, 1});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->setAllowSleep(false);
  }
  PhysicsWorld* w = PhysicsWorld::Ensure();
  for (int i = 0; i < 100; ++i) w->FixedStep(0.02f);  // settle
  for (auto _ : state) w->FixedStep(0.02f);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Step100DynamicBodies)->Unit(benchmark::kMicrosecond);

// The level's load: one vehicle driving in circles, ten parked ones, 50
// static props, ten parking-bay triggers.
void BM_StepParkingScene(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < 50; ++i) Box({-40.f + float(i % 10) * 8.f, 1, 30.f + float(i / 10) * 6.f}, {2, 2, 2});
  for (int i = 0; i < 10; ++i) {
    GameObject* bay = Box({-30.f + float(i) * 6.f, 0.5f, -20}, {3, 1, 5});
    bay->GetComponent<BoxCollider>()->setIsTrigger(true);
    GameObject* parked = GameObject::Create("Parked");
    parked->transform()->setPosition({-30.f + float(i) * 6.f, 0, -20});
    car::BuildVehicle(parked, i % 3 == 0 ? car::VehicleTuning::Truck() : car::VehicleTuning::Car(), false);
  }
  GameObject* player = GameObject::Create("Player");
  car::Vehicle* v = car::BuildVehicle(player, car::VehicleTuning::Car(), false);
  v->externalInput = true;
  PhysicsWorld* w = PhysicsWorld::Ensure();
  for (int i = 0; i < 200; ++i) w->FixedStep(0.02f);  // parked ones fall asleep
  for (auto _ : state) {
    v->SetInput(v->speedKmh() < 10.f ? 0.6f : 0.f, 0.7f);
    w->FixedStep(0.02f);
  }
}
BENCHMARK(BM_StepParkingScene)->Unit(benchmark::kMicrosecond);

// One vehicle alone, driving in circles: the cost of its wheels and drive.
void BM_StepOneVehicle(benchmark::State& state) {
  auto e = NewEngine();
  GameObject* player = GameObject::Create("Player");
  car::Vehicle* v = car::BuildVehicle(player, car::VehicleTuning::Car(), false);
  v->externalInput = true;
  PhysicsWorld* w = PhysicsWorld::Ensure();
  for (int i = 0; i < 50; ++i) w->FixedStep(0.02f);
  for (auto _ : state) {
    v->SetInput(v->speedKmh() < 10.f ? 0.6f : 0.f, 0.7f);
    w->FixedStep(0.02f);
  }
}
BENCHMARK(BM_StepOneVehicle)->Unit(benchmark::kMicrosecond);

// The parking probe: a short downward ray per frame against a layer mask.
void BM_RaycastDown(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < 60; ++i) Box({float(i % 10) * 3.f, 0.5f, float(i / 10) * 3.f}, {2, 1, 2});
  RaycastHit hit;
  int n = 0;
  for (auto _ : state) {
    bool h = Physics::Raycast({float(n % 30), 2, float((n / 30) % 18)}, {0, -1, 0}, 3.f, kAllLayers, hit);
    benchmark::DoNotOptimize(h);
    ++n;
  }
}
BENCHMARK(BM_RaycastDown);

}  // namespace
