// Frame-stepped routines: C++20 coroutines owned by a component.
//
//   eng::Routine Blink() {
//     while (true) { Toggle(); co_await eng::WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink(), "Blink");
//
// A routine runs synchronously up to its first wait, then resumes on later
// frames when the wait is over. Stopping it (by handle, by name, all at once,
// or because its object was deactivated or its component destroyed) destroys
// the coroutine frame, and with it its locals, before anything they point at goes.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Component;
class AsyncOperation;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return bool(h_); }

  // Awaiting a routine starts it on the same owner and waits until it ends.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  Handle h_;
};

// Scheduler-side record of a started routine.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::string name;
  WaitKind wait = WaitKind::None;
  double until = 0;                 // seconds (game or real) for timed waits
  uint64_t suspendedFrame = 0;      // NextFrame waits resume on a later frame
  std::function<bool()> condition;  // Until waits
  bool running = false;             // inside resume()
  bool stopRequested = false;
  bool done = false;
};

// Handle returned by StartCoroutine; empty when the routine already ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const {
    auto s = s_.lock();
    return s && !s->done && !s->stopRequested;
  }
  std::shared_ptr<RoutineState> state() const { return s_.lock(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> h);
void SetWait(RoutineState& s, WaitKind kind, double until, std::function<bool()> cond);
// Runs the routine up to its next wait; frees its frame once it has ended.
void Resume(RoutineState& s);
// Stops it: frees the frame at once, or right after the current resume when
// the routine is stopping itself.
void Stop(RoutineState& s);
}  // namespace detail

// Resume on the next frame (after that frame's Update).
struct NextFrame : detail::WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Seconds of game time; stands still while the time scale is 0.
struct WaitForSeconds : detail::WaitBase {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Seconds of real time; runs on while the game is frozen.
struct WaitForSecondsRealtime : detail::WaitBase {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Resume after the frame has been rendered.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Resume on the first frame the condition holds (checked once a frame).
struct WaitUntil : detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
struct WaitWhile : detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Wait for an asynchronous scene load or unload.
struct WaitForOperation : detail::WaitBase {
  std::shared_ptr<AsyncOperation> op;
  explicit WaitForOperation(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};
// Wait for anything with an isDone() (web requests and the like).
template <class T>
struct WaitForDone : detail::WaitBase {
  std::shared_ptr<T> obj;
  explicit WaitForDone(std::shared_ptr<T> o) : obj(std::move(o)) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto o = obj;
    detail::SetWait(detail::StateOf(h), WaitKind::Until, 0, [o] { return !o || o->isDone(); });
  }
};
// Wait for a routine started elsewhere.
struct WaitForRoutine : detail::WaitBase {
  RoutineHandle routine;
  explicit WaitForRoutine(RoutineHandle r) : routine(std::move(r)) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
};

struct Routine::Awaiter : detail::WaitBase {
  Routine child;
  RoutineHandle started;
  bool await_ready() noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
};

}  // namespace eng
