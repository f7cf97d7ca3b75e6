// The frame loop and the lifecycle bookkeeping behind the object model.
#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/engine/back_key.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace eng {

namespace {
// Read by worker threads that post results back to the main thread.
std::atomic<Engine*> g_current{nullptr};
}

// Null while no engine exists, so callers must test the result. The acquire load pairs with the
// release store in the constructor: a thread that sees the pointer also sees a finished impl_.
Engine::Impl* CurrentImpl() {
  Engine* e = g_current.load(std::memory_order_acquire);
  return e ? &e->impl() : nullptr;
}
Engine* Engine::current() { return g_current.load(std::memory_order_acquire); }

Engine::Engine(EngineOptions opts) : opts_(opts), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->wallStart = impl_->lastWall = std::chrono::steady_clock::now();
  if (g_current.load()) Log::Warning("Engine: a second engine replaces the current one");
  // Published last, once impl_ is ready for other threads to use.
  g_current.store(this, std::memory_order_release);
}

Engine::~Engine() {
  // Runs while this engine is still published, because component destructors and the callbacks of
  // unloading reach their lists through CurrentImpl().
  UnloadEverything();
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) RemoveSystem(it->get());
  owned_.clear();
  Engine* self = this;
  // Clears the pointer only if it still names this engine; a second engine that replaced it stays
  // current.
  g_current.compare_exchange_strong(self, nullptr);
}

void Engine::AddSystem(System* s) {
  auto& v = impl_->systems;
  if (std::find(v.begin(), v.end(), s) != v.end()) return;
  v.push_back(s);
  // The stable sort keeps systems of equal order in the sequence they were added.
  std::stable_sort(v.begin(), v.end(), [](System* a, System* b) { return a->order < b->order; });
}

void Engine::RemoveSystem(System* s) {
  auto& v = impl_->systems;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

void Engine::Post(std::function<void()> fn) {
  // The lock covers only the push. Step runs the functions on its own thread, after releasing the
  // lock, so a posted function may call Post again.
  std::lock_guard<std::mutex> lk(impl_->postMu);
  impl_->posted.push_back(std::move(fn));
}

void Engine::Destroy(Object* o, float delay) {
  if (!o) return;
  if (delay > 0) {
    // The delay counts in scaled game time, so it stands still at time scale 0. The object isn't
    // marked pending until it falls due, and its life token shows whether it was freed before
    // then.
    impl_->delayedDestroys.push_back({o, o->life(), impl_->time + delay});
    return;
  }
  // Repeated calls leave one queue entry. The object itself stays allocated until ProcessDestroys
  // at the end of the frame.
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  impl_->destroyQueue.emplace_back(o, o->life());
}

void Destroy(Object* o, float delay) {
  if (Engine* e = Engine::current()) e->Destroy(o, delay);
}

void DontDestroyOnLoad(GameObject* go) { SceneManager::DontDestroyOnLoad(go); }

BuildScope::BuildScope() {
  if (auto* im = CurrentImpl()) ++im->buildDepth;
}

BuildScope::~BuildScope() {
  auto* im = CurrentImpl();
  if (!im) return;
  // Only the outermost scope activates anything; nested ones just lower the depth.
  if (--im->buildDepth > 0) return;
  // Awake every component of the built objects first, then enable them.
  while (!im->deferredActivation.empty()) {
    // Taken out of the member before the walk, so a BuildScope opened inside an Awake can drain
    // its own objects without disturbing this list.
    auto list = std::move(im->deferredActivation);
    im->deferredActivation.clear();
    for (auto& r : list) {
      GameObject* go = r.get();
      if (!go || !go->activeInHierarchy()) continue;
      // Indexed with the size read afresh each time, since an Awake may add components to the same
      // object.
      for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        // The activity test is repeated for each component because an earlier Awake may have
        // switched the object off. The flag is set before the call, so a nested activation can't
        // awake it twice.
        if (!c->awoken_ && go->activeInHierarchy()) {
          c->awoken_ = true;
          c->Awake();
        }
      }
    }
    for (auto& r : list) {
      GameObject* go = r.get();
      if (!go) continue;
      // Components awakened above only get OnEnable and their place in the Start queue here; one
      // added in the meantime is awakened first.
      for (size_t i = 0; i < go->components().size(); ++i) im->AwakeAndEnable(go->components()[i].get());
    }
  }
}

