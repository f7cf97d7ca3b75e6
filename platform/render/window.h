// The SDL2 window with its OpenGL renderer and input. Runs without a window
// use the null renderer (null_renderer.h) instead.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/screenshot.h"

namespace render {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Parkade";
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  bool mouseAsTouch = true;  // the held left button also shows as touch 0
  // Losing the focus or being minimised pauses the app (and ends a held
  // press); off where the focus moves for reasons of its own, as between the
  // windows of tests sharing one display.
  bool followFocus = true;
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
  // The GL draw calls of the last frame (an instanced draw counts once; the
  // sky, lines and blob discs count too).
  virtual int lastDrawCalls() const = 0;
  virtual std::string glInfo() const = 0;
};

// Opens the window and installs the window, its GL renderer and SDL input
// into the engine. Null (with a log line) when no window or GL 3.3 context
// can be had; the caller may then install the null renderer.
Window* CreateWindowSystem(eng::Engine& engine, const WindowOptions& opts = {});

}  // namespace render
