// The pending screenshot request, shared by the window's renderer (which
// writes it) and the null renderer (which has nothing to write).
#pragma once
#include <cstdint>
#include <string>

namespace render {

// Writes the window as PNG at the given frame (eng::Time::frameCount()),
// after that frame is drawn; frame 0 means the next drawn frame. Headless
// runs write nothing and log that there is no window.
void RequestScreenshot(const std::string& path, uint64_t frame = 0);
// Whether the requested screenshot has been written (or given up).
bool ScreenshotPending();

// For the renderers: whether the request is due at this frame, its path, and
// marking it done.
bool ScreenshotDue();
const std::string& ScreenshotPath();
void ScreenshotDone();

}  // namespace render
