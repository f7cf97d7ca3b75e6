// The parkade executable's command line.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {
// Goes through the shell, so args is split into words there and a path with spaces would break
// apart. Stderr is dropped and only stdout is returned.
std::string RunParkade(const std::string& args, int* status) {
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  // If popen fails, rc is -1, which WEXITSTATUS turns into a non-zero status, so a shell that
  // didn't start can't pass for success.
  int rc = p ? pclose(p) : -1;
  if (status) *status = WEXITSTATUS(rc);
  return out;
}
}  // namespace

TEST(Cli, HeadlessFramesPrintASummaryAndBadOptionsFail) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-cli-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  int st = -1;
  // Its configuration server on any free port: runs side by side never meet.
  std::string out = RunParkade("--headless --frames 30 --summary --config-port 0 --data-dir " + dir.string(), &st);
  ASSERT_EQ(st, 0) << out;
  // Parses from the last opening brace, so log lines before the summary do no harm. The summary
  // must stay free of nested objects, or the parse would start inside one.
  auto j = nlohmann::json::parse(out.substr(out.rfind('{')));
  EXPECT_EQ(j["frames"], 30);
  // Headless frames are 1/60 s each: 30 / 60 = 0.5.
  EXPECT_NEAR(j["game_time"].get<double>(), 0.5, 1e-6);
  EXPECT_TRUE(j["levels"].is_array());
  EXPECT_TRUE(j.contains("scene"));
  EXPECT_TRUE(std::filesystem::exists(dir / "device.log"));

  out = RunParkade("--headless --seconds 2 --summary --config-port 0 --data-dir " + dir.string(), &st);
  j = nlohmann::json::parse(out.substr(out.rfind('{')));
  // The same fixed step the other way round: 2 s * 60 = 120 frames.
  EXPECT_EQ(j["frames"], 120);

  RunParkade("--bogus", &st);
  EXPECT_EQ(st, 2);
  RunParkade("--frames", &st);
  EXPECT_EQ(st, 2);
  out = RunParkade("--help", &st);
  EXPECT_EQ(st, 0);
  for (const char* flag : {"--headless", "--frames", "--seconds", "--data-dir", "--assets", "--platform", "--network",
                           "--installed-apps", "--ads-sim", "--seed", "--autoplay", "--level", "--start-scene",
                           "--screenshot", "--screenshot-frame", "--no-config-server", "--config-port", "--summary"})
    EXPECT_NE(out.find(flag), std::string::npos) << flag;
  std::filesystem::remove_all(dir);
}
