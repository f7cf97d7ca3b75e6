// Movies as frame sheets.
#include "platform/movie/movie.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace movie {

// Plays a movie from one picture that holds its frames in a grid, described by a small text file.
// Movie::Open reads that text through ParseMovieInfo, loads the sheet named in it and starts an
// asynchronous decode. isDone must be polled, since it is the call that turns the finished decode
// into a texture. After that, FrameAt maps a time to a frame number and FrameUv maps the number to
// its place on the sheet.
std::optional<MovieInfo> ParseMovieInfo(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<MovieInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  MovieInfo m;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    if (!(ls >> key) || key[0] == '#') continue;
    // Reads into a wider type so the range is checked before narrowing; out is written only on
    // success.
    auto number = [&](int& out, int lo, int hi) {
      long long v = 0;
      if (!(ls >> v) || v < lo || v > hi) return false;
      out = int(v);
      return true;
    };
    bool good = true;
    if (key == "fps") good = number(m.fps, 1, 120);
    else if (key == "frame") good = number(m.width, 1, 4096) && number(m.height, 1, 4096);
    else if (key == "columns") good = number(m.columns, 1, 256);
    else if (key == "frames") good = number(m.frames, 1, 100000);
    else if (key == "sheet") good = bool(ls >> m.sheet);
    else return fail("unknown entry \"" + key + "\"");
    // Leftover words reject the line, so "fps 24 25" fails, and so does a sheet name containing a
    // space.
    std::string extra;
    if (!good || (ls >> extra)) return fail("bad value for \"" + key + "\"");
  }
  // number() accepts nothing below 1, so a zero means the entry was absent. Height needs no test,
  // as "frame" sets both sides or fails.
  if (!m.fps || !m.width || !m.columns || !m.frames || m.sheet.empty())
    return fail("needs fps, frame, columns, frames and sheet");
  // Open joins this name to the folder of the description.
  if (m.sheet.find('/') != std::string::npos || m.sheet.find('\\') != std::string::npos || m.sheet == "..")
    return fail("the sheet must be a file name beside the description");
  // Rounds up so a partly filled last row counts: 10 frames in 4 columns take 3 rows.
  long long rows = (m.frames + m.columns - 1) / m.columns;
  if (m.columns * (long long)m.width > media::kMaxImageSide || rows * m.height > media::kMaxImageSide)
    return fail("the frames do not fit a picture sheet");
  return m;
}

// The result is never null; a failure here is kept in error_, which isDone reports as finished.
std::shared_ptr<Movie> Movie::Open(const std::string& descriptionPath) {
  auto m = std::make_shared<Movie>();
  std::vector<uint8_t> bytes;
  if (!media::ReadFileBytes(descriptionPath, bytes)) {
    m->error_ = "cannot read " + descriptionPath;
    return m;
  }
  std::string why;
  auto info = ParseMovieInfo(std::string(bytes.begin(), bytes.end()), &why);
  if (!info) {
    m->error_ = descriptionPath + ": " + why;
    return m;
  }
  m->info_ = *info;
  std::string sheet = (std::filesystem::path(descriptionPath).parent_path() / info->sheet).string();
  std::vector<uint8_t> picture;
  if (!media::ReadFileBytes(sheet, picture)) {
    m->error_ = "cannot read " + sheet;
    return m;
  }
  m->decode_ = media::AsyncDecode::Start(std::move(picture));
  return m;
}

bool Movie::isDone() {
  if (done_ || !error_.empty()) return true;
  if (!decode_ || !decode_->isDone()) return false;
  // Set before the checks, so a failed movie is done as well and error_ tells the two apart.
  done_ = true;
  if (!decode_->ok()) {
    error_ = "the sheet is not a picture: " + decode_->error();
  } else {
    const media::DecodedImage& img = decode_->image();
    int rows = (info_.frames + info_.columns - 1) / info_.columns;
    // A larger sheet is accepted. Ten 64x48 frames in 4 columns need at least 256x144.
    if (img.width < info_.columns * info_.width || img.height < rows * info_.height) {
      error_ = "the sheet is smaller than its frames";
    } else {
      texture_ = std::make_shared<media::Texture2D>();
      texture_->SetPixels(img.width, img.height, img.rgba);
      texture_->Apply();
    }
  }
  // The pixels were copied into the texture, so the decoded image can go; img must not be used
  // after this.
  decode_.reset();
  return true;
}

int Movie::FrameAt(double seconds) const {
  if (info_.frames <= 0) return 0;
  // Negative times show frame 0 and times past the end hold the last frame. At 12 fps, 1.3 s gives
  // 15.6, so frame 15.
  int f = int(std::floor(std::max(0.0, seconds) * info_.fps));
  return std::min(f, info_.frames - 1);
}

media::Rect Movie::FrameUv(int frame) const {
  if (!texture_ || info_.columns <= 0) return {0, 0, 1, 1};
  frame = std::clamp(frame, 0, info_.frames - 1);
  float tw = float(texture_->width()), th = float(texture_->height());
  int col = frame % info_.columns, row = frame / info_.columns;
  // Measured against the real sheet size, so spare space right of or below the grid does no harm.
  float w = float(info_.width) / tw, h = float(info_.height) / th;
  // Rows run from the top of the picture; texture coordinates from the
  // bottom. Half a texel in on every side, so filtering never reaches into
  // the neighbouring frames.
  float ix = 0.5f / tw, iy = 0.5f / th;
  // Frame 5 of 64x48 frames on a 256x144 sheet with 4 columns is column 1, row 1: x = 64.5/256, y
  // = 48.5/144, width 63/256, height 47/144.
  return {float(col) * w + ix, 1.f - float(row + 1) * h + iy, w - 2 * ix, h - 2 * iy};
}

}  // namespace movie
