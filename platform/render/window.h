// Entry points of the front end: the SDL2 window with its OpenGL renderer,
// input, UI event routing and audio; or the headless twin of all of them.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/draw_list.h"

namespace render {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Parkade";
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  bool audio = true;      // open SDL2_mixer (falls back to the null backend)
  bool mouseAsTouch = true;  // the held left button also shows as touch 0
};

// The frame-loop systems of the window (input in PreFrame, drawing in Render).
class Window {
 public:
  virtual ~Window() = default;
  virtual int width() const = 0;   // drawable pixels
  virtual int height() const = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Reads the last drawn frame (RGBA rows from the top).
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;
  virtual const FrameDrawList& lastDrawList() const = 0;
  virtual std::string glInfo() const = 0;
};

// Opens the window and installs the window, renderer, SDL input, UI event
// system and audio into the engine. Null (with a log line) when no window
// or GL 3.3 context can be had; the caller may then InstallHeadless.
Window* CreateWindowSystem(eng::Engine& engine, const WindowOptions& opts = {});

// Headless twin: UI event system, null audio and a renderer that builds the
// draw list each frame without drawing (screen size from ui::Screen).
void InstallHeadless(eng::Engine& engine);

// The headless renderer's last draw list (null when not installed).
const FrameDrawList* HeadlessDrawList();

// Writes the window as PNG at the given frame (eng::Time::frameCount()),
// after that frame is drawn; frame 0 means the next drawn frame. Headless
// runs write nothing and log that there is no window.
void RequestScreenshot(const std::string& path, uint64_t frame = 0);
// Whether the requested screenshot has been written (or given up).
bool ScreenshotPending();

}  // namespace render
