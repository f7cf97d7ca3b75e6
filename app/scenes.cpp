// Scene table of the game, by build index.
#include "app/scenes.h"

#include "app/ads_demo_scene.h"
#include "app/level_scene.h"
#include "app/menu_scene.h"
#include "mediation/Mediation.h"
#include "app/startup_scenes.h"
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
}

}  // namespace app
