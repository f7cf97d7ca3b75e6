// One analytics event through the local sink: the JSON line, the in-memory
// copy, the append to analytics.jsonl (flushed) and the device-log line.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/analytics/event_log.h"

namespace {

void BM_RecordEvent(benchmark::State& state) {
  benchsupport::Scratch scratch;
  for (auto _ : state) analytics::EventLog::Record("flurry", "GP_Admob_Interstitial_Show", 1.0);
  analytics::EventLog::ResetState();
}
BENCHMARK(BM_RecordEvent);

}  // namespace
