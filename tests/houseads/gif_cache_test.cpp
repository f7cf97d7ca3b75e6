// The GIF cache's description text and its atomic writes.
#include <gtest/gtest.h>

#include "houseads_fixture.h"

namespace {

// The text is the name, four whole numbers and then one delay per line, joined by line feeds with
// none at the end. Delays are written in short form, so 2.f becomes "2", and must parse back to
// exactly the same floats.
TEST(GifCacheText, RoundTripAndRefusals) {
  const std::string t = gifcache::BuildText("com.a.b", 0, 3, 40, 30, {0.1f, 0.25f, 2.f});
  EXPECT_EQ(t, "com.a.b\n0\n3\n40\n30\n0.1\n0.25\n2");
  auto c = gifcache::ParseText(t);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "com.a.b");
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->width, 40);
  EXPECT_EQ(c->height, 30);
  EXPECT_EQ(c->delays, (std::vector<float>{0.1f, 0.25f, 2.f}));

  // `delays` is how many delay entries come back and `bad` how many delay lines were not numbers.
  // In the second case two frames are listed, so "0.5" and "abc" fill both entries, one of them
  // bad, and the "9" is left over.
  struct Case {
    const char* text;
    bool ok;
    int delays, bad;
  } cases[] = {
      {"n\n0\n2\n4\n4", true, 0, 0},             // no delay lines: read as 0 later
      {"n\n0\n2\n4\n4\n0.5\nabc\n9", true, 2, 1},  // extra lines past the count ignored
      {"n\r\n0\r\n1\r\n4\r\n4\r\n1.5", true, 1, 0},
      {"n\n0\n-1\n4\n4", false, 0, 0},
      {"n\n0\n2\n0\n4", false, 0, 0},
      {"n\n0\n2\n4\n99999", false, 0, 0},
      {"n\n0x1\n2\n4\n4", false, 0, 0},
      {"n\n0\n2.5\n4\n4", false, 0, 0},
      {"n\n0\n2\n4", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check below.
    std::string why;
    auto r = gifcache::ParseText(k.text, &why);
    ASSERT_EQ(r.has_value(), k.ok) << why;
    if (r) {
      EXPECT_EQ(int(r->delays.size()), k.delays);
      EXPECT_EQ(r->badDelays, k.bad);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

class GifCacheWriteTest : public HouseAdsTest {};

// Frame 0 marks a finished cache: without it the files count as leftovers and are replaced, with
// it they are kept. It therefore has to be written after the text and the other frames.
TEST_F(GifCacheWriteTest, FrameZeroGoesLastAndAnExistingCacheIsLeftAlone) {
  std::vector<media::GifFrame> frames(3);
  for (auto& f : frames) f.texture = std::make_shared<media::Texture2D>(4, 4, eng::Color(1, 0, 0, 1));
  // Leftovers of an interrupted write (no frame 0) are replaced.
  Write(gifcache::FramePath("com.w.one", 2), "stale");
  Write(gifcache::TextPath("com.w.one"), "stale");
  auto w = gifcache::CacheWrite::Start("com.w.one", 0, frames, 3, 4, 4);
  // The files are written apart from the call that starts them, so they are read only after this
  // wait.
  WaitForCacheWrites();
  ASSERT_TRUE(w->isDone());
  EXPECT_EQ(w->framesWritten(), 3);
  EXPECT_TRUE(w->textWritten());
  EXPECT_NE(Read(gifcache::FramePath("com.w.one", 2)), "stale");
  EXPECT_EQ(Read(gifcache::TextPath("com.w.one")).substr(0, 10), "com.w.one\n");
  // Compared with "not earlier than" because files written close together can carry the same time
  // stamp.
  const auto t0 = fs::last_write_time(gifcache::FramePath("com.w.one", 0));
  EXPECT_GE(t0, fs::last_write_time(gifcache::TextPath("com.w.one")));
  EXPECT_GE(t0, fs::last_write_time(gifcache::FramePath("com.w.one", 1)));

  // Cached already: nothing at all is written, not even a changed text.
  const auto files = DataFiles();
  // With one frame fewer the description would list 2 instead of 3, so a rewrite would differ from
  // what is stored.
  frames.pop_back();
  auto again = gifcache::CacheWrite::Start("com.w.one", 0, frames, 2, 4, 4);
  WaitForCacheWrites();
  EXPECT_EQ(again->framesWritten(), 0);
  EXPECT_FALSE(again->textWritten());
  EXPECT_EQ(DataFiles(), files);
  for (const auto& e : fs::directory_iterator(data)) EXPECT_NE(e.path().extension(), ".part");
}

}  // namespace

namespace {

// The fuzz target's seed corpus, as an ordinary test.
TEST(GifCacheText, FuzzCorpusParsesOrGivesAReason) {
  size_t seen = 0;
  for (const auto& e : fs::directory_iterator(fs::path(PARKADE_SOURCE_DIR) / "fuzz/corpus/gifcache")) {
    SCOPED_TRACE(e.path().filename().string());
    std::string why;
    auto c = gifcache::ParseText(ReadAll(e.path()), &why);
    EXPECT_TRUE(c || !why.empty());
    if (c) {
      // Fewer delays than frames is allowed, more is not.
      EXPECT_LE(int(c->delays.size()), c->count);
    }
    ++seen;
  }
  // An empty corpus folder would otherwise pass without parsing anything.
  EXPECT_GT(seen, 0u);
}

}  // namespace
