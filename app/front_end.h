// The run's outside facilities, chosen once: the window (GL renderer, SDL
// input) with SDL2_mixer sound and the screen's movie player, or the null
// renderer, audio and movie player; the UI event system either way.
#pragma once
#include "platform/engine/engine.h"
#include "platform/render/window.h"

namespace app {

enum class FrontEnd { Headless, Window };

struct FrontEndOptions {
  FrontEnd kind = FrontEnd::Headless;
  render::WindowOptions window;  // for FrontEnd::Window
  bool sound = true;             // SDL2_mixer with the window; null audio when off
};

// Installs the front end into `engine`. When no window can be opened the run
// goes on headless (with a log line). Returns the window, or null without one.
render::Window* InstallFrontEnd(eng::Engine& engine, const FrontEndOptions& options);

// The headless front end, as `parkade --headless` runs.
inline void InstallHeadless(eng::Engine& engine) { InstallFrontEnd(engine, {}); }

}  // namespace app
