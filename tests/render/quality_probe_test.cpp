// The window's default quality: a software rasterizer at once, otherwise
// what the first second of frames shows; the player's choice always wins.
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/render/quality_probe.h"
#include "tests/support/process_state.h"

namespace {

using render::QualityProbe;

// Feeds frames of `ms` each, one every 16 ms, until the probe has decided.
std::optional<int> Measure(QualityProbe& p, double ms, int drawnAt = 5) {
  std::optional<int> out;
  double now = 0;
  for (int i = 0; i < 1000 && p.measuring(); ++i, now += 0.016) out = p.FrameDrawn(ms / 1000.0, now, drawnAt);
  return out;
}

TEST(QualityProbe, SoftwareRasterizersAtOnceHardwareByItsFirstSecond) {
  for (const char* r : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Gallium 0.4 on softpipe", "Google SwiftShader",
                        "Software Rasterizer"}) {
    QualityProbe p(r);
    EXPECT_EQ(p.initial(), 0) << r;
    EXPECT_FALSE(p.measuring()) << r;
  }
  struct Case {
    double ms;
    std::optional<int> level;
  } cases[] = {{4, std::nullopt}, {12, std::nullopt}, {18, 2}, {30, 0}};
  for (const Case& c : cases) {
    QualityProbe p("Mesa Intel(R) UHD Graphics 620");
    EXPECT_EQ(p.initial(), std::nullopt);
    EXPECT_EQ(Measure(p, c.ms), c.level) << c.ms << " ms";
  }
  // The first frames (shaders, textures) and a stall or two do not decide.
  QualityProbe p("AMD Radeon RX 6600");
  double now = 0;
  for (int i = 0; i < QualityProbe::kSkippedFrames; ++i, now += 0.2) EXPECT_EQ(p.FrameDrawn(0.2, now, 5), std::nullopt);
  std::optional<int> got;
  for (int i = 0; p.measuring(); ++i, now += 0.016) got = p.FrameDrawn(i % 20 == 0 ? 0.2 : 0.005, now, 5);
  EXPECT_EQ(got, std::nullopt);
  // Already at the lowest level or below the pick: nothing to lower.
  QualityProbe low("NVIDIA GeForce GTX 1060");
  EXPECT_EQ(Measure(low, 18, 2), std::nullopt);
}

TEST(QualityProbe, ThePlayersChoiceWinsOverTheWindowsPick) {
  testsupport::ResetProcessState();
  EXPECT_TRUE(eng::Application::setDefaultQualityLevel(0));
  EXPECT_EQ(eng::Application::qualityLevel(), 0);
  eng::Application::setQualityLevel(5);  // the settings' high button
  EXPECT_FALSE(eng::Application::setDefaultQualityLevel(2));
  EXPECT_EQ(eng::Application::qualityLevel(), 5);
  testsupport::ResetProcessState();
  EXPECT_FALSE(eng::Application::qualityLevelChosen());
}

}  // namespace
