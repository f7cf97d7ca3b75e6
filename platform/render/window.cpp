// The SDL2 window: events to eng::Input (mouse as a touch pointer, touches,
// keys, controller, a desktop accelerometer), the GL context and frame
// drawing, screenshots.
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <cmath>
#include <map>
#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/quality_probe.h"
#include "platform/render/render_settings.h"
#include "platform/render/screenshot.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"

namespace render {

// ---- window ----

namespace {

// Works on key codes, which follow the keyboard layout, so Key::W is the key that types w. Both
// Enter keys give the same result. Other keys give Unknown, which Handle does not pass on; Q and E
// are read there directly for tilting.
eng::Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return eng::Key::Up;
    case SDLK_DOWN: return eng::Key::Down;
    case SDLK_LEFT: return eng::Key::Left;
    case SDLK_RIGHT: return eng::Key::Right;
    case SDLK_w: return eng::Key::W;
    case SDLK_a: return eng::Key::A;
    case SDLK_s: return eng::Key::S;
    case SDLK_d: return eng::Key::D;
    case SDLK_SPACE: return eng::Key::Space;
    case SDLK_ESCAPE: return eng::Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return eng::Key::Enter;
    case SDLK_BACKSPACE: return eng::Key::Backspace;
    case SDLK_TAB: return eng::Key::Tab;
    case SDLK_c: return eng::Key::C;
    case SDLK_m: return eng::Key::M;
    case SDLK_p: return eng::Key::P;
    case SDLK_r: return eng::Key::R;
    case SDLK_F1: return eng::Key::F1;
    case SDLK_F9: return eng::Key::F9;
    case SDLK_F11: return eng::Key::F11;
    case SDLK_F12: return eng::Key::F12;
    case SDLK_LSHIFT: return eng::Key::LeftShift;
    case SDLK_1: return eng::Key::Num1;
    case SDLK_2: return eng::Key::Num2;
    case SDLK_3: return eng::Key::Num3;
    default: return eng::Key::Unknown;
  }
}

