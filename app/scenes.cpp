// Scene table of the game, by build index.
#include "app/scenes.h"

#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/render/showcase.h"

namespace app {

void RegisterScenes() {
  render::RegisterShowcaseScene(90);
  // Until the game's own scenes are registered, the app runs an empty scene.
  if (!eng::SceneManager::Exists(0))
    eng::SceneManager::Register(0, "Empty", [](eng::Scene&) { eng::GameObject::Create("Main Camera"); });
}

}  // namespace app
