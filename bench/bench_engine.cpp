// Frame cost of the object model: components with an empty Update, and
// resuming waiting routines.
#include <benchmark/benchmark.h>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"

namespace {
// Each benchmark populates a new engine with st.range(0) components or routines, steps it once
// untimed to keep first-frame work out of the figures, then times one Step per iteration. Items
// are iterations times that count, so 1000 components over 50 iterations report 50000.
struct Empty : eng::Component {
  void Update() override { benchmark::ClobberMemory(); }
};
struct Host : eng::Component {};

void BM_FrameWithEmptyUpdates(benchmark::State& st) {
  eng::Log::SetEcho(false);
  eng::Engine engine;
  for (int i = 0; i < st.range(0); ++i) eng::GameObject::Create("o")->AddComponent<Empty>();
  engine.Step();
  for (auto _ : st) engine.Step();
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingRoutines(benchmark::State& st) {
  eng::Log::SetEcho(false);
  eng::Engine engine;
  auto* h = eng::GameObject::Create("h")->AddComponent<Host>();
  // The lambda must stay without captures: its closure is a temporary that dies with this
  // statement, while the suspended routine lives on.
  for (int i = 0; i < st.range(0); ++i)
    h->StartCoroutine([]() -> eng::Routine {
      while (true) co_await eng::NextFrame{};
    }());
  engine.Step();
  for (auto _ : st) engine.Step();
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
