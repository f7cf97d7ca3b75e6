#include "app/front_end.h"

#include "inspector/AdInspector.h"
#include "platform/audio/null_audio.h"
#include "platform/audio/sdl_audio.h"
#include "platform/engine/log.h"
#include "platform/movie/movie_player.h"
#include "platform/render/null_renderer.h"
#include "platform/ui/event_system.h"

namespace app {

render::Window* InstallFrontEnd(eng::Engine& engine, const FrontEndOptions& options) {
  render::Window* window = nullptr;
  if (options.kind == FrontEnd::Window) {
    window = render::CreateWindowSystem(engine, options.window);
    if (!window) eng::Log::Warning("parkade: no window could be opened; running without one");
  }
  if (!window) render::InstallNullRenderer(engine);
  ui::Install(engine);
  if (window && options.sound)
    audio::InstallSdlAudio(engine);
  else
    audio::InstallNullAudio(engine);
  // Full-screen movies play on the screen; without one they are only logged.
  if (window)
    movie::SetPlayer(std::make_shared<movie::ScreenMoviePlayer>());
  else
    movie::SetPlayer(std::make_shared<movie::NullMoviePlayer>());
  // The ad inspector's keys (F9, and Esc while it is open).
  inspector::AdInspector::Install(engine);
  return window;
}

}  // namespace app
