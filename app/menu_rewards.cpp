// The main menu's rewards.
#include "app/menu_rewards.h"

#include <memory>

#include "mediation/WatchVideoCaller.h"
#include "menu/RewardAutopilot.h"
#include "menu/RewardData.h"
#include "menu/RewardScreens.h"
#include "menu/VideoCoins.h"
#include "platform/engine/gameobject.h"

namespace app {

void AttachMenuRewards(eng::GameObject* canvas, eng::GameObject* garage, eng::GameObject* video,
                       eng::GameObject* autopilotHost) {
  menu::BuildRewardScreens(canvas, garage, menu::RewardFile::Loaded());
  if (video)
    if (auto* caller = video->GetComponent<WatchVideoCaller>()) caller->wallet = std::make_shared<menu::VideoCoins>();
  if (autopilotHost) {
    auto* a = autopilotHost->AddComponent<RewardAutopilot>();
    a->canvasPath = canvas->path();
    a->buttonsPath = garage->path();
    if (video) a->videoButton = video->name();
  }
}

}  // namespace app
