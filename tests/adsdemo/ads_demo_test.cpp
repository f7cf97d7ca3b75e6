// The "AdsDemo" screen, headless, through its buttons.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdsStart.h"
#include "adsdk/QuorvaneAds.h"
#include "app/ads_demo_scene.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/movie/movie_player.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace paths = app::ads_demo_paths;

namespace {

// Counts the movies asked for.
class CountingPlayer : public movie::IMoviePlayer {
 public:
  void PlayFullScreenMovie(const std::string& name, eng::Color bg, movie::FullScreenMovieControlMode mode) override {
    names.push_back(name);
    background = bg;
    cancelOnInput = mode == movie::FullScreenMovieControlMode::CancelOnInput;
  }
  bool isPlaying() const override { return false; }
  std::vector<std::string> names;
  eng::Color background;
  bool cancelOnInput = false;
};

class AdsDemoTest : public ::testing::Test {
 protected:
  // A new engine is built for each test once the process-wide state has been reset, so values one
  // test puts into AGameUtils or QuorvaneAds are not meant to reach the next. The scene is only
  // registered here; Open() loads it.
  void SetUp() override {
    testsupport::ResetProcessState(7);
    engine = std::make_unique<eng::Engine>();
    app::RegisterAdsDemoScene();
  }
  void TearDown() override {
    engine.reset();
    movie::ResetState();
  }
  // Leaves the screen loaded and stepped twice, so Press() and Find() have its buttons and text to
  // work on. Whatever must be in place when the screen starts, such as the Facebook SDK or a movie
  // player, has to be set before this call.
  void Open() {
    eng::SceneManager::LoadScene(app::kAdsDemoScene);
    engine->Step();
    engine->Step();
  }
  // Returns the main text as it stands one frame after the press. A path that cannot be pressed is
  // a non-fatal failure and the test goes on; "<gone>" replaces a missing text object, for
  // instance after a scene change, so no null is dereferenced.
  std::string Press(const char* path) {
    EXPECT_TRUE(eng::ScriptedInput::Press(path)) << path;
    engine->Step();
    eng::GameObject* text = eng::GameObject::Find(paths::kMainText);
    return text ? text->GetComponent<ui::Text>()->text : "<gone>";
  }
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(AdsDemoTest, StartRecordsItsEventsAndShowsTheProductName) {
  analytics::FacebookSdk::Init();
  engine->RunFrames(3);
  Open();
  EXPECT_EQ(eng::GameObject::Find(paths::kMainText)->GetComponent<ui::Text>()->text, AGameUtils::PRODUCT_NAME);
  // Without this, two empty strings would satisfy the comparison above.
  EXPECT_FALSE(AGameUtils::PRODUCT_NAME.empty());
  auto fb = analytics::EventLog::Names("facebook");
  auto fl = analytics::EventLog::Names("flurry");
  EXPECT_EQ(std::count(fb.begin(), fb.end(), "Level-1"), 1);
  EXPECT_EQ(std::count(fl.begin(), fl.end(), "Level Fail"), 1);
  EXPECT_EQ(std::count(fl.begin(), fl.end(), "Level-1"), 0);
}

TEST_F(AdsDemoTest, IdentityButtonsAndTheDeveloperPage) {
  Open();
  EXPECT_EQ(Press(paths::kBundleId), AGameUtils::PACKAGE_NAME);
  EXPECT_EQ(Press(paths::kSiteUrl), "");
  // No document read yet: an empty developer name, and its page still opens.
  EXPECT_EQ(Press(paths::kDomainName), "");
  ASSERT_EQ(eng::Application::openedUrls().size(), 1u);
  EXPECT_EQ(eng::Application::openedUrls().back(), AdsStart::DeveloperPageUrl(""));
  AGameUtils::MORE_APPS_DN = "Parkade Studio&x=1";
  QuorvaneAds::UR = "http://127.0.0.1:9/global.txt";
  EXPECT_EQ(Press(paths::kDomainName), "Parkade Studio&x=1");
  // DeveloperPageUrl("") is the part in front of the name, so cutting off its length leaves just
  // the encoded name: the space becomes %20, & becomes %26 and = becomes %3D.
  EXPECT_EQ(eng::Application::openedUrls().back().substr(AdsStart::DeveloperPageUrl("").size()),
            "Parkade%20Studio%26x%3D1")
      << "the name cannot add to the address";
  EXPECT_EQ(Press(paths::kSiteUrl), "http://127.0.0.1:9/global.txt");
}

TEST_F(AdsDemoTest, PackagesNeverGiveTheTenthAndOpenNothingOnThePhone) {
  Open();
  // On the phone the list holds no package.
  EXPECT_EQ(Press(paths::kPrintPackages), "");
  EXPECT_TRUE(eng::Application::openedUrls().empty());
  // The log line shows that the press reached its handler, although the list gave nothing to
  // display.
  EXPECT_TRUE(eng::Log::Contains("print"));

  const char* letters = "ABCDEFGHIJ";
  for (int i = 0; i < 10; ++i)
    QuorvaneAds::arrpackages[size_t(i)] = std::string("https://cdn.example/icons/com.maker.game") + letters[i] + ".png";
  std::set<std::string> shown;
  // With nine packages drawn about evenly, the chance that 300 presses miss a given one is
  // (8/9)^300, far below one in a trillion, so the exact count of nine is stable.
  for (int i = 0; i < 300; ++i) shown.insert(Press(paths::kPrintPackages));
  EXPECT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown.count(*QuorvaneAds::arrpackages[9]), 0u) << "the tenth package is never drawn";
  // rfind(prefix, 0) == 0 tests for a prefix. The final letter depends on the last draw, so the
  // address is compared only up to "game".
  EXPECT_EQ(eng::Application::openedUrls().back().rfind(AdsStart::AppPageUrl("com.maker.game"), 0), 0u);
}

TEST_F(AdsDemoTest, ProductNameOfTheScreenKeepsWhatItCannotCut) {
  struct Case {
    const char* in;
    // A dot only counts for cutting when it lies in the last part: "icons/plain" has its one dot
    // in the host name and gives "plain" whole. With no dot anywhere, as in "no-dot/here", even
    // the folder stays.
    const char* out;
  } cases[] = {{"https://cdn.example/icons/com.maker.cars.png", "com.maker.cars"},
               {"com.maker.cars", "com.maker.cars"},
               {"no-dot/here", "no-dot/here"},
               {"https://cdn.example/icons/plain", "plain"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(AdsStart::GetProductName(c.in), c.out) << c.in;
  // Drops the lines logged by the cases above, so the match must come from the one call below. Its
  // last part, "com.maker.cars.png", has 18 characters and its last dot is the 15th.
  eng::Log::ClearCapture();
  AdsStart::GetProductName("https://cdn.example/icons/com.maker.cars.png");
  EXPECT_TRUE(eng::Log::Contains("lastpart-15getstringlenth18"));
}

TEST_F(AdsDemoTest, MovieButtonPlaysTheLoadingMovieOnBlackAndNextSceneNeedsOne) {
  auto player = std::make_shared<CountingPlayer>();
  movie::SetPlayer(player);
  Open();
  Press(paths::kShowMovie);
  ASSERT_EQ(player->names.size(), 1u);
  EXPECT_EQ(player->names[0], "loading.mp4");
  EXPECT_EQ(player->background, eng::Color::Black());
  EXPECT_TRUE(player->cancelOnInput);

  Press(paths::kLevelLoad);
  EXPECT_TRUE(eng::Log::Contains("AdsStart: no scene at build index 7"));
  eng::SceneManager::Register(7, "After", [](eng::Scene&) { eng::GameObject::Create("Next"); });
  Press(paths::kLevelLoad);
  // Press() has already stepped once; this further step lets the scene change finish before the
  // active scene is read.
  engine->Step();
  EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "After");
}

}  // namespace
