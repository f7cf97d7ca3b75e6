// The real window (Xvfb in CI): losing the focus and being minimised pause
// the app once and the level with it, a held press ends there, and being
// restored resumes the app but leaves the level on its pause panel. It runs
// alone (no other test's window takes the focus meanwhile).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/level_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "game/LevelPaths.h"
#include "platform/analytics/event_log.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

struct Listener : eng::Component {
  int pauses = 0, resumes = 0;
  void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

// RESUME pressed so far (its analytics event).
int Resumes() {
  auto names = analytics::EventLog::Names("firebase");
  return int(std::count(names.begin(), names.end(), "level_started_ResumeBtn_0"));
}

void WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = Uint8(id);
  SDL_PushEvent(&e);
}

TEST(WindowPause, FocusAndMinimisePauseTheAppOnceAndTheLevelStaysPaused) {
  std::filesystem::path dir = testsupport::MakeScratchDir("parkade-winpause");
  ASSERT_FALSE(dir.empty());
  testsupport::ResetProcessState();
  testsupport::UseDataFolder(dir);
  eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
  app::Options o;
  o.startScene = "Day";
  app::SetCurrent(o);
  auto engine = std::make_unique<eng::Engine>(eng::EngineOptions{false, 1.0 / 60.0, false});
  render::Window* window = nullptr;
  testsupport::OpenWindow(*engine, window, true);
  if (!window) return;
  app::RegisterLevelScene(5);
  eng::SceneManager::LoadScene("Day");
  engine->RunFrames(3);
  ASSERT_TRUE(eng::ScriptedInput::Press(game::level_paths::kStart));
  auto* keeper = eng::GameObject::Create("Listener");
  eng::DontDestroyOnLoad(keeper);
  auto* heard = keeper->AddComponent<Listener>();
  engine->RunFrames(5);
  ASSERT_FALSE(eng::Application::isPaused()) << "the window starts in the foreground";
  GameManager* gm = GameManager::Instance();
  ASSERT_TRUE(gm->GamePlayPanel->activeSelf());

  // A press held on the screen when the window goes.
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = window->width() / 2;
  down.button.y = window->height() / 2;
  SDL_PushEvent(&down);
  engine->RunFrames(2);
  ASSERT_TRUE(eng::Input::GetMouseButton(0));

  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  engine->RunFrames(3);
  EXPECT_TRUE(eng::Application::isPaused());
  EXPECT_EQ(heard->pauses, 1) << "a lost focus and a minimise are one pause";
  EXPECT_TRUE(gm->PausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_FALSE(eng::Input::GetMouseButton(0)) << "the held press ended with the focus";
  EXPECT_TRUE(eng::Input::touches().empty());

  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  engine->RunFrames(3);
  EXPECT_FALSE(eng::Application::isPaused());
  EXPECT_EQ(heard->resumes, 1);
  EXPECT_TRUE(gm->PausePanel->activeSelf()) << "resuming the level is the player's choice";
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  testsupport::Screenshot(*engine, dir, "paused.png");

  // Another window takes the focus, while RESUME is held down, and gives it
  // back: the press was cancelled, not released over the button.
  media::Rect resume = eng::GameObject::Find(game::level_paths::kResume)
                           ->GetComponent<ui::RectTransform>()
                           ->screenRect();
  down.button.x = int(resume.x + resume.width / 2);
  down.button.y = window->height() - int(resume.y + resume.height / 2);
  SDL_PushEvent(&down);
  engine->RunFrames(2);
  ASSERT_TRUE(eng::Input::GetMouseButton(0));
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  engine->RunFrames(2);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&up);
  engine->RunFrames(2);
  EXPECT_TRUE(gm->PausePanel->activeSelf());
  EXPECT_EQ(Resumes(), 0) << "the cancelled press clicked RESUME";
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  engine->RunFrames(2);
  EXPECT_EQ(heard->pauses, 2);
  EXPECT_EQ(heard->resumes, 2);
  EXPECT_FALSE(eng::Application::isPaused());

  engine.reset();
  app::SetCurrent(app::Options{});
  testsupport::RemoveScratchDir(dir);
}

}  // namespace
