// SDL events through the window's input backend into eng::Input: touches
// with phases, the mouse as touch 0 with the y axis flipped, keys, and the
// desktop accelerometer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"
#include "tests/support/process_state.h"
#include "tests/support/window_fixture.h"

namespace {

// Hand-made SDL events go into SDL's queue, and the next engine Step carries them into eng::Input,
// where the tests read them back. Finger, Key and Mouse only queue, so several calls before one
// Step arrive in the same frame and in the order they were made. SetUp opens the window and runs
// one frame before the test body. Phases and key edges last a single frame, so the number of Steps
// between a push and a check matters.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine_ = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
    testsupport::OpenWindow(*engine_, window_);
    if (!window_) return;
    engine_->Step();
  }
  void TearDown() override {
    engine_.reset();
    // Input is static and outlives the engine, so a key or touch left down here would carry over
    // into the next test.
    eng::Input::ResetState();
  }
  // x and y are fractions of the window measured from its top-left corner, as SDL reports fingers.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the keycode is filled in; the scancode stays zero, so the backend has to recognise
    // these keys by sym.
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void Mouse(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // Differs from SDL_TOUCH_MOUSEID, which marks mouse events that SDL makes out of touches.
    e.button.which = 0;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<eng::Engine> engine_;
  render::Window* window_ = nullptr;
};

TEST_F(WindowInput, TouchesCarryPhasesAndPixelPositions) {
  const float w = float(window_->width()), h = float(window_->height());
  Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
  Finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f);
  engine_->Step();
  auto t = eng::Input::touches();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, eng::TouchPhase::Began);
  EXPECT_NE(t[0].fingerId, t[1].fingerId);
  EXPECT_GE(std::min(t[0].fingerId, t[1].fingerId), 1);  // 0 is the mouse
  // Finger 77 is looked up by position, not by index. Its y of 0.25 from the top becomes 0.75 of
  // the height from the bottom.
  bool found = false;
  for (auto& x : t)
    if (std::abs(x.position.x - w * 0.25f) < 1 && std::abs(x.position.y - h * 0.75f) < 1) found = true;
  EXPECT_TRUE(found) << "origin bottom-left, window pixels";
  // A frame without finger events turns Began into Stationary.
  engine_->Step();
  EXPECT_EQ(eng::Input::touches()[0].phase, eng::TouchPhase::Stationary);
  Finger(SDL_FINGERMOTION, 77, 0.3f, 0.25f);
  Finger(SDL_FINGERUP, 78, 0.75f, 0.5f);
  engine_->Step();
  t = eng::Input::touches();
  // The lifted finger is still listed in the frame that reports it as Ended.
  ASSERT_EQ(t.size(), 2u);
  int moved = 0, ended = 0;
  for (auto& x : t) {
    moved += x.phase == eng::TouchPhase::Moved;
    ended += x.phase == eng::TouchPhase::Ended;
  }
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(ended, 1);
  Finger(SDL_FINGERUP, 77, 0.3f, 0.25f);
  engine_->Step();
  // The first Step reports Ended; the second drops the touch.
  engine_->Step();
  EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(WindowInput, MouseIsAPointerAndTouchZero) {
  Mouse(true, 100, 50);
  engine_->Step();
  EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(eng::Input::mousePosition().y, float(window_->height() - 50));
  ASSERT_EQ(eng::Input::touchCount(), 1);
  EXPECT_EQ(eng::Input::touches()[0].fingerId, 0);
  EXPECT_EQ(eng::Input::touches()[0].phase, eng::TouchPhase::Began);
  Mouse(false, 100, 50);
  engine_->Step();
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
  ASSERT_EQ(eng::Input::touchCount(), 1);
  EXPECT_EQ(eng::Input::touches()[0].phase, eng::TouchPhase::Ended);
  engine_->Step();
  EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(WindowInput, KeysAndTheDesktopAccelerometer) {
  Key(SDLK_w, true);
  engine_->Step();
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::W));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Vertical"), 1.f);
  Key(SDLK_w, false);
  EXPECT_NEAR(eng::Input::acceleration().z, -1.f, 1e-4f);  // lying flat
  Key(SDLK_e, true);
  engine_->RunFrames(60);
  EXPECT_GT(eng::Input::acceleration().x, 0.5f);  // tilted right, smoothly
  Key(SDLK_e, false);
  // Queued behind the release of E, so both take effect in the same frame. The longer run gives
  // the tilt time to swing from right, through level, to left.
  Key(SDLK_q, true);
  engine_->RunFrames(120);
  EXPECT_LT(eng::Input::acceleration().x, -0.5f);
  Key(SDLK_q, false);
  engine_->RunFrames(60);
  EXPECT_NEAR(eng::Input::acceleration().x, 0.f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(WindowInput, ResizingTheWindowResizesTheScreenAndFullscreenToggles) {
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  ASSERT_NE(win, nullptr);
  SDL_SetWindowSize(win, 800, 600);
  // The window system may apply a resize late, so this polls for up to 20 rounds of 10 ms.
  for (int i = 0; i < 20 && window_->width() != 800; ++i) {
    SDL_Delay(10);
    engine_->Step();
  }
  EXPECT_EQ(window_->width(), 800);
  EXPECT_EQ(window_->height(), 600);
  EXPECT_EQ(ui::Screen::width(), 800);
  EXPECT_EQ(ui::Screen::height(), 600);
  Key(SDLK_F11, true);
  engine_->Step();
  Key(SDLK_F11, false);
  EXPECT_TRUE(window_->fullscreen());
  // Takes effect at once, without a Step.
  window_->SetFullscreen(false);
  EXPECT_FALSE(window_->fullscreen());
}

}  // namespace
