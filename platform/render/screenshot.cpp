/*
 * Holds a single screenshot request, which a newer one overwrites and which stays pending until
 * ScreenshotDone.
 */
#include "platform/render/screenshot.h"

#include "platform/engine/time.h"

namespace render {

namespace {
struct ScreenshotRequest {
  std::string path;
  uint64_t frame = 0;
  bool pending = false;
};
ScreenshotRequest g_shot;
}  // namespace

void RequestScreenshot(const std::string& path, uint64_t frame) {
  g_shot.path = path;
  g_shot.frame = frame;
  // An empty path cancels the pending request.
  g_shot.pending = !path.empty();
}

bool ScreenshotPending() { return g_shot.pending; }

// Comparing with >= still fires when the asked frame has already passed.
bool ScreenshotDue() { return g_shot.pending && (g_shot.frame == 0 || eng::Time::frameCount() >= g_shot.frame); }

const std::string& ScreenshotPath() { return g_shot.path; }

void ScreenshotDone() { g_shot.pending = false; }

}  // namespace render
