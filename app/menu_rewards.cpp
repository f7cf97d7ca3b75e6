// The main menu's rewards.
#include "app/menu_rewards.h"

#include <memory>

#include "mediation/WatchVideoCaller.h"
#include "menu/CoinsPulse.h"
#include "menu/MenuWidgets.h"
#include "menu/RewardAutopilot.h"
#include "menu/RewardData.h"
#include "menu/RewardScreens.h"
#include "menu/VideoCoins.h"
#include "platform/engine/gameobject.h"
#include "platform/ui/ui.h"

namespace app {

// Both components keep references to the two labels, so the labels must outlive the pulse or be
// released through those references.
void AttachMenuRewards(eng::GameObject* canvas, eng::GameObject* garage, eng::GameObject* video,
                       ui::Text* balance, eng::GameObject* autopilotHost) {
  menu::BuildRewardScreens(canvas, garage, menu::RewardFile::Loaded());
  if (balance) {
    // "+N" in the top bar left of the coin, rising as it fades.
    ui::Text* gain = menu::widgets::Label("CoinsGain", balance->gameObject(), {0, 0.5f}, {150, 36}, {-135, -8}, "",
                                          26, ui::TextAnchor::MiddleRight, menu::widgets::palette::kAccent,
                                          ui::FontStyle::Bold);
    // Feedback only; as a raycast target it would take presses meant for whatever lies beneath it.
    gain->raycastTarget = false;
    auto* pulse = balance->gameObject()->AddComponent<CoinsPulse>();
    pulse->balance.reset(balance);
    pulse->gain.reset(gain);
  }
  // The wallet is set only when the button carries a WatchVideoCaller; a button without one is
  // left as it is.
  if (video)
    if (auto* caller = video->GetComponent<WatchVideoCaller>()) caller->wallet = std::make_shared<menu::VideoCoins>();
  if (autopilotHost) {
    auto* a = autopilotHost->AddComponent<RewardAutopilot>();
    // Paths are read at this moment, so name and parent both objects before this call.
    a->canvasPath = canvas->path();
    a->buttonsPath = garage->path();
    // Without a video button the autopilot's field keeps its default value.
    if (video) a->videoButton = video->name();
  }
}

}  // namespace app
