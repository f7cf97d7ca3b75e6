// The autopilot's rewards.
#include "menu/RewardAutopilot.h"

#include "menu/RewardScreens.h"
#include "platform/ads/simulation.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/selectable.h"

namespace paths = menu::reward_paths;

void RewardAutopilot::Start() { StartCoroutine(Run(), "RewardAutopilot"); }

bool RewardAutopilot::Shown(const std::string& path) const {
  eng::GameObject* go = eng::GameObject::Find(path);
  if (!go || !go->activeInHierarchy()) return false;
  auto* b = go->GetComponent<ui::Button>();
  return !b || b->interactable;
}

bool RewardAutopilot::Press(const std::string& path) {
  bool ok = eng::ScriptedInput::Press(path);
  if (!ok) eng::Log::Warning("Autopilot: could not press " + path);
  return ok;
}

bool RewardAutopilot::FullScreenOver() {
  if (ads::Simulation::FullScreenBusy()) return true;
  // The house ads' scenes (GIF and full-screen picture) lie over the menu.
  return eng::SceneManager::GetSceneByBuildIndex(2) || eng::SceneManager::GetSceneByBuildIndex(3);
}

eng::Routine RewardAutopilot::Run() {
  co_await eng::WaitForSecondsRealtime(firstDelay);
  const std::string c = canvasPath + "/";
  // The greeting: one panel leads to the next; a few rounds at most.
  for (int round = 0; round < 8; ++round) {
    co_await eng::WaitWhile([] { return FullScreenOver(); });
    if (Shown(c + paths::kWelcomeCollect)) {
      Press(c + paths::kWelcomeCollect);
    } else if (Shown(c + paths::kRateLater)) {
      Press(c + paths::kRateLater);
    } else if (Shown(c + paths::kDailyClaim)) {
      Press(c + paths::kDailyClaim);
      co_await eng::WaitForSecondsRealtime(interval);
      if (Shown(c + paths::kDailyMessageOk)) Press(c + paths::kDailyMessageOk);
    } else if (Shown(c + paths::kDailyClose)) {
      Press(c + paths::kDailyClose);
    } else {
      break;
    }
    co_await eng::WaitForSecondsRealtime(interval);
  }
  // The timed gift, when it is due: taken, its coins counted up, and the
  // window put away without waiting for the rest of the show.
  const std::string gift = buttonsPath + "/GiftButton";
  if (Shown(gift)) {
    co_await eng::WaitWhile([] { return FullScreenOver(); });
    int counted = eng::PlayerPrefs::GetInt("CoinValue", 0);
    Press(gift);
    double until = eng::Time::realtimeSinceStartup() + 4;
    co_await eng::WaitUntil([counted, until] {
      return eng::PlayerPrefs::GetInt("CoinValue", 0) != counted || eng::Time::realtimeSinceStartup() > until;
    });
    if (eng::GameObject* window = eng::GameObject::Find(c + paths::kGiftWindow)) window->SetActive(false);
    co_await eng::WaitForSecondsRealtime(interval);
  }
  // The rewarded video, once: after the menu's own interstitial has had its
  // turn, never over another full-screen ad.
  const std::string video = buttonsPath + "/" + videoButton;
  co_await eng::WaitForSecondsRealtime(adSettle);
  co_await eng::WaitWhile([] { return FullScreenOver(); });
  if (Shown(video) && Press(video)) {
    videoWatched_ = true;
    co_await eng::WaitForSecondsRealtime(1.5f);
    double until = eng::Time::realtimeSinceStartup() + videoTimeout;
    co_await eng::WaitUntil([until] { return !FullScreenOver() || eng::Time::realtimeSinceStartup() > until; });
    co_await eng::WaitForSecondsRealtime(interval);
  }
  done_ = true;
}
