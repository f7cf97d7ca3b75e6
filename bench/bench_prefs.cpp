// Stored settings: a cached get, and a durable set (synced before it returns)
// with its latency percentiles, measured per call.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using eng::PlayerPrefs;

// A fresh store in a temporary folder for each benchmark.
struct TempStore {
  std::string dir;
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "parkade-bench-prefs-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    PlayerPrefs::Open(dir + "/prefs.sqlite3");
  }
  ~TempStore() {
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_GetIntCached(benchmark::State& state) {
  TempStore store;
  for (int i = 0; i < 100; ++i) PlayerPrefs::SetInt("Level" + std::to_string(i), i);
  const std::string key = "UnlockedLevels";
  PlayerPrefs::SetInt(key, 7);
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(key, 0));
}
BENCHMARK(BM_GetIntCached);

void BM_GetStringCached(benchmark::State& state) {
  TempStore store;
  const std::string key = "GameId";
  PlayerPrefs::SetString(key, "com.example.parking");
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetString(key));
}
BENCHMARK(BM_GetStringCached);

void Percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
}

void BM_SetIntDurable(benchmark::State& state) {
  TempStore store;
  const std::string key = "TotalEarning";
  std::vector<double> us;
  us.reserve(size_t(state.max_iterations));
  int v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    PlayerPrefs::SetInt(key, ++v);  // a new value each time: every call writes
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  Percentiles(state, us);
}
BENCHMARK(BM_SetIntDurable)->Iterations(5000);

// Ten sets in one batch: one sync for all of them.
void BM_SetIntBatchOf10(benchmark::State& state) {
  TempStore store;
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys.push_back("Vehicle" + std::to_string(i));
  std::vector<double> us;
  us.reserve(size_t(state.max_iterations));
  int v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      PlayerPrefs::Batch b;
      ++v;
      for (auto& k : keys) PlayerPrefs::SetInt(k, v);
    }
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  Percentiles(state, us);
}
BENCHMARK(BM_SetIntBatchOf10)->Iterations(2000);

}  // namespace
