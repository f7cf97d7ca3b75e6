// The back key: Escape on the keyboard, B on a controller, the phone's back
// button. Each press has one taker. Screens, panels and overlays register a
// handler with the layer they are drawn in; when the key goes down, the
// engine asks them once (after input, before Update) from the top layer
// down, the most recent registration first within a layer, until one takes
// the press. From then on the press reads as not pressed for the rest of
// the frame, so the screen below never acts on it as well.
#pragma once
#include <functional>

namespace eng {

class Component;

// Layers, bottom up.
namespace back_layer {
constexpr int kScreen = 0;          // the screen itself: menu, level, consent
constexpr int kPanel = 100;         // a window over the screen: reward screens, privacy
constexpr int kHouseAd = 200;       // the game's own promotions over the screen
constexpr int kFullScreen = 300;    // network full-screen ads, movies
constexpr int kSystemDialog = 400;  // the platform's native dialog
constexpr int kDebug = 500;         // developer overlays
}  // namespace back_layer

class BackKey {
 public:
  // True when the handler took the press, whether or not it acted on it (a
  // modal window takes Back even while it offers no way out).
  using Handler = std::function<bool()>;

  // A component's handler: asked while the component is active and enabled,
  // forgotten once it is destroyed. Registering again for the same owner and
  // layer replaces the handler and makes it the most recent.
  static void Register(Component* owner, int layer, Handler handler);
  // A handler of something that is not a component (a frame-loop system),
  // asked until it is unregistered by its key.
  static void RegisterUnowned(const void* key, int layer, Handler handler);
  // Drops every handler registered by `key` (an owner or an unowned key).
  static void Unregister(const void* key);

  // The back key went down this frame and no handler has taken it.
  static bool pressed();
  // When the key went down this frame, asks the handlers; true when one took
  // the press. The engine calls it once a frame.
  static bool Dispatch();
  static void ResetState();
};

}  // namespace eng
