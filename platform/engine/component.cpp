// Component-side entry points: enabling, routines and delayed calls.
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {

// Carries out what a component asks of the engine: switching itself on or off, running routines
// and scheduling delayed calls. The component keeps little itself; routines and calls sit in lists
// of the current engine's Impl, tagged with their owner, and the frame loop advances them.
// Cancelling a call only marks its entry, which RunInvokes removes later. The destructor detaches
// the component from these lists and leaves a null in the component list, so index loops over it
// stay valid.
Component::~Component() {
  if (Engine::Impl* im = CurrentImpl()) {
    im->StopRoutinesOf(this);
    im->CancelInvokesOf(this);
    auto it = std::find(im->components.begin(), im->components.end(), this);
    if (it != im->components.end()) {
      *it = nullptr;
      im->componentsDirty = true;
    }
    std::replace(im->pendingStart.begin(), im->pendingStart.end(), this, static_cast<Component*>(nullptr));
  }
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  Engine::Impl* im = CurrentImpl();
  // On an inactive object only the flag changes.
  if (!im || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (e) {
    // Inside a BuildScope activation waits until the outermost scope closes, so that the built
    // objects are awake before they are enabled.
    if (im->buildDepth > 0)
      im->deferredActivation.emplace_back(gameObject_);
    else
      im->AwakeAndEnable(this);
  } else {
    im->DisableComponent(this);
  }
}

RoutineHandle Component::StartCoroutine(Routine r, const std::string& name) {
  Engine::Impl* im = CurrentImpl();
  // release() hands the coroutine frame to this function, so a refused start must destroy it
  // below.
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!im || !gameObject_ || !gameObject_->activeInHierarchy() || destroyPending()) {
    Log::Warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                 (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive!");
    h.destroy();
    return {};
  }
  auto st = h.promise().state;
  st->handle = h;
  st->owner = this;
  st->name = name;
  // Listed before the first resume, so a stop by name or owner issued from inside the routine's
  // first stretch can find it.
  im->routines.push_back(st);
  detail::Resume(*st);  // runs synchronously up to its first wait
  return RoutineHandle(st);
}

void Component::StopCoroutine(const RoutineHandle& rh) {
  auto st = rh.state();
  if (!st || st->owner != this) return;
  detail::Stop(*st);
}

void Component::StopCoroutine(const std::string& name) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return;
  // A copy keeps the loop valid, and the shared states alive, if a stop changes the engine's list.
  auto copy = im->routines;
  for (auto& st : copy)
    if (st->owner == this && st->name == name && !st->done) StopCoroutine(RoutineHandle(st));
}

void Component::StopAllCoroutines() {
  if (Engine::Impl* im = CurrentImpl()) im->StopRoutinesOf(this);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  InvokeRepeating(name, delay, 0.f, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return;
  // A rate of zero or less means a single call, which is how Invoke uses this. At game time 10 a
  // delay of 2.5 falls due at 12.5, and a negative delay counts as 0.
  im->invokes.push_back({this, name, im->time + std::max(0.f, delay), rate, std::move(fn)});
}

void Component::CancelInvoke(const std::string& name) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return;
  for (auto& e : im->invokes)
    if (e.owner == this && e.name == name) e.cancelled = true;
}

void Component::CancelInvoke() {
  if (Engine::Impl* im = CurrentImpl()) im->CancelInvokesOf(this);
}

bool Component::IsInvoking(const std::string& name) const {
  Engine::Impl* im = CurrentImpl();
  if (!im) return false;
  // A single call is marked cancelled just before it runs, so from inside its own function this
  // returns false unless another call of that name is waiting.
  for (auto& e : im->invokes)
    if (e.owner == this && e.name == name && !e.cancelled) return true;
  return false;
}

}  // namespace eng