// ---- lifecycle ----

void Engine::Impl::AwakeAndEnable(Component* c) {
  // The flags make repeated calls harmless: each step below happens only if it hasn't yet. Awake
  // needs just an active object, so a disabled component gets it too, while OnEnable and Start
  // wait for enabled_.
  if (!c || c->destroyedCalled_ || !c->gameObject_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have deactivated the object, in which case enabling waits for the next activation.
    if (!c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
  // enabled_ is read again because OnEnable may have switched the component off. startQueued_
  // keeps it from entering the queue twice when it is toggled before its Start.
  if (c->enabled_ && !c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart.push_back(c);
  }
}

void Engine::Impl::DisableComponent(Component* c) {
  if (!c || !c->enabledCalled_) return;
  // Cleared before the call, so disabling again from within OnDisable doesn't deliver it twice.
  c->enabledCalled_ = false;
  c->OnDisable();
}

void Engine::Impl::StopRoutinesOf(Component* c) {
  for (auto& st : routines)
    if (st->owner == c) detail::Stop(*st);
}

void Engine::Impl::CancelInvokesOf(Component* c) {
  for (auto& e : invokes)
    if (e.owner == c) e.cancelled = true;
}

void Engine::Impl::DestroyComponentNow(Component* c) {
  if (c->destroyedCalled_) return;
  // OnDisable comes before OnDestroy, and only if an OnEnable is still unmatched. The flag set
  // next stops AwakeAndEnable from reviving the component during OnDestroy.
  DisableComponent(c);
  c->destroyedCalled_ = true;
  StopRoutinesOf(c);
  CancelInvokesOf(c);
  // A component that was never awakened gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  StopRoutinesOf(c);  // OnDestroy may have started one
  CancelInvokesOf(c);
}

void Engine::Impl::DestroyGameObjectNow(GameObject* go) {
  // Children first get their calls too; then the whole subtree is freed.
  std::vector<GameObject*> subtree;
  // Collected up front, so the callbacks below can run over a fixed list and nothing is freed
  // until the whole subtree has had its calls.
  go->VisitDown(true, [&](const GameObject* g) {
    subtree.push_back(const_cast<GameObject*>(g));
    return true;
  });
  for (auto* g : subtree) {
    g->destroyPending_ = true;
    for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
  }
  // Detached from the surviving parent first, which would otherwise keep a pointer to a freed
  // transform.
  if (Transform* p = go->transform_.parent_) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &go->transform_), v.end());
    go->transform_.parent_ = nullptr;
  }
  // Free leaves first so no child ever points at a freed parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    Scene* s = g->scene_;
    // Components go while their object still exists; each destructor clears its slot in the
    // engine's component list.
    g->components_.clear();
    g->transform_.children_.clear();
    if (!s) continue;
    auto oit = std::find_if(s->objects_.begin(), s->objects_.end(), [g](auto& p) { return p.get() == g; });
    if (oit != s->objects_.end()) s->objects_.erase(oit);
  }
}

void Engine::Impl::DestroyNow(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(go);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    GameObject* go = c->gameObject_;
    DestroyComponentNow(c);
    if (go) {
      auto& v = go->components_;
      auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
      // Erasing the entry releases the component, so c must not be used after this.
      if (it != v.end()) v.erase(it);
    }
  }
}

