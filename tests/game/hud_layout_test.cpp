// The screens at the window shapes the game meets, from a portrait phone to
// a wide monitor: every control of the level (briefing, driving, pause, the
// end panels) and of the main menu's panels stays whole on screen and out
// of the bottom banner's strip, the driving controls stay apart, and the
// "Loading ad..." notice never covers an end panel's buttons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/options.h"
#include "game/GameManager.h"
#include "mediation/AdLoadWarning.h"
#include "platform/ads/simulation.h"
#include "platform/carcontroller/mobile_controls.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "tests/support/engine_fixture.h"

namespace {

// One thing to check on screen: its full path, used in failure messages, and its rectangle in
// screen pixels.
struct Control {
  std::string name;
  media::Rect rect;
};

// Climbs from the object to its root and puts each parent's name in front, giving paths such as
// "LevelCanvas/PausePanel/ResumeButton", the same form that Press takes.
std::string PathOf(const eng::GameObject* go) {
  std::string p = go->name();
  for (const eng::Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}

// What a player can press or must read on the game's screens: buttons,
// toggles and sliders, the pedals, the wheel and the dashboard.
std::vector<Control> ControlsOnScreen() {
  std::vector<Control> out;
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i) {
    eng::Scene* s = eng::SceneManager::GetSceneAt(i);
    // A scene on its way out may still hold objects, and its controls would be mixed with those of
    // the screen under test.
    if (!s || s->unloading()) continue;
    for (auto& go : s->allObjects()) {
      if (!go || !go->activeInHierarchy()) continue;
      auto* rt = go->GetComponent<ui::RectTransform>();
      ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
      // Only canvases that promise to keep the bottom strip clear are measured. Objects without a
      // RectTransform or an enabled canvas are passed over.
      if (!canvas || !canvas->isActiveAndEnabled() || !canvas->keepBottomStripClear) continue;
      auto* sel = go->GetComponent<ui::Selectable>();
      // A selectable that can't be used at the moment is left out, while the driving controls and
      // the dashboard count by their component alone.
      bool control = (sel && sel->IsInteractable()) || go->GetComponent<car::ControlButton>() ||
                     go->GetComponent<car::SteeringWheel>() || go->GetComponent<car::Dashboard>();
      if (control) out.push_back({PathOf(go.get()), rt->screenRect()});
    }
  }
  return out;
}

// Rectangles must share more than half a pixel in both directions to overlap, so edges that touch
// or differ by rounding pass. With a ending at x 100, b starting at 99.6 is apart, but at 99 it
// overlaps.
bool Overlap(const media::Rect& a, const media::Rect& b) {
  const float e = 0.5f;
  return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

// Every control whole on screen and clear of the banner strip.
void ExpectClearOfBanner(const std::vector<Control>& controls, const std::string& where) {
  const float W = float(ui::Screen::width()), H = float(ui::Screen::height());
  // Screen y grows upwards, so the strip starts at y 0 and its height is also its top edge.
  const media::Rect strip{0, 0, W, ads::Simulation::BannerStripHeight()};
  // A strip without height would overlap nothing and let the checks below pass without testing
  // anything. An empty control list is refused for the same reason.
  ASSERT_GT(strip.height, 0.f);
  EXPECT_FALSE(controls.empty()) << where;
  for (const Control& c : controls) {
    EXPECT_FALSE(Overlap(c.rect, strip)) << where << ": " << c.name << " reaches into the banner strip (its bottom at "
                                         << c.rect.y << ", the strip's top at " << strip.height << ")";
    EXPECT_TRUE(c.rect.x >= -0.5f && c.rect.y >= -0.5f && c.rect.x + c.rect.width <= W + 0.5f &&
                c.rect.y + c.rect.height <= H + 0.5f)
        << where << ": " << c.name << " is cut off";
  }
}

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{720, 1280}, {1280, 720}, {1920, 1080}};

// The result also becomes part of the test names, where only letters, digits and underscores are
// allowed, hence "720x1280" with a plain x.
std::string Name(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Runs the real scenes without a window at the size given by the parameter. SetUp and TearDown
// also handle the process-wide state, such as screen size, options and settings, that would
// otherwise leak into the next test.
class ScreensFixture : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-hud");
    ASSERT_FALSE(dir_.empty());
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    testsupport::UseDataFolder(dir_);
    // The size is set before the engine and the scenes exist, so the first layout is already made
    // for this shape.
    ui::Screen::SetSize(GetParam().w, GetParam().h);
    engine_ = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine_);
    eng::Time::setTimeScale(1);
  }
  void TearDown() override {
    // The scenes are taken down while the engine still exists, and only then is the engine itself
    // released.
    engine_->UnloadEverything();
    engine_.reset();
    ui::Screen::SetSize(1280, 720);
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    testsupport::RemoveScratchDir(dir_);
  }
  // Presses the control at this path and runs two frames so that the panel it opens is in place
  // before it is measured. Returns false if the press did not succeed.
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press(path);
    engine_->RunFrames(2);
    return ok;
  }
  std::string dir_;
  std::unique_ptr<eng::Engine> engine_;
};

class LevelScreens : public ScreensFixture {};

