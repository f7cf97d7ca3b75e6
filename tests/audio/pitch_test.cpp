// Reading a looping clip at a pitch: the same sound at pitch 1, twice the
// frequency at pitch 2, round the loop without a jump, channels apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/pitch.h"

namespace {

// A loop of `cycles` whole sine cycles over `frames`, on both channels
// (the right one inverted).
std::vector<int16_t> Loop(size_t frames, int cycles) {
  std::vector<int16_t> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double v = std::sin(6.283185307179586 * cycles * double(i) / double(frames));
    s[2 * i] = int16_t(std::lround(v * 20000));
    s[2 * i + 1] = int16_t(-s[2 * i]);
  }
  return s;
}

int Crossings(const std::vector<int16_t>& s, int channel) {
  int n = 0;
  for (size_t i = 2 + size_t(channel); i < s.size(); i += 2) n += (s[i - 2] < 0) != (s[i] < 0);
  return n;
}

}  // namespace

TEST(Pitch, ReadsTheLoopAtItsPitch) {
  const size_t frames = 1000;
  const auto clip = Loop(frames, 10);
  struct Case {
    float pitch;
    int crossings;  // over 2000 frames read
  } cases[] = {{1.f, 40}, {2.f, 80}, {0.5f, 20}, {1.5f, 60}};
  for (const Case& c : cases) {
    audio::PitchReader r;
    r.samples = clip.data();
    r.frames = frames;
    r.channels = 2;
    r.pitch = c.pitch;
    std::vector<int16_t> out(2000 * 2);
    r.Read(out.data(), 1000);  // in two calls: the position carries over
    r.Read(out.data() + 2000, 1000);
    EXPECT_NEAR(Crossings(out, 0), c.crossings, 2) << c.pitch;
    EXPECT_NEAR(Crossings(out, 1), c.crossings, 2) << c.pitch;
    // Smooth all the way round: no step larger than the sine's own.
    int worst = 0;
    for (size_t i = 2; i < out.size(); i += 2) worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(worst, int(20000 * 6.2832 * 10 / frames * c.pitch * 1.1) + 2) << c.pitch;
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_NEAR(out[i], -out[i + 1], 1) << i;
  }
  // At pitch 1 it is the clip itself.
  audio::PitchReader same;
  same.samples = clip.data();
  same.frames = frames;
  same.channels = 2;
  std::vector<int16_t> out(frames * 2);
  same.Read(out.data(), frames);
  EXPECT_EQ(out, clip);
  // Nothing to read: silence.
  audio::PitchReader none;
  none.channels = 2;
  std::vector<int16_t> quiet(8, 7);
  none.Read(quiet.data(), 4);
  EXPECT_EQ(quiet, std::vector<int16_t>(8, 0));
}
