// The count of outside jobs in flight, and the wait for it to reach zero.
#include "platform/engine/outside_work.h"

#include <condition_variable>
#include <mutex>

namespace eng {
namespace {

struct State {
  std::mutex mu;
  std::condition_variable idle;
  int pending = 0;
};

// Never destroyed: detached workers may end their jobs while the process exits.
State& S() {
  static State* s = new State;
  return *s;
}

}  // namespace

OutsideWork::Job::Job() {
  std::lock_guard<std::mutex> lk(S().mu);
  ++S().pending;
}

OutsideWork::Job::~Job() { End(); }

OutsideWork::Job& OutsideWork::Job::operator=(Job&& o) noexcept {
  if (this != &o) {
    End();
    live_ = o.live_;
    o.live_ = false;
  }
  return *this;
}

void OutsideWork::Job::End() {
  if (!live_) return;
  live_ = false;
  State& s = S();
  {
    std::lock_guard<std::mutex> lk(s.mu);
    --s.pending;
  }
  s.idle.notify_all();
}

int OutsideWork::pending() {
  std::lock_guard<std::mutex> lk(S().mu);
  return S().pending;
}

bool OutsideWork::WaitIdle(Deadline deadline) {
  State& s = S();
  std::unique_lock<std::mutex> lk(s.mu);
  return s.idle.wait_until(lk, deadline, [&] { return s.pending == 0; });
}

}  // namespace eng
