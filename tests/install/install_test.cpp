// `cmake --install` into a scratch prefix, then the installed game run
// headless from there: it must find its data files under <prefix>/share.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/data_paths.h"
#include "tests/support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Installs the build tree into a scratch prefix through the shell, checks which files land there,
// then runs the installed executable and reads back its JSON summary and its device log. Shell
// hands over both the captured output and the exit status, and the later checks rest on that
// status being 0. A second test asks app::InstalledDataDir directly about paths that have no
// installed data. The fixture makes a scratch folder before each test and removes it afterwards.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command; its standard output, and the exit status in `status`.
std::string Shell(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the child, so the pipe is read to its end first; a child blocked on a full
  // pipe would never exit.
  int rc = pclose(p);
  // A child killed by a signal has no exit code and gives -1, so a crash cannot pass for status 0.
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-install");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { testsupport::RemoveScratchDir(dir_); }
  fs::path dir_;
};

TEST_F(InstallTest, InstalledGameRunsFromItsPrefix) {
  const fs::path prefix = dir_ / "usr";
  int status = 0;
  Shell(std::string("'") + PARKADE_CMAKE_COMMAND + "' --install '" + PARKADE_BUILD_DIR + "' --prefix '" +
          prefix.string() + "' >/dev/null 2>&1",
      status);
  ASSERT_EQ(status, 0) << "cmake --install failed";

  for (const char* f : {"bin/parkade", "bin/stringcipher", "bin/adconfig", "share/parkade/assets/vehicles.json",
                        "share/parkade/assets/levels", "share/parkade/server/config/global.xml",
                        "share/applications/parkade.desktop", "share/icons/hicolor/256x256/apps/parkade.png",
                        "share/icons/hicolor/48x48/apps/parkade.png"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  // The plain sources of the encrypted documents are not shipped.
  EXPECT_FALSE(fs::exists(prefix / "share/parkade/assets/config"));
  EXPECT_FALSE(fs::exists(prefix / "share/parkade/assets/startup"));
  const std::string desktop = ReadAll(prefix / "share/applications/parkade.desktop");
  // The newlines on both sides make this match a whole line: "Exec=parkade --x" would not do.
  EXPECT_NE(desktop.find("\nExec=parkade\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=parkade\n"), std::string::npos) << desktop;
  EXPECT_EQ(app::InstalledDataDir((prefix / "bin/parkade").string()), (prefix / "share/parkade").string());

  // Run from elsewhere, with the installed assets as the only ones named.
  const fs::path data = dir_ / "data";
  const std::string out = Shell("cd '" + dir_.string() + "' && '" + (prefix / "bin/parkade").string() +
                                  "' --headless --no-config-server --start-scene MainMenu --frames 120 --summary"
                                  " --data-dir '" + data.string() + "' 2>/dev/null",
                              status);
  ASSERT_EQ(status, 0) << out;
  // The summary starts at the last line that opens with a brace, or at 0 if there is none. In
  // "hello\n{...}" the search finds 5, and adding 1 skips the newline. With exceptions off, bad
  // JSON comes back as a discarded value, which the next assert reports together with the output.
  auto summary = nlohmann::json::parse(out.substr(out.rfind("\n{") == std::string::npos ? 0 : out.rfind("\n{") + 1),
                                       nullptr, false);
  ASSERT_FALSE(summary.is_discarded()) << out;
  EXPECT_EQ(summary.value("scene", ""), "MainMenu");
  EXPECT_EQ(summary.value("frames", 0), 120);
  // The run was given this folder with --data-dir, so its log is looked for here.
  const std::string log = ReadAll(data / "device.log");
  EXPECT_NE(log.find("parkade: data files from " + (prefix / "share/parkade").string()), std::string::npos) << log;
}

// A build-tree executable has no installed data beside it.
TEST_F(InstallTest, BuildTreeExecutableHasNoInstalledData) {
  EXPECT_EQ(app::InstalledDataDir(std::string(PARKADE_BIN_DIR) + "/parkade"), "");
  EXPECT_EQ(app::InstalledDataDir(""), "");
}

}  // namespace
