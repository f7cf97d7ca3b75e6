// The frame loop: owns the loaded scenes, runs the lifecycle calls, routines,
// delayed calls and deferred destroys, and steps the outside facilities
// (physics, rendering, web requests) through System hooks in a fixed order.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace eng {

class Component;
class GameObject;
class Object;
struct RoutineState;

// A facility the frame loop steps. Hooks run in the frame order:
//   PreFrame (input) -> FixedStep* (0.02 s of scaled time each) -> AfterFixed
//   (trigger events) -> [Update, routines, LateUpdate] -> Render -> [end of
//   frame waits, destroys, scene changes] -> PostFrame (web requests) ->
//   AwaitOutsideWork (virtual clock only).
class System {
 public:
  virtual ~System() = default;
  virtual void PreFrame() {}
  virtual void FixedStep(float dt) {}
  virtual void AfterFixed() {}
  virtual void Render() {}
  virtual void PostFrame() {}
  // Virtual clock only, after PostFrame: waits (until `deadline` at most)
  // for the facility's outside work started so far to finish, so its
  // results show on the next frame (see outside_work.h).
  virtual void AwaitOutsideWork(std::chrono::steady_clock::time_point deadline) {}
  // Called when a scene is about to be unloaded, before its objects go.
  virtual void SceneUnloading(Scene&) {}
  int order = 0;  // lower runs first within a hook
};

struct EngineOptions {
  bool headless = true;
  // Frame step of the virtual clock (headless); the window uses the wall clock.
  double virtualFrameSeconds = 1.0 / 60.0;
  bool wallClock = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions opts = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();
  const EngineOptions& options() const { return opts_; }
  bool headless() const { return opts_.headless; }

  void AddSystem(System* s);
  void RemoveSystem(System* s);
  // Systems owned by the engine, deleted with it.
  template <class T, class... A>
  T* Own(A&&... a) {
    auto p = std::make_unique<T>(std::forward<A>(a)...);
    T* raw = p.get();
    owned_.push_back(std::move(p));
    AddSystem(raw);
    return raw;
  }

  // One frame.
  void Step();
  void RunFrames(int n);
  // Runs until `seconds` of unscaled virtual time have passed.
  void RunSeconds(double seconds);
  // Runs frames until pred() holds or maxFrames pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000);

  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Destroys at the end of the frame (after a delay in game time when given).
  void Destroy(Object* o, float delaySeconds = 0);
  // Tears down every scene at once (tests, shutdown).
  void UnloadEverything();

  // Callbacks run at the start of the next frame's Update phase, on the main
  // thread; worker threads post results through this.
  void Post(std::function<void()> fn);

  // Internal, used by the object model.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  EngineOptions opts_;
  std::unique_ptr<Impl> impl_;
  std::vector<std::unique_ptr<System>> owned_;
  bool quit_ = false;
};

// Free helpers in the manner of the engine's scripting API.
void Destroy(Object* o, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject* go);

// While alive, lifecycle calls (Awake, OnEnable) of created objects wait
// until the outermost scope ends, so a builder can finish wiring fields first.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace eng
