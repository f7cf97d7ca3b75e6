/*
 * Checks what loading and unloading scenes does to the objects alive at the time. Scenes are
 * registered as builder functions under an index and a name, and a load request only takes effect
 * when the engine steps. A replacing load destroys everything not marked to survive, while an
 * additive one leaves the active scene alone. References taken before a load show whether an
 * object is the same one or was rebuilt.
 */
#include "fixture.h"

using namespace eng;

TEST_F(EngineTest, ReplacingLoadHappensAtEndOfFrameAndKeepsSurvivors) {
  SceneManager::Register(0, "First", [&](Scene&) {
    GameObject::Create("Thing")->AddComponent<Recorder>(&j, "thing");
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Recorder>(&j, "keeper");
    // Moves the object out of reach of the next replacing load; its recorder must then log no
    // OnDestroy.
    DontDestroyOnLoad(keeper);
  });
  SceneManager::Register(4, "MainMenu", [&](Scene&) { GameObject::Create("Menu"); });
  SceneManager::LoadScene(0);
  engine->Step();
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "First");
  Ref<GameObject> thing(GameObject::Find("Thing"));

  struct Loader : Component {
    bool asked = false;
    void Update() override {
      // Asks once only, so that a repeated Update can't queue the load again.
      if (asked) return;
      asked = true;
      SceneManager::LoadScene("MainMenu");
    }
  };
  GameObject::Create("loader")->AddComponent<Loader>();
  engine->Step();
  EXPECT_FALSE(thing);
  EXPECT_TRUE(j.has("thing:OnDestroy"));
  EXPECT_FALSE(j.has("keeper:OnDestroy"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 4);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);

  // Reload by build index rebuilds the scene fresh.
  Ref<GameObject> menu(GameObject::Find("Menu"));
  // The active scene's index is 4, so this loads MainMenu over itself. The old reference going
  // empty while Find still succeeds proves that a new Menu was built.
  SceneManager::LoadScene(SceneManager::GetActiveScene()->buildIndex());
  engine->Step();
  EXPECT_FALSE(menu);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
}

TEST_F(EngineTest, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsObjects) {
  SceneManager::Register(4, "MainMenu", [](Scene&) { GameObject::Create("Menu"); });
  SceneManager::Register(2, "GifAd", [](Scene&) { GameObject::Create("Gif"); });
  SceneManager::LoadScene(4);
  engine->Step();
  auto op = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
  ASSERT_TRUE(op);
  // The operation exists at once but is finished only by the next step.
  EXPECT_FALSE(op->isDone());
  engine->Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // Two scenes are loaded now, yet the additive one doesn't become the active scene.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
  EXPECT_NE(GameObject::Find("Gif"), nullptr);
  SceneManager::UnloadSceneAsync(2);
  engine->Step();
  EXPECT_EQ(GameObject::Find("Gif"), nullptr);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(EngineTest, LoadingAnUnknownSceneIsLoggedAndChangesNothing) {
  SceneManager::Register(4, "MainMenu", [](Scene&) { GameObject::Create("Menu"); });
  SceneManager::LoadScene(4);
  engine->Step();
  SceneManager::LoadScene("Nowhere");
  // The asynchronous form reports an unknown scene by returning null, so there is no operation to
  // wait on.
  EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
  engine->Step();
  EXPECT_TRUE(Log::Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
}
