// Frame-sheet movies and the full-screen player, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_player.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {

TEST(MovieInfoTest, DescriptionsAreReadStrictly) {
  std::string why;
  // The accepted text also shows that a line starting with # is skipped. Its 48 frames in 8
  // columns make a sheet of 6 rows.
  auto good = movie::ParseMovieInfo("# comment\nfps 24\nframe 256 144\ncolumns 8\nframes 48\nsheet loading.png\n", &why);
  ASSERT_TRUE(good) << why;
  EXPECT_EQ(good->fps, 24);
  EXPECT_EQ(good->height, 144);
  // Each entry breaks one rule, in this order: empty text, no sheet, zero fps, a frame size with
  // one number, a surplus number, a sheet path that climbs out of its folder, an oversized frame,
  // and an unknown key.
  for (const char* bad : {"", "fps 24\nframe 256 144\ncolumns 8\nframes 48\n",
                          "fps 0\nframe 256 144\ncolumns 8\nframes 48\nsheet a.png",
                          "fps 24\nframe 256\ncolumns 8\nframes 48\nsheet a.png",
                          "fps 24 25\nframe 256 144\ncolumns 8\nframes 48\nsheet a.png",
                          "fps 24\nframe 256 144\ncolumns 8\nframes 48\nsheet ../../etc/a.png",
                          "fps 24\nframe 4096 4096\ncolumns 8\nframes 48\nsheet a.png",
                          "fps 24\nframe 256 144\ncolumns 8\nframes 48\nsheet a.png\nloop yes"}) {
    // Cleared on each round, so a message left by the previous case cannot pass for this one's.
    why.clear();
    EXPECT_FALSE(movie::ParseMovieInfo(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
    engine = std::make_unique<eng::Engine>();
    // A small scene at index 0 that a test can load again while a movie is playing.
    eng::SceneManager::Register(0, "Screen", [](eng::Scene&) { eng::GameObject::Create("Thing"); });
    eng::SceneManager::LoadScene(0);
    engine->Step();
  }
  void TearDown() override {
    engine.reset();
    movie::ResetState();
  }
  // Steps until the sheet is decoded (a worker thread does it).
  void WaitDecoded(movie::IMoviePlayer& p) {
    // Gives up after 2000 rounds, at least two seconds of real time because of the sleep, and also
    // stops when the movie closes. It reports neither outcome, so a caller that needs the picture
    // must check the texture itself.
    for (int i = 0; i < 2000 && p.isPlaying(); ++i) {
      engine->Step();
      auto* pic = eng::GameObject::Find("FullScreenMovie/Picture");
      if (pic && pic->GetComponent<ui::RawImage>()->texture) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(MoviePlayerTest, ShippedMoviePlaysFullScreenOnBlackToItsEnd) {
  auto shipped = movie::Movie::Open(movie::MoviePath("loading.mp4"));
  while (!shipped->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(shipped->ok()) << shipped->error();
  // 48 frames at 24 a second last 2.0 s. Time 1.0 falls on frame 24, and 9.0, past the end, holds
  // the last frame, 47, instead of starting again.
  EXPECT_DOUBLE_EQ(shipped->duration(), 2.0);
  EXPECT_EQ(shipped->FrameAt(0), 0);
  EXPECT_EQ(shipped->FrameAt(1.0), 24);
  EXPECT_EQ(shipped->FrameAt(9.0), 47);
  // The v axis runs upwards, so the top row ends at 1 and the last frame, in the bottom row,
  // starts at 0. The tolerance of 0.001 leaves room for the small inset checked below.
  media::Rect first = shipped->FrameUv(0), last = shipped->FrameUv(47);
  EXPECT_NEAR(first.x, 0.f, 0.001f);
  EXPECT_NEAR(first.y + first.height, 1.f, 0.001f) << "the first frame is the sheet's top left";
  EXPECT_NEAR(last.y, 0.f, 0.001f);
  EXPECT_GT(first.x, 0.f) << "inset from the neighbouring frames";

  movie::ScreenMoviePlayer player;
  player.PlayFullScreenMovie("loading.mp4", eng::Color::Black(), movie::FullScreenMovieControlMode::CancelOnInput);
  ASSERT_TRUE(player.isPlaying());
  eng::GameObject* root = eng::GameObject::Find("FullScreenMovie");
  EXPECT_EQ(root->GetComponent<ui::Image>()->color, eng::Color::Black());
  EXPECT_GT(root->GetComponent<ui::Canvas>()->sortingOrder, 32000) << "over the ads";
  WaitDecoded(player);
  ui::RawImage* pic = eng::GameObject::Find("FullScreenMovie/Picture")->GetComponent<ui::RawImage>();
  ASSERT_TRUE(pic->texture);
  // A copy, since the player goes on changing the component's own rectangle.
  media::Rect early = pic->uvRect;
  engine->RunSeconds(1.0);
  EXPECT_NE(pic->uvRect, early) << "the frames move on in real time";
  EXPECT_NE(pic->uvRect, shipped->FrameUv(0));
  // It survives a scene change and ends by itself.
  eng::SceneManager::LoadScene(0);
  // With the 1.0 s already run this makes 2.2 s, past the movie's 2.0 s, so it must have ended
  // without any input.
  engine->RunSeconds(1.2);
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(MoviePlayerTest, TouchOrBackCancelsAndABrokenMovieClosesWithALogLine) {
  movie::ScreenMoviePlayer player;
  // Round 0 cancels by touch and round 1 by the Escape key. Both use the same player, so a
  // cancelled player must also be able to start a movie again.
  for (int way = 0; way < 2; ++way) {
    player.PlayFullScreenMovie("loading.mp4", eng::Color::Black(), movie::FullScreenMovieControlMode::CancelOnInput);
    WaitDecoded(player);
    // Stopping 0.3 s into a movie of 2.0 s leaves its natural end far off, so only the input can
    // explain that it is over.
    engine->RunSeconds(0.3);
    ASSERT_TRUE(player.isPlaying());
    if (way == 0)
      eng::Input::SetTouches({eng::Touch{}});
    else
      eng::Input::SetKey(eng::Key::Escape, true);
    engine->Step();
    engine->Step();
    // The input stays set through both steps and is cleared here, or the touch would still be
    // there to cancel the next round's movie.
    eng::Input::ResetState();
    EXPECT_FALSE(player.isPlaying()) << way;
  }
  eng::Log::ClearCapture();
  // The call itself returns no error for an unreadable movie; the failure shows within three
  // frames as a closed player and a log line.
  player.PlayFullScreenMovie("missing.mp4", eng::Color::Black(), movie::FullScreenMovieControlMode::CancelOnInput);
  engine->RunFrames(3);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(eng::Log::Contains("Movie: cannot read"));

  movie::NullMoviePlayer null;
  null.PlayFullScreenMovie("loading.mp4", eng::Color::Black(), movie::FullScreenMovieControlMode::CancelOnInput);
  EXPECT_FALSE(null.isPlaying());
  // Covers both players: the null one creates no object, and the one for the missing movie has
  // left none behind.
  EXPECT_EQ(eng::GameObject::Find("FullScreenMovie"), nullptr);
  EXPECT_TRUE(eng::Log::Contains("Movie: loading.mp4 is not played here"));
}

}  // namespace
