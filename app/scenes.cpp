// Scene table of the game, by build index.
#include "app/scenes.h"

#include "app/ads_demo_scene.h"
#include "app/house_ad_scenes.h"
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "app/options.h"
#include "houseads/HouseAdScreens.h"
#include "mediation/Mediation.h"
#include "app/startup_scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/render/showcase.h"

namespace app {

void RegisterScenes() {
  mediation::RegisterTemplates();
  RegisterMenuScene(4);
  RegisterLevelScene(5);
  // The ad SDK's demonstration screen, off the player's path.
  RegisterAdsDemoScene(kAdsDemoBuildIndex);
  render::RegisterShowcaseScene(90);
  // Consent at 0, splash at 1; the splash goes on to the main menu at 4.
  RegisterStartupScenes();
  // The house ads, loaded additively: the GIF ad at 2, the house picture at 3.
  RegisterHouseAdScenes();
  // In --autoplay runs the house ads and the native dialog are closed as a
  // player would close them, whichever scene they come over.
  if (Current().autoplay)
    eng::SceneManager::AddLoadedListener([](eng::Scene&, eng::LoadSceneMode) {
      static eng::Ref<houseads::AdScreensAutopilot> pilot;
      if (pilot) return;
      eng::GameObject* go = eng::GameObject::Create("AdScreensAutopilot");
      eng::DontDestroyOnLoad(go);
      pilot.reset(go->AddComponent<houseads::AdScreensAutopilot>());
    });
}

}  // namespace app
