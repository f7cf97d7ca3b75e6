// The game as a process: start to first frame and exit, headless and in a
// window, and the resident memory of a whole windowed session (consent,
// splash, menu, then level after level with the autopilot). The window
// benchmarks need a display (run under xvfb-run for the software renderer).
//
// "First frame" is the first frame that shows the start scene (frame 2: the
// scene asked for before the loop is built at the end of frame 1); its end
// is when the game prints its --summary line. Exit is from that line to the
// process being gone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Scratch {
  Scratch() {
    dir = (std::filesystem::temp_directory_path() / "parkade-bench-proc-XXXXXX").string();
    if (!mkdtemp(dir.data())) dir.clear();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

// A running game with its stdout on a pipe.
struct Game {
  pid_t pid = -1;
  int out = -1;
  Clock::time_point started;

  bool Start(std::vector<std::string> args) {
    args.insert(args.begin(), PARKADE_GAME_BIN);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    started = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fds[0];
    return rc == 0;
  }
  // Blocks until a whole line has arrived on stdout (false at end of file).
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (read(out, &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    if (out >= 0) close(out);
    out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void StartAndExit(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  std::vector<double> first, exit, total;
  for (auto _ : state) {
    Scratch s;
    Game g;
    std::vector<std::string> args{"--frames", "2", "--summary", "--data-dir", s.dir};
    if (!window) args.insert(args.begin(), "--headless");
    if (!g.Start(args)) {
      state.SkipWithError("the game could not be started");
      return;
    }
    std::string line;
    bool got = g.ReadLine(line);
    auto shown = Clock::now();
    int rc = g.Wait();
    auto gone = Clock::now();
    if (!got || rc != 0) {
      state.SkipWithError("the game did not run its two frames");
      return;
    }
    first.push_back(Ms(shown - g.started));
    exit.push_back(Ms(gone - shown));
    total.push_back(Ms(gone - g.started));
  }
  state.counters["first_frame_ms"] = Median(first);
  state.counters["exit_ms"] = Median(exit);
  state.counters["process_ms"] = Median(total);
}
void BM_StartToFirstFrameHeadless(benchmark::State& s) { StartAndExit(s, false); }
void BM_StartToFirstFrameWindow(benchmark::State& s) { StartAndExit(s, true); }
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
BENCHMARK(BM_StartToFirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Resident set of a process in kB (0 once it is gone).
long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    std::getline(in, key);
  }
  return 0;
}

// A whole session in the window: the autopilot through consent, splash, the
// menu and the levels for the given seconds, sampled twice a second. The
// curve goes to $PARKADE_RSS_CSV (default parkade-session-rss.csv).
void SessionMemory(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  const int seconds = int(state.range(0));
  for (auto _ : state) {
    Scratch s;
    Game g;
    std::vector<std::string> args{"--autoplay", "--seconds", std::to_string(seconds), "--summary", "--data-dir",
                                  s.dir};
    if (!window) args.insert(args.begin(), "--headless");
    if (!g.Start(args)) {
      state.SkipWithError("the game could not be started");
      return;
    }
    std::vector<std::pair<double, long>> curve;
    std::string summary;
    std::thread reader([&] { g.ReadLine(summary); });
    for (;;) {
      int status = 0;
      if (waitpid(g.pid, &status, WNOHANG) == g.pid) break;
      if (long kb = RssKb(g.pid); kb > 0) curve.emplace_back(Ms(Clock::now() - g.started) / 1000.0, kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    reader.join();
    close(g.out);
    if (curve.empty()) {
      state.SkipWithError("no samples");
      return;
    }
    const char* csv = std::getenv("PARKADE_RSS_CSV");
    std::ofstream f(csv ? csv : (window ? "parkade-session-rss.csv" : "parkade-session-rss-headless.csv"));
    f << "seconds,rss_mb\n";
    long peak = 0, halfPeak = 0, lastHalfPeak = 0;
    const size_t half = curve.size() / 2;
    for (size_t i = 0; i < curve.size(); ++i) {
      f << curve[i].first << "," << double(curve[i].second) / 1024.0 << "\n";
      peak = std::max(peak, curve[i].second);
      if (i <= half) halfPeak = std::max(halfPeak, curve[i].second);
      else lastHalfPeak = std::max(lastHalfPeak, curve[i].second);
    }
    size_t levels = 0;
    for (size_t p = summary.find("\"level\":"); p != std::string::npos; p = summary.find("\"level\":", p + 1)) ++levels;
    state.counters["peak_mb"] = double(peak) / 1024.0;
    state.counters["half_mb"] = double(curve[half].second) / 1024.0;
    state.counters["end_mb"] = double(curve.back().second) / 1024.0;
    // How much the second half rose above everything before it.
    state.counters["last_half_growth_mb"] = double(std::max(0L, lastHalfPeak - halfPeak)) / 1024.0;
    state.counters["levels"] = double(levels);
  }
}
void BM_SessionMemoryWindow(benchmark::State& s) { SessionMemory(s, true); }
void BM_SessionMemoryHeadless(benchmark::State& s) { SessionMemory(s, false); }
BENCHMARK(BM_SessionMemoryHeadless)->Arg(600)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SessionMemoryWindow)->Arg(600)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