// Construction opens nothing; Open does the work and may stop halfway. The members record how far
// it got, so the destructor can undo exactly that much. PreFrame and Render are then called once a
// frame by the hooks in CreateWindowSystem.
class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowOptions& o) : opts_(o), gl_(std::make_unique<GlRenderer>()) {}

  bool Open(std::string& error) {
    // Stops SDL from making finger events out of the mouse. PreFrame builds a touch from the mouse
    // itself, so each press would otherwise count twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      return false;
    }
    // Remembered so that the destructor quits only the subsystems that were started.
    sdlVideo_ = true;
    // A failure here is not an error: the window works without controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) sdlPad_ = true;
    // The GL attributes have to be set before the window is created, as SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has points;
    // ToPixels makes up for the difference.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opts_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (opts_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts_.width,
                            opts_.height, flags);
    // An early return leaves earlier steps in place; the destructor cleans them up.
    if (!win_) {
      error = SDL_GetError();
      return false;
    }
    ctx_ = SDL_GL_CreateContext(win_);
    if (!ctx_) {
      error = SDL_GetError();
      return false;
    }
    // The renderer's Init and glGetString below need a current context.
    SDL_GL_MakeCurrent(win_, ctx_);
    SDL_GL_SetSwapInterval(opts_.vsync ? 1 : 0);
    if (!gl_->Init(error)) return false;
    fullscreen_ = opts_.fullscreen;
    UpdateSize();
    eng::Log::Info("Window: " + std::to_string(w_) + "x" + std::to_string(h_) + ", OpenGL " + gl_->info());
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which std::string must not be built from.
    probe_.emplace(renderer ? renderer : "");
    // The probe may name a starting level from the renderer string alone. The message is logged
    // only when the application accepts that level.
    if (auto level = probe_->initial(); level && eng::Application::setDefaultQualityLevel(*level))
      eng::Log::Info("Window: quality " + std::to_string(*level) + " (a software rasterizer)");
    return true;
  }

  ~SdlWindow() override {
    // Controllers are closed while their subsystem is still running; it is shut down further
    // below.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    gl_.reset();  // GL objects go before the context
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (win_) SDL_DestroyWindow(win_);
    if (sdlPad_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Window
  int width() const override { return w_; }
  int height() const override { return h_; }
  void SetFullscreen(bool on) override {
    if (!win_) return;
    // The desktop kind of full screen keeps the display's own mode, so only the drawable size
    // changes, and it is read again at once.
    SDL_SetWindowFullscreen(win_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullscreen_ = on;
    UpdateSize();
  }
  bool fullscreen() const override { return fullscreen_; }
  void SetTitle(const std::string& t) override {
    if (win_) SDL_SetWindowTitle(win_, t.c_str());
  }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override { return gl_->ReadPixels(rgba, w, h); }
  const FrameDrawList& lastDrawList() const override { return list_; }
  int lastDrawCalls() const override { return gl_->lastDrawCalls(); }
  std::string glInfo() const override { return gl_->info(); }

  // Frame hooks (called by the system that holds the window).
  void PreFrame() {
    // The screen saver follows the app's sleep setting.
    bool keepAwake = eng::Application::sleepTimeout() == eng::Application::kNeverSleep;
    // SDL is called only when the setting changes, not every frame.
    if (keepAwake != screenKeptAwake_) {
      screenKeptAwake_ = keepAwake;
      if (keepAwake)
        SDL_DisableScreenSaver();
      else
        SDL_EnableScreenSaver();
    }
    // The queue is emptied before the touches are built, so several events of one frame merge into
    // one report per pointer.
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // Touches: report each finger once per frame with its phase.
    std::vector<eng::Touch> out;
    if (opts_.mouseAsTouch && (mouseHeld_ || mouseReleased_ || mouseCanceled_)) {
      eng::Touch t;
      t.fingerId = 0;
      t.position = mousePos_;
      // A touch carries one phase per frame, so the tests run from strongest to weakest: a pointer
      // that moved and was released in the same frame reports Ended, not Moved.
      t.phase = mouseCanceled_   ? eng::TouchPhase::Canceled
                : mouseReleased_ ? eng::TouchPhase::Ended
                : mouseBegan_  ? eng::TouchPhase::Began
                : mouseMoved_  ? eng::TouchPhase::Moved
                               : eng::TouchPhase::Stationary;
      out.push_back(t);
    }
    for (auto it = fingers_.begin(); it != fingers_.end();) {
      Finger& f = it->second;
      eng::Touch t;
      t.fingerId = f.id;
      t.position = f.pos;
      t.phase = f.canceled ? eng::TouchPhase::Canceled : f.ended ? eng::TouchPhase::Ended
                : f.began ? eng::TouchPhase::Began
                : f.moved ? eng::TouchPhase::Moved : eng::TouchPhase::Stationary;
      // The report goes out before the erase below, so a lifted or cancelled finger is seen once
      // more with its last phase and then disappears.
      out.push_back(t);
      // Without new events the finger reports Stationary next frame.
      f.began = f.moved = false;
      if (f.ended || f.canceled) it = fingers_.erase(it);
      else ++it;
    }
    // These flags describe one frame only; mouseHeld_ stays set until the release or a cancel.
    mouseBegan_ = mouseMoved_ = mouseReleased_ = mouseCanceled_ = false;
    eng::Input::SetTouches(std::move(out));
    UpdateAccelerometer();
  }

  void Render() {
    if (!win_) return;
    SDL_GL_MakeCurrent(win_, ctx_);
    // Read again each frame, so that the draw list, the renderer and the UI agree on one size.
    UpdateSize();
    BuildFrameDrawList(list_, w_, h_);
    using Clock = std::chrono::steady_clock;
    const auto drawStart = Clock::now();
    gl_->DrawFrame(list_, w_, h_);
    const auto drawEnd = Clock::now();
    // The picture is read before the swap, because the content of the back buffer is undefined
    // after it.
    if (ScreenshotDue()) {
      std::vector<uint8_t> px;
      int w = 0, h = 0;
      // The file is written only if the read succeeded; a failure of either ends in the same error
      // message.
      if (gl_->ReadPixels(px, w, h) && media::WritePngFile(ScreenshotPath(), w, h, px.data()))
        eng::Log::Info("Screenshot: " + ScreenshotPath() + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
      else
        eng::Log::Error("Screenshot: could not write " + ScreenshotPath());
      // Called after a failure too, so the request is closed either way.
      ScreenshotDone();
    }
    // Comes after the draw list is built, so lines added this frame are collected before any
    // expire. Unscaled time lets them run out even at a time scale of 0.
    Debug::Expire(eng::Time::unscaledTime());
    const auto swapStart = Clock::now();
    SDL_GL_SwapWindow(win_);
    if (probe_ && probe_->measuring()) {
      // Drawing and presenting, without what a screenshot took in between.
      const auto now = Clock::now();
      // Adds two spans and leaves out the middle: 12 ms of drawing, 80 ms of screenshot and 4 ms
      // of swapping count as 16 ms.
      const double drawn = std::chrono::duration<double>((drawEnd - drawStart) + (now - swapStart)).count();
      // Read before the level may change below, so the message names the level the frames were
      // drawn at.
      const int drawnAt = eng::Application::qualityLevel();
      if (auto level = probe_->FrameDrawn(drawn, std::chrono::duration<double>(now - opened_).count(), drawnAt);
          level && eng::Application::setDefaultQualityLevel(*level)) {
        char ms[32];
        // The median is in seconds: 0.0421 is logged as 42.1 ms.
        std::snprintf(ms, sizeof ms, "%.1f", probe_->median() * 1000.0);
        eng::Log::Info("Window: quality " + std::to_string(*level) + " (frames took " + ms + " ms to draw at " +
                       std::to_string(drawnAt) + ")");
      }
    }
  }

 private:
  // One finger on the screen. The id is the small number the game sees, not SDL's own id, which is
  // the key in fingers_. A new entry starts with began set, so its first report is Began.
  struct Finger {
    int id;
    eng::Vec2 pos;
    bool began = true, moved = false, ended = false, canceled = false;
  };

  // The scale covers drawables denser than the window. With a window of 800 by 600 points and a
  // drawable of 1600 by 1200 pixels, (100, 50) becomes (200, 1100). The max guards the division
  // against a window size of 0.
  eng::Vec2 ToPixels(float x, float y) const {
    // Window coordinates (top-left origin, points) to drawable pixels, bottom-left origin.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win_, &ww, &wh);
    float sx = float(w_) / float(std::max(1, ww)), sy = float(h_) / float(std::max(1, wh));
    return {x * sx, float(h_) - y * sy};
  }

  void UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win_, &w, &h);
    // A size of at least 1 keeps later divisions by width or height valid, even if the drawable
    // reports 0.
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    ui::Screen::SetSize(w_, h_);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        eng::Application::Quit();
        // There may be no current engine, so the pointer is tested.
        if (auto* en = eng::Engine::current()) en->RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        // Handled before the followFocus test, so resizing works with that option off.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
        // Without followFocus, both focus flags keep their starting values and window events never
        // pause the app.
        if (!opts_.followFocus) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            ReleasePointer();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            ReleasePointer();
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            // Brought back by the player: the window is theirs again, whether
            // or not the window manager says so with a focus event as well.
            if (minimised_) focused_ = true;
            minimised_ = false;
            break;
          default: break;
        }
        // As on a phone: out of the foreground, the app is paused (once,
        // however many of these events say so).
        eng::Application::SetPaused(!focused_ || minimised_);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // Repeats are left out, or holding F11 would keep flipping the mode.
        if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
        if (e.key.keysym.sym == SDLK_q) tiltLeft_ = down;
        if (e.key.keysym.sym == SDLK_e) tiltRight_ = down;
        eng::Key k = MapKey(e.key.keysym.sym);
        // Key repeat is dropped so that a held key counts as one press.
        if (k != eng::Key::Unknown && !e.key.repeat) eng::Input::SetKey(k, down);
        break;
      }
      case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. They are skipped here and below, because the
        // finger case drives the mouse itself.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mousePos_ = ToPixels(float(e.motion.x), float(e.motion.y));
        eng::Input::MoveMouse(mousePos_);
        // Movement counts for the touch only while the button is held; a hovering mouse is not a
        // finger.
        if (mouseHeld_) mouseMoved_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Left is 0 and right is 1; the middle button and any extra ones share 2.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        mousePos_ = ToPixels(float(e.button.x), float(e.button.y));
        eng::Input::SetMouse(mousePos_, b, down);
        // Only the left button acts as a finger.
        if (b == 0) {
          if (down) {
            mouseHeld_ = true;
            mouseBegan_ = true;
          } else if (mouseHeld_) {
            // Reached only while the press still counts. After ReleasePointer has cancelled it,
            // the late button-up adds no Ended to the Canceled already noted.
            mouseHeld_ = false;
            mouseReleased_ = true;
          }
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are fractions of the window with the origin at the top left: with a
        // height of 720, a y of 0.25 becomes 540 from the bottom.
        eng::Vec2 p{e.tfinger.x * float(w_), float(h_) - e.tfinger.y * float(h_)};
        auto it = fingers_.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          Finger f{NextFingerId(), p};
          fingers_[e.tfinger.fingerId] = f;
        } else if (it != fingers_.end()) {
          it->second.pos = p;
          if (e.type == SDL_FINGERUP) it->second.ended = true;
          else it->second.moved = true;
        }
        // The first finger also drives the mouse, as on a phone.
        if (fingers_.size() == 1 || (it != fingers_.end() && it == fingers_.begin())) {
          eng::Input::SetMouse(p, 0, e.type != SDL_FINGERUP);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          // Keyed by instance id, since that is what the removal event carries; the added event
          // gives a device index instead.
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          eng::Log::Info(std::string("Input: controller ") + SDL_GameControllerName(pad));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
          SDL_GameControllerClose(it->second);
          pads_.erase(it);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        // The raw range is -32768 to 32767, so the lowest value falls just under -1 and needs the
        // clamp. Values below 0.12 count as rest: 3000 gives about 0.09 and becomes 0, while 4000
        // stays at about 0.12.
        float v = float(e.caxis.value) / 32767.f;
        if (std::fabs(v) < 0.12f) v = 0;
        v = std::clamp(v, -1.f, 1.f);
        switch (e.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: eng::Input::SetControllerAxis("Horizontal", v); break;
          // SDL counts a stick pushed up as negative, so the sign is turned to make up positive.
          case SDL_CONTROLLER_AXIS_LEFTY: eng::Input::SetControllerAxis("Vertical", -v); break;
          case SDL_CONTROLLER_AXIS_RIGHTX:
            // Kept as well for UpdateAccelerometer, which turns it into a tilt each frame.
            padTilt_ = v;
            eng::Input::SetControllerAxis("Tilt", v);
            break;
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: triggerR_ = std::max(0.f, v); SetTriggers(); break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT: triggerL_ = std::max(0.f, v); SetTriggers(); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Controller buttons set the same key states as the keyboard, so the game needs no
        // separate check for them.
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_UP: eng::Input::SetKey(eng::Key::Up, down); break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: eng::Input::SetKey(eng::Key::Down, down); break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT: eng::Input::SetKey(eng::Key::Left, down); break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: eng::Input::SetKey(eng::Key::Right, down); break;
          case SDL_CONTROLLER_BUTTON_A: eng::Input::SetKey(eng::Key::Enter, down); break;
          case SDL_CONTROLLER_BUTTON_B: eng::Input::SetKey(eng::Key::Escape, down); break;
          case SDL_CONTROLLER_BUTTON_X: eng::Input::SetKey(eng::Key::Space, down); break;
          case SDL_CONTROLLER_BUTTON_Y: eng::Input::SetKey(eng::Key::C, down); break;
          case SDL_CONTROLLER_BUTTON_START: eng::Input::SetKey(eng::Key::P, down); break;
          default: break;
        }
        break;
      }
      default: break;
    }
  }

  // The triggers act as one axis, right forwards and left back: 0.8 on the right and 0.3 on the
  // left give 0.5, and both fully pressed give 0.
  void SetTriggers() { eng::Input::SetControllerAxis("Vertical", triggerR_ - triggerL_); }

  // A window that leaves the foreground hears no more of the pointer: a held
  // press is cancelled here (it clicks nothing), as a phone cancels the
  // touches of an app it pauses.
  void ReleasePointer() {
    if (mouseHeld_) {
      mouseHeld_ = false;
      mouseCanceled_ = true;
    }
    // The fingers stay in the map until PreFrame has reported them as Canceled and removed them.
    for (auto& [id, f] : fingers_) f.canceled = true;
    // Releases all three buttons, whether held or not, at the last known position.
    for (int b = 0; b < 3; ++b) eng::Input::SetMouse(mousePos_, b, false);
  }

  // Returns the smallest free number: with 1 and 3 in use, it gives 2. A lifted finger keeps its
  // number until PreFrame removes it, so a new one in the same frame cannot take it over.
  int NextFingerId() {
    // Finger ids start at 1; 0 is the mouse.
    for (int id = 1;; ++id) {
      bool used = false;
      for (auto& [k, f] : fingers_) used = used || f.id == id;
      if (!used) return id;
    }
  }

  // A phone lying flat reads (0, 0, -1) g; tilting it sideways moves x.
  // Q and E tilt smoothly, the controller's right stick directly.
  void UpdateAccelerometer() {
    // Gives -1, 0 or 1; holding both keys cancels out.
    float target = float(tiltRight_) - float(tiltLeft_);
    // The cap keeps a long stall from throwing the tilt over in one frame: at 2 units per second,
    // a step is at most 0.2. Unscaled time keeps tilting alive at a time scale of 0.
    float dt = std::clamp(eng::Time::unscaledDeltaTime(), 0.f, 0.1f);
    // The keys reach at most 0.6 either way, which takes 0.3 seconds from rest.
    keyTilt_ = eng::math::MoveTowards(keyTilt_, target * 0.6f, dt * 2.f);
    // The stronger of the two sources wins; they are not added. The stick reaches up to 0.8.
    float x = std::fabs(padTilt_) > std::fabs(keyTilt_) ? padTilt_ * 0.8f : keyTilt_;
    // z is chosen so that the vector keeps a length of 1 g: an x of 0.6 gives a z of -0.8. The max
    // keeps the square root away from negative input.
    eng::Input::SetAcceleration({x, 0.f, -std::sqrt(std::max(0.f, 1.f - x * x))});
  }

  WindowOptions opts_;
  SDL_Window* win_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  bool sdlVideo_ = false, sdlPad_ = false;
  std::unique_ptr<GlRenderer> gl_;
  // Empty until Open has a working context to ask for the renderer's name.
  std::optional<QualityProbe> probe_;
  // Set when the object is constructed, just before Open; the probe gets the time passed since
  // then.
  std::chrono::steady_clock::time_point opened_ = std::chrono::steady_clock::now();
  FrameDrawList list_;
  int w_ = 1, h_ = 1;
  bool fullscreen_ = false;
  eng::Vec2 mousePos_{0, 0};
  bool mouseHeld_ = false, mouseBegan_ = false, mouseMoved_ = false, mouseReleased_ = false, mouseCanceled_ = false;
  bool screenKeptAwake_ = false;
  // Kept apart because either one alone pauses the app: it runs only while focused and not
  // minimised.
  bool focused_ = true, minimised_ = false;
  std::map<SDL_FingerID, Finger> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool tiltLeft_ = false, tiltRight_ = false;
  float keyTilt_ = 0, padTilt_ = 0, triggerL_ = 0, triggerR_ = 0;
};

}  // namespace