void Engine::Impl::ProcessDestroys() {
  // Delayed destroys that are due join the queue.
  for (auto& d : delayedDestroys) {
    // The life token is tested before the target is touched, as the raw pointer may refer to an
    // object already freed.
    if (d.life && d.life->ptr && d.due <= time) self->Destroy(d.target);
  }
  std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) { return !d.life || !d.life->ptr || d.due <= time; });
  // OnDestroy may queue more; keep going until the queue is empty.
  for (int guard = 0; guard < 64 && !destroyQueue.empty(); ++guard) {
    // Moved out so that destroys requested by OnDestroy collect in a fresh queue for the next
    // round. After 64 rounds the rest stays queued for the next call.
    auto q = std::move(destroyQueue);
    destroyQueue.clear();
    // A child queued along with its parent is freed with the parent; its token is then empty and
    // the entry is skipped.
    for (auto& [o, life] : q)
      if (life->ptr) DestroyNow(o);
  }
}

void Engine::Impl::CompactComponents() {
  // The frame's loops index this list up to a size taken beforehand, so entries may turn null but
  // the list must not shrink while they run. Step therefore compacts only after them.
  if (!componentsDirty) return;
  std::erase(components, nullptr);
  componentsDirty = false;
}

// ---- routines and delayed calls ----

void Engine::Impl::ResumeRoutines(bool endOfFrame) {
  // The count is fixed here, so routines started during this pass are left for a later one.
  size_t n = routines.size();
  for (size_t i = 0; i < n && i < routines.size(); ++i) {
    // The shared copy keeps the state alive even if the list changes while the routine runs.
    std::shared_ptr<RoutineState> st = routines[i];
    if (st->done || st->stopRequested || !st->handle || st->running) continue;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::None: ready = true; break;
      // A routine that suspends during Update of frame 12 is looked at again later in that frame;
      // 12 > 12 fails, so it continues in frame 13.
      case WaitKind::NextFrame: ready = !endOfFrame && frameCount > st->suspendedFrame; break;
      // Compared with scaled time, so this wait freezes at time scale 0, unlike RealSeconds below.
      case WaitKind::GameSeconds: ready = !endOfFrame && time >= st->until; break;
      case WaitKind::RealSeconds: ready = !endOfFrame && realtime >= st->until; break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Until: ready = !endOfFrame && (!st->condition || st->condition()); break;
    }
    if (!ready) continue;
    if (st->done || !st->handle) continue;  // the condition may have stopped it
    // Reset before resuming, because the routine sets its next wait while it runs.
    st->wait = WaitKind::None;
    st->condition = nullptr;
    detail::Resume(*st);
  }
  std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

void Engine::Impl::RunInvokes() {
  // Calls scheduled by a function in this loop lie past n and wait for the next frame, even with
  // no delay.
  size_t n = invokes.size();
  for (size_t i = 0; i < n && i < invokes.size(); ++i) {
    // Tested before the owner is touched: ~Component cancels its entries, so a cancelled one may
    // hold a dangling owner.
    if (invokes[i].cancelled || invokes[i].due > time) continue;
    Component* owner = invokes[i].owner;
    // Delayed calls keep running on inactive objects and disabled components
    // (only routines stop with the object); a destroyed owner cancels them.
    if (!owner->gameObject() || owner->destroyPending()) continue;
    auto fn = invokes[i].fn;  // the entry may move while it runs
    // The next time builds on the due time, not on now, so lateness doesn't add up: rate 1, due at
    // 3.0 and run at 3.02, is next due at 4.0. A call runs at most once per frame, so missed ones
    // catch up one frame at a time.
    if (invokes[i].rate > 0)
      invokes[i].due += invokes[i].rate;
    else
      invokes[i].cancelled = true;
    // The entry is already updated, so a CancelInvoke from inside the function has the last word.
    fn();
  }
  std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void Engine::Impl::DeliverApplicationPauses() {
  if (applicationPauses.empty()) return;
  // Taken out first: a pause change made by a handler is delivered next frame. Several changes
  // since the last frame arrive one by one, in order.
  auto events = std::move(applicationPauses);
  applicationPauses.clear();
  for (bool paused : events) {
    // Over a snapshot: what a handler creates hears the next change.
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components[i];
      if (c && c->awoken_ && c->enabledCalled_ && !c->destroyedCalled_ && c->isActiveAndEnabled())
        c->OnApplicationPause(paused);
    }
  }
}