TEST_P(LevelScreens, ControlsStayOutOfTheBannerStripAndApart) {
  const std::string at = Name(GetParam());
  app::Options o;
  o.headless = true;
  o.startScene = "Day";
  o.level = 3;
  // The options must be in place before the level scene is registered and loaded, as they name the
  // level to build.
  app::SetCurrent(o);
  eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) { eng::GameObject::Create("Menu"); });
  app::RegisterLevelScene(5);
  eng::SceneManager::LoadScene("Day");
  engine_->RunFrames(3);
  ExpectClearOfBanner(ControlsOnScreen(), at + " briefing");

  ASSERT_TRUE(Press("LevelCanvas/MissionPanel/StartButton"));
  ASSERT_TRUE(GameManager::isGameStart);
  std::vector<Control> driving = ControlsOnScreen();
  ExpectClearOfBanner(driving, at + " driving");
  // The pedals, the wheel, the dashboard and the screen's buttons apart.
  for (size_t i = 0; i < driving.size(); ++i)
    for (size_t j = i + 1; j < driving.size(); ++j)
      EXPECT_FALSE(Overlap(driving[i].rect, driving[j].rect))
          << at << ": " << driving[i].name << " overlaps " << driving[j].name;

  ASSERT_TRUE(Press("LevelCanvas/GamePlayPanel/PauseButton"));
  ExpectClearOfBanner(ControlsOnScreen(), at + " paused");
  ASSERT_TRUE(Press("LevelCanvas/PausePanel/ResumeButton"));

  // The end panels, with the "Loading ad..." notice over them.
  struct End {
    const char* panel;
    std::function<void()> reach;
  };
  const End ends[] = {{"LevelCanvas/SuccessPanel", [] { GameManager::Instance()->Success(); }},
                      {"LevelCanvas/FailPanel", [] { GameManager::Instance()->Fail(); }}};
  for (const End& end : ends) {
    // A level that is over ignores a further Success or Fail, so without clearing the flag the
    // second pass would never reach the fail panel.
    GameManager::Instance()->Over = false;
    end.reach();
    engine_->RunFrames(2);
    ASSERT_TRUE(eng::GameObject::Find(end.panel) && eng::GameObject::Find(end.panel)->activeInHierarchy()) << end.panel;
    // Collected before the notice is raised, so the list holds the end panel's own buttons to
    // compare the notice with.
    std::vector<Control> buttons = ControlsOnScreen();
    ExpectClearOfBanner(buttons, at + " " + end.panel);
    AdLoadWarning::Instance().CallAdWarning(AdType::GP);
    engine_->RunFrames(2);
    eng::GameObject* card = eng::GameObject::Find("AdLoading(Clone)/Card");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->activeInHierarchy());
    media::Rect notice = card->GetComponent<ui::RectTransform>()->screenRect();
    for (const Control& b : buttons)
      EXPECT_FALSE(Overlap(notice, b.rect)) << at << ": the loading notice covers " << b.name;
    EXPECT_FALSE(Overlap(notice, {0, 0, float(GetParam().w), ads::Simulation::BannerStripHeight()})) << at;
    // 96 frames, 1.6 seconds at 60 a second, let the notice run out before the next panel is
    // shown.
    engine_->RunFrames(int(60 * 1.6f));  // it goes by itself
    // Hidden by hand, or the success buttons would be counted among those of the fail panel.
    eng::GameObject::Find(end.panel)->SetActive(false);
  }
}

class MenuScreens : public ScreensFixture {};

// Walks through the menu as a player would and measures each panel on arrival. Settings and exit
// are closed again before moving on, while modes, tracks and levels are each reached from the one
// before, so the order of presses matters.
TEST_P(MenuScreens, EveryPanelStaysOutOfTheBannerStrip) {
  namespace paths = app::menu_paths;
  const std::string at = Name(GetParam());
  app::RegisterMenuScene(4);
  // The level scene is only a stub here, since the walk ends at the level list and never starts a
  // level.
  eng::SceneManager::Register(5, "Day", [](eng::Scene&) { eng::GameObject::Create("LevelRoot"); });
  eng::SceneManager::LoadScene(4);
  engine_->RunFrames(3);
  ExpectClearOfBanner(ControlsOnScreen(), at + " garage");
  ASSERT_TRUE(Press(paths::kSettings));
  ExpectClearOfBanner(ControlsOnScreen(), at + " settings");
  ASSERT_TRUE(Press(paths::kSettingsClose));
  ASSERT_TRUE(Press(paths::kExit));
  ExpectClearOfBanner(ControlsOnScreen(), at + " exit");
  ASSERT_TRUE(Press(paths::kExitNo));
  ASSERT_TRUE(Press(paths::kPlay));
  ExpectClearOfBanner(ControlsOnScreen(), at + " modes");
  ASSERT_TRUE(Press(paths::kCarMode));
  ExpectClearOfBanner(ControlsOnScreen(), at + " tracks");
  ASSERT_TRUE(Press(paths::kCityTrack));
  ExpectClearOfBanner(ControlsOnScreen(), at + " levels");
}

// Runs the level test once for each window shape, with the shape in the test's name so that a
// failure shows which size broke.
INSTANTIATE_TEST_SUITE_P(Shapes, LevelScreens, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return Name(info.param); });
INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreens, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
