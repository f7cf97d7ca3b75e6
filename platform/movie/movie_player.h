// Full-screen movie playback: the movie covers the screen on a background
// colour, above every other canvas, until it ends or (when asked) a touch,
// click or key cancels it. The window uses the screen player; headless runs
// use the null player, which plays nothing and says so in the log.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/math.h"

namespace movie {

enum class FullScreenMovieControlMode { Full, Minimal, CancelOnInput, Hidden };

class IMoviePlayer {
 public:
  virtual ~IMoviePlayer() = default;
  // `name` is a movie of the assets' movies folder ("loading.mp4" plays
  // movies/loading.movie).
  virtual void PlayFullScreenMovie(const std::string& name, eng::Color background,
                                   FullScreenMovieControlMode mode) = 0;
  virtual bool isPlaying() const = 0;
};

class NullMoviePlayer : public IMoviePlayer {
 public:
  void PlayFullScreenMovie(const std::string& name, eng::Color background, FullScreenMovieControlMode mode) override;
  bool isPlaying() const override { return false; }
};

class ScreenMoviePlayer : public IMoviePlayer {
 public:
  static constexpr const char* kObjectName = "FullScreenMovie";
  static constexpr int kSortingOrder = 32500;  // over the ads too, as a phone's movie player is
  void PlayFullScreenMovie(const std::string& name, eng::Color background, FullScreenMovieControlMode mode) override;
  bool isPlaying() const override;
};

// The description file a movie name stands for, in the assets' movies folder.
std::string MoviePath(const std::string& name);

// The player of the run (the null one until one is installed).
IMoviePlayer& Player();
void SetPlayer(std::shared_ptr<IMoviePlayer> player);
// Back to the null player.
void ResetState();

}  // namespace movie