// ---- the frame ----

void Engine::Step() {
  Impl& m = *impl_;
  // Clocks.
  double dt;
  if (opts_.wallClock) {
    auto now = std::chrono::steady_clock::now();
    dt = std::chrono::duration<double>(now - m.lastWall).count();
    m.lastWall = now;
    // A stall of 0.5 s advances game time by only 0.1 s before scaling. realtime below isn't
    // capped, so unscaledTime falls behind it after a stall.
    dt = std::clamp(dt, 0.0, 0.1);
    m.realtime = std::chrono::duration<double>(now - m.wallStart).count();
  } else {
    dt = opts_.virtualFrameSeconds;
    m.realtime += dt;
  }
  ++m.frameCount;
  m.unscaledDeltaTime = float(dt);
  m.deltaTime = float(dt * m.timeScale);
  m.unscaledTime += dt;
  m.time += dt * m.timeScale;
  m.inFrame = true;

  // Input.
  Input::BeginFrame(m.frameCount);
  // Systems act before scripted input, and both come before pause events, fixed steps and Update,
  // which therefore see this frame's input.
  for (size_t i = 0; i < m.systems.size(); ++i) m.systems[i]->PreFrame();
  ScriptedInput::RunDue(m.frameCount);
  m.DeliverApplicationPauses();

  // Fixed steps for the scaled time of this frame.
  if (m.timeScale > 0) {
    // Time left over carries to the next frame: with a fixed step of 0.02, an accumulated 0.05
    // gives two steps and leaves 0.01.
    m.fixedAccumulator += dt * m.timeScale;
    int steps = 0;
    const double fixed = Time::fixedDeltaTime();
    // The tolerance lets a step run when rounding leaves the sum a hair short. The limit of 10
    // keeps slow steps from piling up ever more work.
    while (m.fixedAccumulator >= fixed - 1e-9 && steps < 10) {
      m.fixedAccumulator -= fixed;
      ++steps;
      for (size_t i = 0; i < m.systems.size(); ++i) m.systems[i]->FixedStep(float(fixed));
    }
    // At the limit the remaining backlog is dropped, so game objects moved in fixed steps fall
    // behind instead of racing to catch up.
    if (steps == 10) m.fixedAccumulator = 0;
  }
  for (size_t i = 0; i < m.systems.size(); ++i) m.systems[i]->AfterFixed();
  BackKey::Dispatch();

  // Results posted from worker threads.
  {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lk(m.postMu);
      // Swapping keeps the lock short and leaves functions posted from here on for the next frame.
      posted.swap(m.posted);
    }
    for (auto& f : posted) f();
  }

  // Start for everything enabled since the last frame, then Update over a
  // snapshot: components created during Update start next frame.
  {
    auto starts = std::move(m.pendingStart);
    m.pendingStart.clear();
    for (Component* c : starts) {
      if (!c) continue;
      // Cleared even when Start is skipped, so a component that is inactive now can be queued
      // again at its next enabling.
      c->startQueued_ = false;
      if (c->started_ || c->destroyedCalled_) continue;
      if (!c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
  size_t n = m.components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m.components[i];
    // started_ holds back components that haven't had Start; the null test covers those freed
    // earlier in the frame.
    if (c && c->started_ && !c->destroyedCalled_ && c->isActiveAndEnabled()) c->Update();
  }
  // Routines and then delayed calls run between Update and LateUpdate, so LateUpdate sees what
  // they changed.
  m.ResumeRoutines(false);
  m.RunInvokes();
  n = m.components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m.components[i];
    if (c && c->started_ && !c->destroyedCalled_ && c->isActiveAndEnabled()) c->LateUpdate();
  }

  for (size_t i = 0; i < m.systems.size(); ++i) m.systems[i]->Render();
  // The second pass resumes routines waiting for the end of the frame, once the systems have
  // rendered.
  m.ResumeRoutines(true);

  // Objects destroyed during the frame were still valid through LateUpdate and Render. Compaction
  // comes last because freeing components leaves null slots.
  m.ProcessDestroys();
  m.ProcessSceneOps();
  m.CompactComponents();
  m.inFrame = false;

  for (size_t i = 0; i < m.systems.size(); ++i) m.systems[i]->PostFrame();
  Input::EndFrame();

  if (opts_.wallClock && m.targetFrameRate > 0) {
    // Measured from the start of the frame: at 60 the frame may last about 16.7 ms, and only the
    // unused part is slept. Zero or a negative rate means no cap.
    auto frameEnd = m.lastWall + std::chrono::duration<double>(1.0 / m.targetFrameRate);
    auto now = std::chrono::steady_clock::now();
    if (frameEnd > now) std::this_thread::sleep_until(frameEnd);
  }
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Step();
}

