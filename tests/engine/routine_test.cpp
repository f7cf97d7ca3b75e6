/*
 * Checks how coroutines hosted by a component are suspended, resumed and ended. StartCoroutine
 * runs the body at once up to its first wait; from then on the engine's frames resume it when a
 * frame, a time, a condition, an operation or a nested routine is ready. A routine lives no longer
 * than its host allows: stopping it, deactivating the object or destroying it ends the routine and
 * destroys its locals. The last tests bring in worker threads, whose results are handed over
 * between frames.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "fixture.h"
#include "platform/engine/outside_work.h"

using namespace eng;

namespace {
struct Host : Component {};

// Notes when a routine's frame (and its locals) goes away.
struct Sentinel {
  bool* gone;
  // Runs when the coroutine frame is destroyed, even if the body is suspended halfway and won't
  // reach its end.
  ~Sentinel() { *gone = true; }
};
}  // namespace

TEST_F(EngineTest, RoutineWaitsFramesAndSeconds) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  std::vector<std::string> log;
  // The captures live in the lambda object, not in the coroutine frame. The lambda is therefore
  // kept in a named variable that outlasts the waits.
  auto r = [&]() -> Routine {
    log.push_back("start");
    co_await NextFrame{};
    log.push_back("frame" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{1.0f};
    log.push_back("after1s");
  };
  h->StartCoroutine(r(), "r");
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // runs synchronously to its first wait
  engine->Step();
  EXPECT_EQ(log.back(), "frame1");
  // The wait began in frame 1, so 0.95 s more is still short of it; another 0.1 s makes 1.05 and
  // passes 1.0.
  engine->RunSeconds(0.95);
  EXPECT_EQ(log.back(), "frame1");
  engine->RunSeconds(0.1);
  EXPECT_EQ(log.back(), "after1s");
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  bool game = false, real = false;
  // This lambda is a temporary, gone at the end of the statement, so a capture would dangle after
  // the first wait. Parameters are copied into the coroutine frame, hence the pointer argument.
  h->StartCoroutine([](bool* g) -> Routine { co_await WaitForSeconds{0.5f}; *g = true; }(&game));
  h->StartCoroutine([](bool* r) -> Routine { co_await WaitForSecondsRealtime{0.5f}; *r = true; }(&real));
  Time::setTimeScale(0);
  engine->RunSeconds(1.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  // Time spent at scale 0 isn't owed later: the game-time wait still needs its full 0.5 s after
  // the scale returns to 1.
  EXPECT_DOUBLE_EQ(Time::time(), 0.0);
  Time::setTimeScale(1);
  engine->RunSeconds(0.6);
  EXPECT_TRUE(game);
}

TEST_F(EngineTest, DeactivatingTheObjectStopsItsRoutinesAndFreesTheirLocals) {
  GameObject* go = GameObject::Create("h");
  auto* h = go->AddComponent<Host>();
  bool gone = false;
  int ticks = 0;
  h->StartCoroutine([](bool* g, int* t) -> Routine {
    Sentinel s{g};
    while (true) {
      ++*t;
      co_await NextFrame{};
    }
  }(&gone, &ticks), "loop");
  engine->RunFrames(3);
  // One tick from the synchronous start and one for each of the three frames.
  EXPECT_EQ(ticks, 4);
  go->SetActive(false);
  EXPECT_TRUE(gone);
  // Reactivating doesn't bring the routine back; it would have to be started again.
  go->SetActive(true);
  engine->RunFrames(3);
  EXPECT_EQ(ticks, 4);
}

TEST_F(EngineTest, StopByHandleByNameAllAndOnDestroy) {
  GameObject* go = GameObject::Create("h");
  auto* h = go->AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  auto counter = [](int* n) -> Routine {
    while (true) {
      ++*n;
      co_await NextFrame{};
    }
  };
  auto ha = h->StartCoroutine(counter(&a), "a");
  h->StartCoroutine(counter(&b), "b");
  h->StartCoroutine(counter(&c), "c");
  engine->Step();
  h->StopCoroutine(ha);
  h->StopCoroutine("b");
  EXPECT_FALSE(ha.running());
  engine->Step();
  // One count at the start and one in the first step. Both were stopped before the second step,
  // while c went on to 3.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  bool gone = false;
  // The condition is never true, so the sentinel can only be destroyed by the object's own
  // destruction.
  h->StartCoroutine([](bool* g) -> Routine { Sentinel s{g}; co_await WaitUntil([] { return false; }); }(&gone));
  Destroy(go);
  engine->Step();
  EXPECT_TRUE(gone);
  EXPECT_EQ(c, 4);  // ran during the frame, then destroyed with its object
}

TEST_F(EngineTest, NestedRoutinesConditionsAndSceneOperations) {
  SceneManager::Register(5, "Extra", [](Scene&) { GameObject::Create("ExtraRoot"); });
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  std::vector<std::string> log;
  bool flag = false;
  auto child = [&]() -> Routine {
    co_await WaitForSeconds{0.2f};
    log.push_back("child");
  };
  auto parent = [&]() -> Routine {
    // The parent stays suspended until the child's body has finished, so "child" is logged first.
    co_await child();
    log.push_back("parent");
    co_await WaitUntil([&] { return flag; });
    log.push_back("flag");
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // Resumes once the load is done, when the scene's objects already exist and Find can see them.
    co_await WaitForOperation(op);
    log.push_back(GameObject::Find("ExtraRoot") ? "loaded" : "missing");
    auto un = SceneManager::UnloadSceneAsync("Extra");
    co_await WaitForOperation(un);
    log.push_back(GameObject::Find("ExtraRoot") ? "still" : "unloaded");
  };
  h->StartCoroutine(parent(), "p");
  engine->RunSeconds(0.3);
  EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
  flag = true;
  // Leaves room for the flag, the load and the unload, which each need the engine to step before
  // the routine goes on.
  engine->RunFrames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"child", "parent", "flag", "loaded", "unloaded"}));
}

TEST_F(EngineTest, EndOfFrameWaitResumesAfterLateUpdateInTheSameFrame) {
  struct Late : Component {
    uint64_t lateFrame = 0;
    void LateUpdate() override { lateFrame = Time::frameCount(); }
  };
  auto* l = GameObject::Create("l")->AddComponent<Late>();
  uint64_t resumedAt = 0;
  uint64_t lateSeen = 0;
  // Moves to frame 1 first, so a stale value from that frame can be told from one written in frame
  // 2.
  engine->Step();
  l->StartCoroutine([](Late* lt, uint64_t* at, uint64_t* seen) -> Routine {
    co_await WaitForEndOfFrame{};
    *at = Time::frameCount();
    *seen = lt->lateFrame;
  }(l, &resumedAt, &lateSeen));
  engine->Step();
  EXPECT_EQ(resumedAt, 2u);
  // LateUpdate had already stored 2 when the routine resumed. A value of 1 would mean it resumed
  // too early in the frame.
  EXPECT_EQ(lateSeen, 2u);
}

TEST_F(EngineTest, RoutineOnInactiveObjectIsRefusedAndAThrowingRoutineIsLogged) {
  GameObject* go = GameObject::Create("sleepy");
  auto* h = go->AddComponent<Host>();
  go->SetActive(false);
  bool ran = false;
  // Refused before the body's first line runs, so ran stays false and the returned handle is not
  // running.
  auto hd = h->StartCoroutine([](bool* r) -> Routine { *r = true; co_return; }(&ran), "nap");
  EXPECT_FALSE(ran);
  EXPECT_FALSE(hd.running());
  EXPECT_TRUE(Log::Contains("Coroutine 'nap' couldn't be started"));
  go->SetActive(true);
  h->StartCoroutine([]() -> Routine {
    co_await NextFrame{};
    // The exception must end in the log and not leave the engine's step, or RunFrames below would
    // throw.
    throw std::runtime_error("boom");
  }(), "bad");
  engine->RunFrames(2);
  EXPECT_TRUE(Log::Contains("Routine 'bad' failed: boom"));
}

TEST_F(EngineTest, WaitUntilOverAWorkerFuture) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  int result = 0;
  h->StartCoroutine([](int* out) -> Routine {
    // The future is a local of the coroutine frame, so it survives the wait and the predicate may
    // refer to it. Asking with a zero timeout polls without blocking the frame.
    std::future<int> f = std::async(std::launch::async, [] { return 42; });
    co_await WaitUntil([&f] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    *out = f.get();
  }(&result));
  // The worker runs on its own time: step frames on the real clock until it is done.
  for (int i = 0; i < 5000 && result == 0; ++i) {
    engine->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(result, 42);
}

// A job handed to a worker holds the frame on the virtual clock: however
// slow the worker, its result is in when the frame ends, and what it posts
// runs on the next frame.
TEST_F(EngineTest, VirtualClockFrameEndsOnceOutsideWorkIsDone) {
  // Atomic because the worker writes it while the test thread reads it. The plain bool below is
  // only touched by the posted call, which runs inside Step.
  std::atomic<bool> done{false};
  bool delivered = false;
  // The job is made in the capture list, on this thread and before the worker starts. Made inside
  // the worker, it might not be counted yet when Step looks for pending work.
  std::thread worker([&, job = OutsideWork::Job()]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    done = true;
    // Posted before the job ends, so the call is already queued when the waiting frame is let go.
    engine->Post([&] { delivered = true; });
    job.End();
  });
  engine->Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(OutsideWork::pending(), 0);
  EXPECT_FALSE(delivered);
  engine->Step();
  EXPECT_TRUE(delivered);
  worker.join();
}
