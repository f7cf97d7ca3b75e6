// The parkade executable in a window (Xvfb in CI): --screenshot without a
// frame writes the last frame the run drew, with the scene still on it, at the
// window size --window asks for (landscape and portrait phones).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/media/codec.h"

namespace {

struct WindowShape {
  const char* arg;
  int width, height;
};

class CliWindow : public testing::TestWithParam<WindowShape> {};

TEST_P(CliWindow, ScreenshotWithoutAFrameIsTheLastFrameDrawn) {
  const WindowShape shape = GetParam();
  char tmpl[] = "/tmp/parkade-cli-shot-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  const std::string shot = (dir / "last.png").string();
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/parkade --seconds 3 --config-port 0 --window " + shape.arg + " --data-dir " + dir.string() +
                    " --screenshot " + shot + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<uint8_t> bytes;
  media::DecodedImage img;
  if (!media::ReadFileBytes(shot, bytes)) {
    std::vector<uint8_t> log;
    media::ReadFileBytes((dir / "device.log").string(), log);
    if (std::getenv("PARKADE_XVFB")) FAIL() << "no screenshot under Xvfb:\n" << std::string(log.begin(), log.end());
    GTEST_SKIP() << "no display";
  }
  ASSERT_TRUE(media::DecodePng(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.width, shape.width);
  EXPECT_EQ(img.height, shape.height);
  // The consent screen: many colours, not a cleared (black) frame.
  std::set<uint32_t> colours;
  size_t dark = 0, pixels = size_t(img.width) * size_t(img.height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &img.rgba[i * 4];
    colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++dark;
  }
  EXPECT_GT(colours.size(), 50u);
  EXPECT_LT(dark, pixels / 2);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CliWindow,
                         testing::Values(WindowShape{"1280x720", 1280, 720}, WindowShape{"720x1280", 720, 1280}),
                         [](const testing::TestParamInfo<WindowShape>& i) { return std::string(i.param.arg); });

}  // namespace
