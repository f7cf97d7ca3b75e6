// Work the frame loop hands to others: jobs on worker threads (picture
// decoding, cache writes, model reads, SDK checks) and web transfers.
//
// On the wall clock (the window) such work runs beside the frames and its
// results show on whichever frame follows its end. On the virtual clock
// (headless runs, tests) frames take no real time, so a reply or a decode
// would land a different number of frames later on an idle machine and on a
// busy one. There a frame ends only once the work started so far is done
// (Engine::Step waits at the frame's end, up to kSettleSeconds of real time
// for work that hangs), and its results show on the next frame: the same
// frame however loaded the machine is.
//
// A job holds an OutsideWork::Job from when it is started until its result
// is in place (the flag set, the result posted); any thread may end it.
#pragma once
#include <chrono>

namespace eng {

class OutsideWork {
 public:
  // Real time a virtual-clock frame waits at most for outside work.
  static constexpr double kSettleSeconds = 10;
  using Deadline = std::chrono::steady_clock::time_point;

  // One job in flight while alive (movable, not copyable).
  class Job {
   public:
    Job();
    ~Job();
    Job(Job&& o) noexcept : live_(o.live_) { o.live_ = false; }
    Job& operator=(Job&& o) noexcept;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    // Done now (before the holder goes).
    void End();

   private:
    bool live_ = true;
  };

  // Jobs in flight (web transfers not counted: WebRequests knows those).
  static int pending();
  // Blocks until no job is in flight or the deadline passes; true when none is.
  static bool WaitIdle(Deadline deadline);
};

}  // namespace eng
