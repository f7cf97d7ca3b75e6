// The native ads as the real scenes place them, on a landscape and a portrait
// phone screen and a wide desktop one: on screen, above the banner strip,
// clear of the screen's own buttons and its title, with readable text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/front_end.h"
#include "app/options.h"
#include "app/scenes.h"
#include "houseads/NativeAdSlot.h"
#include "houseads/NativeAdTest.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "tests/support/engine_fixture.h"

namespace {

using media::Rect;

// Edges that only touch don't count as an overlap, since the comparisons are strict: spans 0 to
// 100 and 100 to 200 fail at 100 < 100.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Climbs the parent chain from `go` itself, so an object counts as below itself. Check relies on
// this to skip the ad card along with its children.
bool Below(eng::GameObject* go, eng::GameObject* root) {
  for (eng::Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// SetUp loads no scene. Each test loads its own and then hands Check the path of a panel in it.
class NativeLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    dir_ = testsupport::MakeScratchDir("parkade-native-layout");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    eng::Application::setAssetsPath(std::string(PARKADE_SOURCE_DIR) + "/assets");
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
    app::Options o;
    o.headless = true;
    app::SetCurrent(o);
    engine_ = std::make_unique<eng::Engine>();
    app::InstallHeadless(*engine_);
    app::RegisterScenes();
  }
  void TearDown() override {
    engine_->UnloadEverything();
    engine_.reset();
    // The preferences are closed before the scratch folder set as the data folder is deleted.
    eng::PlayerPrefs::Close();
    app::SetCurrent(app::Options{});
    // Check leaves the screen at the last size it tried, 2400x1080, and that size would otherwise
    // carry over to the next test.
    ui::Screen::SetSize(1280, 720);
    testsupport::RemoveScratchDir(dir_);
  }

  // Shows `screen` (a path) and checks every presenter under it at each size.
  void Check(const std::string& screen, size_t presenters) {
    // Panels may start hidden, so the lookup has to include inactive objects.
    eng::GameObject* root = eng::GameObject::FindIncludingInactive(screen);
    ASSERT_NE(root, nullptr) << screen;
    // An object is active in the hierarchy only if its parents are too, so the whole chain up to
    // the scene root is switched on. Nothing here switches it off again; that is left to the
    // caller.
    for (eng::Transform* t = root->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {1920, 1080}, {2400, 1080}}) {
      SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
      ui::Screen::SetSize(w, h);
      engine_->RunFrames(2);
      const float strip = houseads::NativeAdSlot::BannerStripPixels({float(w), float(h)});
      std::vector<NativeAdTest*> here;
      for (NativeAdTest* p : NativeAdTest::Presenters())
        if (p->gameObject()->activeInHierarchy() && Below(p->gameObject(), root)) here.push_back(p);
      // Without this count a panel with no presenters would pass, as the loop below would have
      // nothing to check. A failure leaves Check but not the calling test.
      ASSERT_EQ(here.size(), presenters);
      std::vector<Rect> placed;
      for (NativeAdTest* p : here) {
        Rect r = ui::RectTransform::Of(p->gameObject())->screenRect();
        SCOPED_TRACE(p->gameObject()->name());
        // A card of some size, on screen and above the banners.
        EXPECT_GE(r.width, std::min(w, h) * 0.22f);
        // The limit follows the shorter side: 158.4 pixels at both 1280x720 and 720x1280, 237.6 at
        // 1920x1080.
        EXPECT_GE(r.height, std::min(w, h) * 0.22f);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.xMax(), float(w) + 0.5f);
        // y grows upwards, so r.y is the card's lower edge and the strip lies along the bottom of
        // the screen.
        EXPECT_GE(r.y, strip);
        EXPECT_LE(r.yMax(), float(h) + 0.5f);
        // `placed` holds just the cards already visited, so each pair is compared once and no card
        // with itself.
        for (const Rect& other : placed) EXPECT_FALSE(Overlap(r, other)) << "two ads overlap";
        placed.push_back(r);
        // Clear of the screen's own buttons and texts.
        for (int i = 0; i < eng::SceneManager::sceneCount(); ++i)
          for (auto& go : eng::SceneManager::GetSceneAt(i)->allObjects()) {
            if (!go->activeInHierarchy() || !Below(go.get(), root) || Below(go.get(), p->gameObject())) continue;
            bool button = go->GetComponent<ui::Button>() != nullptr;
            auto* text = go->GetComponent<ui::Text>();
            bool namedText = text && !text->text.empty() && !Under<NativeAdTest>(go.get());
            if (!button && !namedText) continue;
            // Buttons inside another ad card get this far; cards are compared with each other
            // through `placed` instead.
            if (Under<NativeAdTest>(go.get())) continue;
            Rect o = ui::RectTransform::Of(go.get())->screenRect();
            EXPECT_FALSE(Overlap(r, o)) << "covers " << go->name();
          }
        // Readable: on-screen sizes of the texts in pixels.
        float scale = ui::RectTransform::Of(p->gameObject())->canvas()->scaleFactor();
        // Font sizes are in canvas units, and the scale factor turns them into pixels: size 20 at
        // a scale of 0.7 gives 14.
        EXPECT_GE(p->advertiserName->fontSize * scale, 14.f);
        EXPECT_GE(p->body->fontSize * scale, 10.f);
        EXPECT_GE(p->sponsored->fontSize * scale, 9.f);
        Rect cta = ui::RectTransform::Of(p->callToActionButton->gameObject())->screenRect();
        EXPECT_GE(cta.height, 28.f) << "a call to action big enough to press";
      }
    }
  }
  template <class T>
  static bool Under(eng::GameObject* go) {
    // Starts at the object itself, so a presenter's own object counts as under it.
    for (eng::Transform* t = go->transform(); t; t = t->parent())
      if (t->gameObject()->GetComponent<T>()) return true;
    return false;
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(NativeLayoutTest, SplashHasTwoAdsBesideItsTitleAndAboveTheLoadingWords) {
  eng::SceneManager::LoadScene(1);
  engine_->RunFrames(2);
  Check("SplashCanvas/FBNativeMedium", 2);
}

TEST_F(NativeLayoutTest, LevelPanelsKeepTheirButtonsFree) {
  eng::SceneManager::LoadScene("Day");
  engine_->RunFrames(2);
  for (const char* panel : {"LevelCanvas/PausePanel", "LevelCanvas/SuccessPanel", "LevelCanvas/FailPanel"}) {
    Check(panel, 1);
    // Check leaves the panel active, so it is hidden before the next one is shown and measured.
    eng::GameObject::Find(panel)->SetActive(false);
  }
}

TEST_F(NativeLayoutTest, MenuExitPromptAndLevelLoadingScreen) {
  eng::SceneManager::LoadScene("MainMenu");
  engine_->RunFrames(2);
  Check("MenuCanvas/ExitPanel", 1);
  eng::GameObject::Find("MenuCanvas/ExitPanel")->SetActive(false);
  Check("MenuCanvas/LoadingScreen", 2);
}

}  // namespace