// On failure the window object is destroyed here and the caller gets null. On success the returned
// pointer is only borrowed: the draw hook, owned by the engine, deletes the window, so the pointer
// must not be used after that hook is gone.
Window* CreateWindowSystem(eng::Engine& engine, const WindowOptions& opts) {
  auto win = std::make_unique<SdlWindow>(opts);
  std::string err;
  if (!win->Open(err)) {
    eng::Log::Error("Window: cannot open a window with OpenGL 3.3 (" + err + ")");
    return nullptr;
  }
  SdlWindow* raw = win.release();
  // fontconfig's first lookup scans the fonts; do it now, not in a frame.
  ui::FindFontFile("");
  // Input is read before every other system; drawing comes after them all.
  struct InputHook : eng::System {
    // Holds the window without owning it.
    explicit InputHook(SdlWindow* w) : w(w) { order = -100; }
    void PreFrame() override { w->PreFrame(); }
    SdlWindow* w;
  };
  struct DrawHook : eng::System {
    explicit DrawHook(SdlWindow* w) : w(w) { order = 1000; }
    // The only place that deletes the window, so the two hooks never free it twice.
    ~DrawHook() override { delete w; }
    void Render() override { w->Render(); }
    SdlWindow* w;
  };
  engine.Own<InputHook>(raw);
  engine.Own<DrawHook>(raw);
  return raw;
}

}  // namespace render
