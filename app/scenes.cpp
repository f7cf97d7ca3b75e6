// Scene table of the game, by build index.
#include "app/scenes.h"

#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "mediation/Mediation.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/render/showcase.h"

namespace app {

void RegisterScenes() {
  mediation::RegisterTemplates();
  RegisterMenuScene(4);
  RegisterLevelScene(5);
  render::RegisterShowcaseScene(90);
  // Until the consent and splash scenes exist, the first scene goes straight
  // on to the main menu.
  if (!eng::SceneManager::Exists(0))
    eng::SceneManager::Register(0, "Boot", [](eng::Scene&) {
      eng::GameObject::Create("Boot");
      eng::SceneManager::LoadScene(4);
    });
}

}  // namespace app
