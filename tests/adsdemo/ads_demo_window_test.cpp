// The demonstration screen's movie in the real window: full screen, upright,
// over the screen's buttons.
#include <gtest/gtest.h>

#include <memory>

#include "app/ads_demo_scene.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/movie/movie_player.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace {

TEST(AdsDemoWindowTest, MovieCoversTheScreenUpright) {
  testsupport::ResetProcessState(3);
  eng::Application::setAssetsPath(PARKADE_SOURCE_DIR "/assets");
  std::string dir = testsupport::MakeScratchDir("parkade-adsdemo-window");
  ASSERT_FALSE(dir.empty());
  {
    // The virtual clock: the picture is taken at the same point of the
    // movie however long the frames take.
    eng::EngineOptions eo;
    eo.headless = false;
    eng::Engine engine(eo);
    render::Window* window = nullptr;
    testsupport::OpenWindow(engine, window);
    if (!window) return;
    movie::SetPlayer(std::make_shared<movie::ScreenMoviePlayer>());
    app::RegisterAdsDemoScene();
    eng::SceneManager::LoadScene(app::kAdsDemoScene);
    engine.RunFrames(3);
    ASSERT_TRUE(eng::ScriptedInput::Press(app::ads_demo_paths::kShowMovie));
    // The sheet decodes on a worker; the movie shows its first frames then.
    ASSERT_TRUE(engine.RunUntil([] {
      auto* pic = eng::GameObject::Find("FullScreenMovie/Picture");
      return pic && pic->GetComponent<ui::RawImage>()->texture;
    }, 200));
    testsupport::Shot shot = testsupport::Screenshot(engine, dir, "movie.png");
    ASSERT_TRUE(shot.ok);
    float w = float(shot.img.width), h = float(shot.img.height);
    eng::Color sky = shot.at(w * 0.5f, h * 0.9f), ground = shot.at(w * 0.1f, h * 0.1f);
    EXPECT_LT(sky.r + sky.g + sky.b, 0.5f) << "night sky at the top";
    EXPECT_GT(sky.b, sky.r);
    EXPECT_NEAR(ground.r, ground.b, 0.05f) << "grey asphalt at the bottom";
    EXPECT_GT(ground.r, 0.12f);
    // Where the demo's first button was, the movie is drawn instead.
    eng::Color button = shot.at(w * 0.18f, h * 0.62f);
    EXPECT_LT(button.b, 0.6f) << "no blue button over the movie";
    movie::SetPlayer(nullptr);
  }
  testsupport::RemoveScratchDir(dir);
}

}  // namespace
