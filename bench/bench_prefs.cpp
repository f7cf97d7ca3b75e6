// Stored settings: a cached get, and a durable set (in the log when it
// returns) with its latency percentiles measured per call, back to back and
// spaced out the way the game makes them, beside a bare SQLite upsert with
// the same pragmas.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

// The game writes one value at a time with pauses between (a level end, a
// purchase, a slider): each set meets a log the store's thread has already
// checkpointed.
constexpr auto kGameSpacing = std::chrono::milliseconds(120);

void BM_SetIntSpaced(benchmark::State& state) {
  TempStore store;
  const std::string key = "Currency";
  std::vector<double> us;
  us.reserve(size_t(state.max_iterations));
  int v = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(kGameSpacing);
    auto t0 = std::chrono::steady_clock::now();
    PlayerPrefs::SetInt(key, ++v);
    auto t1 = std::chrono::steady_clock::now();
    double d = std::chrono::duration<double, std::micro>(t1 - t0).count();
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
  }
  Percentiles(state, us);
}
BENCHMARK(BM_SetIntSpaced)->Iterations(200)->UseManualTime();

// The same upsert on a bare connection: WAL, synchronous=NORMAL, the same
// log size limit and schema, SQLite's own automatic checkpoint.
struct BareDb {
  std::string dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  BareDb() {
    std::string tmpl = (fs::temp_directory_path() / "parkade-bench-bare-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    sqlite3_open((dir + "/bare.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576;"
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                 " WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, 0, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
  }
  ~BareDb() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Set(int v) {
    sqlite3_bind_text(upsert, 1, "Currency", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, v);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
};

void BareUpsert(benchmark::State& state, bool spaced) {
  BareDb bare;
  std::vector<double> us;
  us.reserve(size_t(state.max_iterations));
  int v = 0;
  for (auto _ : state) {
    if (spaced) std::this_thread::sleep_for(kGameSpacing);
    auto t0 = std::chrono::steady_clock::now();
    bare.Set(++v);
    auto t1 = std::chrono::steady_clock::now();
    double d = std::chrono::duration<double, std::micro>(t1 - t0).count();
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
  }
  Percentiles(state, us);
}
void BM_BareSqliteUpsert(benchmark::State& state) { BareUpsert(state, false); }
void BM_BareSqliteUpsertSpaced(benchmark::State& state) { BareUpsert(state, true); }
BENCHMARK(BM_BareSqliteUpsert)->Iterations(5000)->UseManualTime();
BENCHMARK(BM_BareSqliteUpsertSpaced)->Iterations(200)->UseManualTime();

}  // namespace
