// The app leaving and regaining the foreground, and the back key's one taker
// per press.
#include <algorithm>

#include "fixture.h"
#include "platform/engine/application.h"
#include "platform/engine/back_key.h"

using namespace eng;

// Checks two kinds of app-wide event against small recording components. Pause and resume are
// queued by SetPaused or a script and delivered in the next step, ahead of the updates, and the
// journal j keeps the order in which components heard them. The back key is offered to the
// registered takers one at a time until one returns true, and plain key readers see the press only
// if all of them decline.
TEST_F(EngineTest, AppPauseReachesEveryActiveComponentOnceRightAfterInput) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>(&j, "a");
  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>(&j, "survivor");
  // The keeper is set to survive scene loads, and must be reached just like an object of the
  // current scene.
  DontDestroyOnLoad(keeper);
  GameObject::Create("b")->AddComponent<Recorder>(&j, "disabled")->setEnabled(false);
  GameObject* off = GameObject::Create("c");
  off->AddComponent<Recorder>(&j, "inactive");
  off->SetActive(false);
  // Drops what the components logged while being set up.
  j.lines.clear();

  // A lost focus and a minimise say the same thing: one pause.
  Application::SetPaused(true);
  Application::SetPaused(true);
  EXPECT_TRUE(Application::isPaused());
  EXPECT_TRUE(j.lines.empty()) << "delivered in the frame, not in the call";
  engine->Step();
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:Pause"), 1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "survivor:Pause"), 1);
  EXPECT_LT(j.index("a:Pause"), j.index("a:Update"));
  for (const char* quiet : {"disabled:Pause", "inactive:Pause"}) EXPECT_FALSE(j.has(quiet)) << quiet;
  EXPECT_TRUE(Log::Contains("Application: paused"));

  // Scripted, at a frame; and away and back between two frames: both, in order.
  j.lines.clear();
  ScriptedInput::ApplicationPauseAt(Time::frameCount() + 1, false);
  engine->Step();
  EXPECT_TRUE(j.has("a:Resume"));
  EXPECT_FALSE(Application::isPaused());
  j.lines.clear();
  // The app ends up unpaused as it began, so comparing the state once a frame would miss this.
  // Both changes must arrive, and the repeated false must not add a second resume.
  Application::SetPaused(true);
  Application::SetPaused(false);
  Application::SetPaused(false);
  engine->Step();
  EXPECT_LT(j.index("a:Pause"), j.index("a:Resume"));
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:Resume"), 1);
}

TEST_F(EngineTest, BackKeyGoesToOneTakerTopLayerFirstAndOthersNeverSeeIt) {
  struct Reader : Component {
    int seen = 0;
    void Update() override { seen += Input::GetKeyDown(Key::Escape) ? 1 : 0; }
  };
  std::vector<std::string> calls;
  // Looking up an id that is not in the map gives false, so a taker declines unless a case names
  // it.
  std::map<std::string, bool> willing;
  auto taker = [&](const std::string& id) {
    // The id is copied because the parameter is gone by the time the taker runs; calls and willing
    // are shared by reference.
    return [&, id] {
      calls.push_back(id);
      return willing[id];
    };
  };
  Component* screen = GameObject::Create("screen")->AddComponent<Reader>();
  Component* older = GameObject::Create("older")->AddComponent<Reader>();
  Component* newer = GameObject::Create("newer")->AddComponent<Reader>();
  Component* hidden = GameObject::Create("hidden")->AddComponent<Reader>();
  Component* gone = GameObject::Create("gone")->AddComponent<Reader>();
  auto* reader = GameObject::Create("reader")->AddComponent<Reader>();
  int system = 0;
  BackKey::Register(screen, back_layer::kScreen, taker("screen"));
  BackKey::Register(older, back_layer::kHouseAd, taker("older"));
  // Same layer as "older" but registered later, so it is asked first.
  BackKey::Register(newer, back_layer::kHouseAd, taker("newer"));
  BackKey::Register(hidden, back_layer::kSystemDialog, taker("hidden"));
  BackKey::Register(gone, back_layer::kDebug, taker("gone"));
  // With no component as owner, the address of a local serves as the key, and Unregister below
  // takes the same address.
  BackKey::RegisterUnowned(&system, back_layer::kFullScreen, taker("system"));
  hidden->gameObject()->SetActive(false);
  Destroy(gone->gameObject());
  // Lets the destruction finish. Neither the inactive nor the destroyed owner may turn up in the
  // asked lists below.
  engine->Step();

  struct Case {
    std::vector<std::string> willing;
    std::vector<std::string> asked;  // in order; the last willing one took it
    bool readersSeeIt;
  };
  // In the second row system and newer decline, older takes the press, and screen is never asked
  // although it is willing.
  const Case cases[] = {
      {{"system", "newer", "older", "screen"}, {"system"}, false},
      {{"older", "screen"}, {"system", "newer", "older"}, false},
      {{"screen"}, {"system", "newer", "older", "screen"}, false},
      {{}, {"system", "newer", "older", "screen"}, true},
  };
  for (const Case& c : cases) {
    willing.clear();
    for (auto& id : c.willing) willing[id] = true;
    calls.clear();
    reader->seen = 0;
    // Press and release each get a step, so every case starts with a fresh press, and a taker
    // asked again on release would show up as an extra call.
    Input::SetKey(Key::Escape, true);
    engine->Step();
    Input::SetKey(Key::Escape, false);
    engine->Step();
    EXPECT_EQ(calls, c.asked) << "willing: " << c.willing.size();
    EXPECT_EQ(reader->seen, c.readersSeeIt ? 1 : 0) << "willing: " << c.willing.size();
  }
  // No press, no question; an unregistered taker is not asked again.
  calls.clear();
  engine->RunFrames(3);
  EXPECT_TRUE(calls.empty());
  BackKey::Unregister(&system);
  willing = {{"newer", true}};
  Input::SetKey(Key::Escape, true);
  engine->Step();
  // With system unregistered, newer is the first in line and takes the press, so the list ends
  // there.
  EXPECT_EQ(calls, (std::vector<std::string>{"newer"}));
}
