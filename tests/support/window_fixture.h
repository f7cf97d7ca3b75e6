// Set-up shared by the tests that open the real game window (Xvfb in CI):
// the window itself, and screenshots read back as pixels.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/render/window.h"

namespace testsupport {

// Opens the window on `engine` (no vsync, no sound) into `window`, with the
// run's front end around it. Without a display the test is skipped, and
// under Xvfb (PARKADE_XVFB set) it fails; `window` is null then and the
// caller returns at once. The window tests share one display, where each
// new window takes the focus from the others: a window follows its focus
// (pausing the app) only when asked.
inline void OpenWindow(eng::Engine& engine, render::Window*& window, bool followFocus = false) {
  app::FrontEndOptions o;
  o.kind = app::FrontEnd::Window;
  o.window.vsync = false;
  o.window.followFocus = followFocus;
  o.sound = false;
  window = app::InstallFrontEnd(engine, o);
  if (!window) {
    if (std::getenv("PARKADE_XVFB")) FAIL() << "no window under Xvfb";
    GTEST_SKIP() << "no display";
  }
}

// A screenshot read back; ok is false when it could not be read or decoded.
struct Shot {
  media::DecodedImage img;
  bool ok = false;
  // The colour at a point in screen pixels (origin bottom-left).
  eng::Color at(float x, float yFromBottom) const {
    int y = img.height - 1 - int(yFromBottom);
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return eng::Color::Rgb8(p[0], p[1], p[2]);
  }
};

// Whether two colours match in red, green and blue within `tol`.
inline bool NearColor(eng::Color a, eng::Color b, float tol = 0.08f) {
  return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// Takes a screenshot of the next frame into dir/name (two frames run) and
// reads it back. With PARKADE_KEEP_SCREENSHOTS set to a folder, a copy is
// kept there.
inline Shot Screenshot(eng::Engine& engine, const std::filesystem::path& dir, const std::string& name) {
  std::string path = (dir / name).string();
  render::RequestScreenshot(path, eng::Time::frameCount() + 1);
  engine.RunFrames(2);
  std::vector<uint8_t> bytes;
  Shot s;
  s.ok = media::ReadFileBytes(path, bytes) && media::DecodeImage(bytes.data(), bytes.size(), s.img);
  if (const char* keep = std::getenv("PARKADE_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing);
  return s;
}

}  // namespace testsupport
