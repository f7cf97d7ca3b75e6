// Internal state of the frame loop, shared by the object model's sources.
#pragma once
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace eng {

struct InvokeEntry {
  Component* owner;
  std::string name;
  double due;
  float rate;  // <= 0: once
  std::function<void()> fn;
  bool cancelled = false;
};

struct PendingSceneOp {
  enum Kind { Load, Unload } kind;
  int buildIndex;
  LoadSceneMode mode;
  std::shared_ptr<AsyncOperation> op;
};

struct DelayedDestroy {
  Object* target;
  std::shared_ptr<ObjectLife> life;
  double due;
};

struct Engine::Impl {
  Engine* self = nullptr;
  std::vector<System*> systems;

  // Scenes: loaded ones in load order, plus the home of survivors.
  std::vector<std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene> survivors;
  Scene* active = nullptr;
  Scene* building = nullptr;  // scene whose builder is running
  int nextHandle = 1;
  std::vector<PendingSceneOp> sceneOps;

  // Every live component in creation order; nulled on destroy, compacted later.
  std::vector<Component*> components;
  bool componentsDirty = false;
  std::vector<Component*> pendingStart;

  // Lifecycle calls deferred while a BuildScope is open.
  int buildDepth = 0;
  std::vector<Ref<GameObject>> deferredActivation;

  std::vector<std::shared_ptr<RoutineState>> routines;
  std::vector<InvokeEntry> invokes;

  std::vector<std::pair<Object*, std::shared_ptr<ObjectLife>>> destroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;

  std::mutex postMu;
  std::vector<std::function<void()>> posted;

  // Clocks.
  float timeScale = 1.f;
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  double fixedAccumulator = 0;
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  std::chrono::steady_clock::time_point wallStart, lastWall;
  bool inFrame = false;

  std::vector<std::function<void(Scene&, LoadSceneMode)>> loadedListeners;

  // Pause (true) and resume (false) of the app, in the order they came,
  // waiting for the frame's application-events phase.
  std::vector<bool> applicationPauses;

  // Object model hooks.
  void Activate(GameObject* go);       // Awake/OnEnable down the tree where due
  void Deactivate(GameObject* go);     // OnDisable and routine stops down the tree
  void AwakeAndEnable(Component* c);
  void DisableComponent(Component* c);
  void StopRoutinesOf(Component* c);
  void CancelInvokesOf(Component* c);
  void DestroyNow(Object* o);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void BuildScene(int buildIndex, LoadSceneMode mode);
  void UnloadScene(Scene* s);
  Scene* NewScene(const std::string& name, int buildIndex);
  Scene* TargetSceneForNewObject();
  void ResumeRoutines(bool endOfFrame);
  void RunInvokes();
  void DeliverApplicationPauses();
  void ProcessDestroys();
  void ProcessSceneOps();
  void CompactComponents();
};

Engine::Impl* CurrentImpl();

}  // namespace eng
