// Routine promise plumbing and the awaitables' suspend logic.
#include "platform/engine/routine.h"

#include <exception>

#include "platform/engine/component.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace eng {

// The state is created before the body runs, so StateOf can dereference it at each later wait. The
// returned Routine owns the suspended frame until release() hands the handle over; initial_suspend
// keeps the body from starting here.
Routine Routine::promise_type::get_return_object() {
  state = std::make_shared<RoutineState>();
  return Routine(Handle::from_promise(*this));
}

// An escaping exception is logged and swallowed, so it does not reach whoever resumed the routine.
// The coroutine then goes to its final suspend point, where Resume frees it as if it had returned.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine '") + (state ? state->name : "") + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string("Routine '") + (state ? state->name : "") + "' failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far is destroyed first, and the source is emptied so that two Routines
    // never destroy the same frame.
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

Routine::Awaiter Routine::operator co_await() && {
  Awaiter a;
  a.child = std::move(*this);
  return a;
}

namespace detail {
RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> h) { return *h.promise().state; }

// Only records the wait; the code that steps routines has to read these fields. The frame number
// is stored for each kind, so a wait set in frame 7 can be told from frame 8.
void SetWait(RoutineState& s, WaitKind kind, double until, std::function<bool()> cond) {
  s.wait = kind;
  s.until = until;
  s.condition = std::move(cond);
  Engine::Impl* im = CurrentImpl();
  s.suspendedFrame = im ? im->frameCount : 0;
}
void Resume(RoutineState& s) {
  auto h = s.handle;
  s.running = true;
  h.resume();
  s.running = false;
  // The final suspend point leaves the frame allocated, so it must be destroyed by hand.
  // stopRequested covers a routine that stopped itself during the resume.
  if (h.done() || s.stopRequested) {
    // The record is closed before destroy(), because that runs the destructors of the routine's
    // locals; a Stop called from one of them then returns at once.
    s.done = true;
    s.handle = {};
    h.destroy();
  }
}

void Stop(RoutineState& s) {
  if (s.done) return;
  s.stopRequested = true;
  // A running frame can't be destroyed under itself, so only the flag is set and Resume frees it
  // afterwards.
  if (!s.running && s.handle) {
    auto h = s.handle;
    s.handle = {};
    s.done = true;
    h.destroy();
  }
}
}  // namespace detail

namespace {
double GameNow() {
  Engine::Impl* im = CurrentImpl();
  return im ? im->time : 0;
}
double RealNow() {
  Engine::Impl* im = CurrentImpl();
  return im ? im->realtime : 0;
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  detail::SetWait(detail::StateOf(h), WaitKind::NextFrame, 0, nullptr);
}
void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  // The deadline is absolute: 0.5 seconds asked for at game time 10 gives 10.5.
  detail::SetWait(detail::StateOf(h), WaitKind::GameSeconds, GameNow() + seconds, nullptr);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  detail::SetWait(detail::StateOf(h), WaitKind::RealSeconds, RealNow() + seconds, nullptr);
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  detail::SetWait(detail::StateOf(h), WaitKind::EndOfFrame, 0, nullptr);
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  detail::SetWait(detail::StateOf(h), WaitKind::Until, 0, condition);
}
void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto c = condition;
  // Until waits end when their condition turns true, hence the negation.
  detail::SetWait(detail::StateOf(h), WaitKind::Until, 0, [c] { return !c(); });
}
void WaitForOperation::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto o = op;
  detail::SetWait(detail::StateOf(h), WaitKind::Until, 0, [o] { return !o || o->isDone(); });
}
void WaitForRoutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  // The handle holds a weak pointer, so waiting does not keep the other routine's record alive. A
  // record that is gone counts as ended.
  auto r = routine;
  detail::SetWait(detail::StateOf(h), WaitKind::Until, 0, [r] {
    auto s = r.state();
    return !s || s->done || s->stopRequested;
  });
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState& parent = detail::StateOf(h);
  if (!parent.owner) return false;
  // The child runs to its first wait inside this call, under the parent's owner and name.
  started = parent.owner->StartCoroutine(std::move(child), parent.name);
  auto s = started.state();
  if (!s || s->done) return false;  // finished synchronously: carry on at once
  auto r = started;
  detail::SetWait(parent, WaitKind::Until, 0, [r] {
    auto st = r.state();
    return !st || st->done || st->stopRequested;
  });
  return true;
}

}  // namespace eng
