// The app leaving the foreground during a level: while driving the level
// pauses as with its pause button but asks for no ad, and coming back leaves
// resuming to the player; on every other screen of the level nothing moves.
#include <functional>
#include <vector>

#include "game/LevelPaths.h"
#include "lifecycle_fixture.h"

namespace {

namespace level = game::level_paths;

// Drives a level headless, sends the app away and back with scripted input, and compares panels,
// time scale, ad card and logged events. Away and BackAgain only queue and deliver the event, so
// what a test sees afterwards is the game's own reaction. The first test follows one pause through
// to RESUME and the pause button; the second makes the same round trip from four screens and
// expects no change.
class AppPauseTest : public AppTest {
 protected:
  void Away() {
    // The event is queued for the frame after the current one; the three frames that follow
    // deliver it and leave time for the game to react.
    eng::ScriptedInput::ApplicationPauseAt(eng::Time::frameCount() + 1, true);
    engine->RunFrames(3);
  }
  void BackAgain() {
    eng::ScriptedInput::ApplicationPauseAt(eng::Time::frameCount() + 1, false);
    engine->RunFrames(3);
  }
  void Drive() {
    Open("Day");
    // A failed ASSERT here returns from Drive alone, not from the test that called it.
    ASSERT_TRUE(Press(level::kStart));
    engine->RunFrames(5);
  }
};

TEST_F(AppPauseTest, DrivingPausesWithoutAnAdAndStaysPausedWhenTheAppComesBack) {
  Drive();
  GameManager* gm = GameManager::Instance();
  Away();
  EXPECT_TRUE(gm->PausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_FALSE(gm->ControllerCanvas->enabled());
  EXPECT_FALSE(AdRequested()) << "an ad came up because the window lost its focus";
  EXPECT_EQ(Logged("level_started_Pause_0"), 0) << "the player pressed no pause button";
  BackAgain();
  EXPECT_TRUE(gm->PausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  ASSERT_TRUE(Press(level::kResume));
  EXPECT_TRUE(gm->GamePlayPanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_TRUE(gm->ControllerCanvas->enabled());
  // The pause button itself still asks for its ad.
  ASSERT_TRUE(Press(level::kPause));
  EXPECT_TRUE(AdRequested());
  // The total is still 1, so neither the trip away nor the return was logged as a press.
  EXPECT_EQ(Logged("level_started_Pause_0"), 1);
}

TEST_F(AppPauseTest, BriefingEndScreensAndAPausedLevelStayAsTheyAre) {
  struct Case {
    const char* state;
    std::function<void()> reach;
    std::function<eng::GameObject*()> panel;  // the one shown before and after
  };
  auto gm = [] { return GameManager::Instance(); };
  const std::vector<Case> cases = {
      {"briefing", [&] { Open("Day"); }, [&] { return gm()->MissionPanel.get(); }},
      {"success",
       [&] {
         Drive();
         gm()->Success();
       },
       [&] { return gm()->SuccessPanel.get(); }},
      {"fail",
       [&] {
         Drive();
         gm()->Fail();
       },
       [&] { return gm()->FailPanel.get(); }},
      {"paused",
       [&] {
         Drive();
         ASSERT_TRUE(Press(level::kPause));
       },
       [&] { return gm()->PausePanel.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // SetUp has already booted the game once, so it is shut down before each new Boot. No case
    // inherits the panels, time scale or events of the one before.
    Shutdown();
    Boot();
    c.reach();
    // An ASSERT that fails inside reach leaves only that lambda; without this check the test would
    // go on from the wrong screen.
    if (HasFatalFailure()) return;
    engine->RunFrames(2);
    // The values are taken from the screen itself, because the cases need not share a time scale:
    // a paused level stands at 0.
    const float scale = eng::Time::timeScale();
    const size_t events = analytics::EventLog::Names("firebase").size();
    Away();
    BackAgain();
    // Every panel below is reached through gm(), so a null manager has to end the test here.
    ASSERT_NE(gm(), nullptr) << "the level went away";
    EXPECT_TRUE(c.panel()->activeSelf());
    for (eng::GameObject* p : {gm()->MissionPanel.get(), gm()->GamePlayPanel.get(), gm()->PausePanel.get(),
                               gm()->SuccessPanel.get(), gm()->FailPanel.get()})
      if (p != c.panel()) {
        EXPECT_FALSE(p->activeSelf()) << p->name();
      }
    EXPECT_EQ(eng::Time::timeScale(), scale);
    EXPECT_EQ(analytics::EventLog::Names("firebase").size(), events);
  }
}

}  // namespace
