// The timed gift's window.
#include "menu/RewardUIController.h"

#include <random>

#include "shared/GameKeys.h"
#include "platform/engine/animator.h"
#include "platform/engine/time.h"

using game::GameKeys;

// Replaces the first "{0}" of the format with the saved coin count: "{0} coins" with 250 saved
// becomes "250 coins". A format without the placeholder shows the bare number. It works on a copy,
// so cointextFormat keeps its placeholder for the next call.
void RewardUIController::ShowCounter() {
  if (!cointext) return;
  std::string text = cointextFormat;
  size_t at = text.find("{0}");
  std::string n = std::to_string(GameKeys::CoinValue());
  cointext->text = at == std::string::npos ? n : text.replace(at, 3, n);
}

void RewardUIController::OnEnable() { ShowCounter(); }

void RewardUIController::OnDisable() {
  // Hiding the window stops its routine; a later gift must be able to play.
  isRewarding = false;
}

// The flag goes up before the routine starts, so a second call in the same frame is dropped too; a
// dropped call's coins are not queued.
void RewardUIController::Reward(int rewardValue) {
  if (isRewarding) return;
  isRewarding = true;
  StartCoroutine(Play(rewardValue), "Reward");
}

// Refused during a gift because hiding the window stops Play, which adds the coins to the saved
// value only after the count-up.
void RewardUIController::Close() {
  if (!isRewarding) gameObject()->SetActive(false);
}

eng::Routine RewardUIController::Play(int rewardValue) {
  static std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<float> angle(-10.f, 10.f), scale(0.9f, 1.3f);
  if (congratsText) congratsText->SetActive(false);
  if (reward) reward->SetActive(false);
  if (sunburst) sunburst->SetActive(false);
  // The box may go with its scene while this plays: looked up after every wait.
  auto box = [this] { return animatedGiftBox.get(); };
  if (box()) box()->SetActive(true);
  // The resting scale, read once before the shake. Each jolt multiplies this value and not the
  // current scale, so the random factors never build up.
  eng::Vec3 startScale = box() ? box()->transform()->localScale() : eng::Vec3{1, 1, 1};

  // Shake.
  const double shakeFrom = eng::Time::realtimeSinceStartup();
  while (eng::Time::realtimeSinceStartup() - shakeFrom < 2.0) {
    if (eng::GameObject* b = box()) {
      b->transform()->setLocalEulerAngles({0, 0, angle(random)});
      b->transform()->setLocalScale({startScale.x * scale(random), startScale.y * scale(random), startScale.z});
    }
    co_await eng::WaitForSecondsRealtime(0.07f);
  }
  // Burst: grow towards twenty times the size.
  if (eng::GameObject* b = box()) {
    b->transform()->setLocalEulerAngles({0, 0, 0});
    eng::Vec3 from = b->transform()->localScale();
    eng::Vec3 to = startScale * 20.f;
    const double burstFrom = eng::Time::realtimeSinceStartup();
    // The loop ends at 0.15 s while k divides by 0.2, so k stays below 0.75: from scale 1 the box
    // stays under 1 + 19 * 0.75 = 15.25.
    for (double elapsed = 0; elapsed < 0.15; elapsed = eng::Time::realtimeSinceStartup() - burstFrom) {
      float k = float(elapsed / 0.2);
      if (eng::GameObject* g = box()) g->transform()->setLocalScale(from + (to - from) * k);
      co_await eng::NextFrame{};
    }
  }
  if (eng::GameObject* b = box()) {
    b->SetActive(false);
    // Restored while hidden, since the next gift reads its resting scale from the box.
    b->transform()->setLocalScale(startScale);
  }
  // The coins count up.
  if (reward) reward->SetActive(true);
  // Steps by two each frame: 7 shows 2, 4, 6 and then the exact 7 below. Rewards of 2 or less skip
  // the loop.
  for (int shown = 2; shown < rewardValue; shown += 2) {
    if (rewardText) rewardText->text = std::to_string(shown);
    co_await eng::NextFrame{};
  }
  if (rewardText) rewardText->text = std::to_string(rewardValue);
  GameKeys::SetCoinValue(GameKeys::CoinValue() + rewardValue);
  ShowCounter();

  co_await eng::WaitForSecondsRealtime(0.2f);
  if (congratsText) congratsText->SetActive(true);
  if (sunburst) sunburst->SetActive(true);
  if (reward)
    if (auto* a = reward->GetComponent<eng::Animator>()) a->SetTrigger(kRewardAnimation);
  co_await eng::WaitForSecondsRealtime(3.f);
  // Until this point Close and further Reward calls do nothing, so the congratulation stays up for
  // its full three seconds.
  isRewarding = false;
}
