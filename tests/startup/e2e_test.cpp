// The game binary from scene 0, headless, against its in-process
// configuration server: consent (autoplay presses OK), splash, main menu; a
// second start skips the consent screen and fetches no cached icon again;
// the same against a server of the test's own on another port. And the
// server start itself when its port is taken.
#include <gtest/gtest.h>
#include <httplib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/config_server.h"
#include "app/options.h"
#include "build_settings.h"
#include "platform/engine/log.h"
#include "platform/net/origin_map.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status = -1;
  std::string out;
};

RunResult Parkade(const std::string& args) {
  RunResult r;
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
  return n;
}

// game_time of the first analytics line naming the event.
double GameTimeOf(const std::string& jsonl, const std::string& name) {
  std::istringstream in(jsonl);
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"name\":\"" + name + "\"") == std::string::npos) continue;
    size_t at = line.find("\"game_time\":");
    if (at != std::string::npos) return std::atof(line.c_str() + at + 12);
  }
  return -1;
}

class StartupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    std::string tmpl = (fs::temp_directory_path() / "parkade-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// The embedded server on a port the system picks (--config-port 0), so the
// run never depends on the build's port being free; every address of the
// documents follows it.
TEST_F(StartupRun, ConsentSplashMenuThenConsentSkipped) {
  // The autopilot takes the menu's rewards and watches its video before it plays.
  RunResult r = Parkade("--headless --seconds 84 --summary --autoplay --config-port 0 --data-dir " + dir_.string());
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"scene\":\"MainMenu\""), std::string::npos) << r.out;
  const std::string log = Slurp(dir_ / "device.log");
  ASSERT_EQ(log.find("Config server not started"), std::string::npos) << log;
  for (const char* line : {"localadscomplete", "Acount type complete", "Globalxml type complete",
                           "NET (((((((((((((((((((((((((    = True", "nextscene", "loadnextscene"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  const std::string events = Slurp(dir_ / "analytics.jsonl");
  // The menu arrived when the timer fired: 25 + 1 seconds after the splash
  // began (and more for the native ads that lengthen it), which was after
  // the consent screen's presses.
  const double splashAt = GameTimeOf(events, "InGame XML Available");
  const double menuAt = GameTimeOf(events, "level_started_OnPlay_MainMenu");
  ASSERT_GT(splashAt, 0);
  EXPECT_GT(menuAt, splashAt + 26.0);
  for (const char* e : {"InGame XML Available", "Account XML Available", "OnlineGame XML Available"})
    EXPECT_NE(events.find(e), std::string::npos) << e;
  const size_t iconsFirst = Count(log, "GET /icons/");
  EXPECT_GT(iconsFirst, 0u);
  EXPECT_TRUE(fs::exists(dir_ / "com.parkade.trucksim.png"));

  // Second start: consent was given, so the splash comes at once; the
  // autopilot is there only to close the startup house picture (cached now),
  // which holds the splash until a player closes it.
  RunResult again = Parkade("--headless --seconds 60 --summary --autoplay --config-port 0 --data-dir " + dir_.string());
  ASSERT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("\"scene\":\"MainMenu\""), std::string::npos) << again.out;
  const std::string log2 = Slurp(dir_ / "device.log").substr(log.size());
  EXPECT_EQ(log2.find("GET /icons/com.parkade.trucksim.png"), std::string::npos);
}

// `adconfig serve` started by the test on a port the system picks, and the
// game without its own server pointed there: the documents, the probe and
// the icons all come from it although the documents name the build's port.
TEST_F(StartupRun, WithoutTheEmbeddedServerEveryAddressFollowsTheConfigPort) {
  const fs::path served = dir_ / "served.txt";
  pid_t pid = 0;
  std::string exe = std::string(PARKADE_BIN_DIR) + "/adconfig";
  const char* argv[] = {exe.c_str(), "serve", "--port", "0", nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, served.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  } stop{pid};
  int port = 0;
  for (int i = 0; i < 500 && !port; ++i) {
    std::string head = Slurp(served);
    size_t at = head.find("http://127.0.0.1:");
    if (at != std::string::npos) port = std::atoi(head.c_str() + at + 17);
    if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(port, 0) << Slurp(served);
  RunResult r = Parkade("--headless --seconds 30 --summary --autoplay --no-config-server --config-port " +
                        std::to_string(port) + " --data-dir " + dir_.string());
  ASSERT_EQ(r.status, 0);
  const std::string log = Slurp(dir_ / "device.log");
  const std::string requests = Slurp(served);
  for (const char* path : {"GET /probe.html 200", "GET /config/account.xml 200", "GET /config/global.xml 200",
                           "GET /icons/com.parkade.trucksim.png 200"})
    EXPECT_NE(requests.find(path), std::string::npos) << path << "\n" << requests;
  for (const char* line : {"NET (((((((((((((((((((((((((    = True", "Acount type complete", "Globalxml type complete"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find("Config server on"), std::string::npos) << "no embedded server";
}

TEST(ConfigServerStart, PortTakenIsLoggedAndTheGameGoesOn) {
  httplib::Server blocker;
  int port = blocker.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  eng::Log::SetEcho(false);
  eng::Log::ClearCapture();
  app::Options o;
  o.configPort = port;
  EXPECT_EQ(app::StartConfigServer(o), nullptr);
  EXPECT_TRUE(eng::Log::Contains("Config server not started (cannot listen on 127.0.0.1:" + std::to_string(port)));

  o.configPort = 0;
  auto server = app::StartConfigServer(o);
  ASSERT_NE(server, nullptr);
  httplib::Client c("127.0.0.1", server->port());
  auto res = c.Get("/probe.html");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);

  o.noConfigServer = true;
  EXPECT_EQ(app::StartConfigServer(o), nullptr);
  eng::OriginMap::Clear();
}

}  // namespace
