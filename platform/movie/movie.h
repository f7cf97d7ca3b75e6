// A short movie kept as its frames: one picture sheet (PNG or JPEG) holding
// the frames row by row, described by a small text file beside it:
//
//   fps 24
//   frame 320 180
//   columns 8
//   frames 60
//   sheet loading.png
//
// The sheet is decoded on a worker thread; a frame is a rectangle of it, so
// playing costs nothing per frame.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/media/codec.h"
#include "platform/media/texture.h"

namespace movie {

struct MovieInfo {
  int fps = 0;
  int width = 0, height = 0;  // one frame, in pixels
  int columns = 0;
  int frames = 0;
  std::string sheet;  // file name beside the description
};

// The description's text; nullopt with a reason for anything malformed.
std::optional<MovieInfo> ParseMovieInfo(const std::string& text, std::string* error);

class Movie {
 public:
  // Starts reading `descriptionPath` and decoding its sheet. A file that
  // cannot be read or used ends as a failed movie with an error text.
  static std::shared_ptr<Movie> Open(const std::string& descriptionPath);

  // Checked once a frame until done (no frame waits for the decoder).
  bool isDone();
  bool ok() { return isDone() && error_.empty(); }
  const std::string& error() const { return error_; }
  const MovieInfo& info() const { return info_; }
  double duration() const { return info_.fps > 0 ? double(info_.frames) / info_.fps : 0; }
  // The frame shown `seconds` after the start (the last one past the end).
  int FrameAt(double seconds) const;
  // Texture coordinates of a frame in the sheet (origin bottom-left).
  media::Rect FrameUv(int frame) const;
  const std::shared_ptr<media::Texture2D>& texture() const { return texture_; }

 private:
  MovieInfo info_;
  std::string error_;
  std::shared_ptr<media::AsyncDecode> decode_;
  std::shared_ptr<media::Texture2D> texture_;
  bool done_ = false;
};

}  // namespace movie