void Engine::RunSeconds(double seconds) {
  // Counts unscaled time, so it ends even at time scale 0. The tolerance avoids one frame too many
  // when the added frame times round to just under the target.
  double end = impl_->unscaledTime + seconds - 1e-9;
  while (impl_->unscaledTime < end && !quit_) Step();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames && !quit_; ++i) {
    // Asked before each step, so a condition that already holds runs no frame; the final check
    // after the loop covers the last one.
    if (pred()) return true;
    Step();
  }
  return pred();
}

void Engine::UnloadEverything() {
  Impl& m = *impl_;
  for (auto& s : m.scenes) m.UnloadScene(s.get());
  if (m.survivors) m.UnloadScene(m.survivors.get());
  // Must run before the scenes are dropped, because freeing an object removes it from its scene's
  // own list.
  m.ProcessDestroys();
  m.scenes.clear();
  m.survivors.reset();
  m.active = nullptr;
  m.sceneOps.clear();
  m.routines.clear();
  m.invokes.clear();
  m.CompactComponents();
}

// ---- Time ----

float Time::timeScale() {
  auto* im = CurrentImpl();
  return im ? im->timeScale : 1.f;
}
void Time::setTimeScale(float s) {
  // Negative scales become 0, which halts game time, fixed steps and delayed calls while Update
  // keeps running.
  if (auto* im = CurrentImpl()) im->timeScale = std::max(0.f, s);
}
float Time::deltaTime() {
  auto* im = CurrentImpl();
  return im ? im->deltaTime : 0.f;
}
float Time::unscaledDeltaTime() {
  auto* im = CurrentImpl();
  return im ? im->unscaledDeltaTime : 0.f;
}
double Time::time() {
  auto* im = CurrentImpl();
  return im ? im->time : 0.0;
}
double Time::unscaledTime() {
  auto* im = CurrentImpl();
  return im ? im->unscaledTime : 0.0;
}
double Time::realtimeSinceStartup() {
  auto* im = CurrentImpl();
  return im ? im->realtime : 0.0;
}
uint64_t Time::frameCount() {
  auto* im = CurrentImpl();
  return im ? im->frameCount : 0;
}
double Time::fixedInterpolation() {
  auto* im = CurrentImpl();
  // The share of the next fixed step already accumulated: 0.005 of 0.02 gives 0.25. The clamp also
  // absorbs the tiny negative remainder that the tolerance in Step can leave.
  return im ? std::clamp(im->fixedAccumulator / double(fixedDeltaTime()), 0.0, 1.0) : 0.0;
}
int Time::targetFrameRate() {
  auto* im = CurrentImpl();
  return im ? im->targetFrameRate : -1;
}
void Time::setTargetFrameRate(int fps) {
  if (auto* im = CurrentImpl()) im->targetFrameRate = fps;
}

}  // namespace eng
