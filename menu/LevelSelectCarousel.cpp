// Lock overlays and paging of the level-select carousel.
#include "menu/LevelSelectCarousel.h"

#include <algorithm>
#include <cmath>

#include "game/GameKeys.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"

void LevelSelectCarousel::Awake() {
  RefreshLocks();
  // Open on the page of the newest open level.
  ShowPage(PageOf(std::min(game::GameKeys::UnlockedLevels(), int(locks.size()) - 1)), false);
}

// Progress only changes in a level, but a panel reopened after a test or a
// reload should never show stale locks.
void LevelSelectCarousel::OnEnable() { RefreshLocks(); }

void LevelSelectCarousel::RefreshLocks() {
  for (auto& l : locks)
    if (l) l->SetActive(true);
  int unlocked = game::GameKeys::UnlockedLevels();
  for (int i = 0; i <= unlocked && i < int(locks.size()); ++i)
    if (locks[size_t(i)]) locks[size_t(i)]->SetActive(false);
  // A locked card cannot be started, also not through a scripted press.
  for (int i = 0; i < int(levelButtons.size()); ++i)
    if (levelButtons[size_t(i)]) levelButtons[size_t(i)]->interactable = i <= unlocked;
}

int LevelSelectCarousel::PageOf(int level) const {
  int n = std::max<int>(1, int(locks.size()));
  int perPage = std::max(1, (n + pageCount - 1) / std::max(1, pageCount));
  return std::clamp(level < 0 ? 0 : level / perPage, 0, std::max(0, pageCount - 1));
}

void LevelSelectCarousel::ShowPage(int p, bool animate) {
  page = std::clamp(p, 0, std::max(0, pageCount - 1));
  target_ = -pageWidth * float(page);
  if (!animate && content) content->anchoredPosition.x = target_;
}

void LevelSelectCarousel::NextPage() { ShowPage(page + 1 >= pageCount ? 0 : page + 1); }

void LevelSelectCarousel::PreviousPage() { ShowPage(page <= 0 ? pageCount - 1 : page - 1); }

void LevelSelectCarousel::Update() {
  if (!content) return;
  float& x = content->anchoredPosition.x;
  if (std::fabs(x - target_) < 0.5f) {
    x = target_;
    return;
  }
  // Eases towards the page in real time, so it slides also while paused.
  float speed = pageWidth / std::max(0.05f, slideSeconds);
  float step = speed * std::max(eng::Time::unscaledDeltaTime(), 1.f / 120.f);
  x = eng::math::MoveTowards(x, target_, step);
}
