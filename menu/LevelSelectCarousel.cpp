// Lock overlays and paging of the level-select carousel.
#include "menu/LevelSelectCarousel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"
#include "shared/GameKeys.h"
#include "shared/LevelStars.h"

void LevelSelectCarousel::Awake() {
  RefreshLocks();
  // Open on the page of the newest open level.
  ShowPage(PageOf(std::min(game::GameKeys::UnlockedLevels(), int(locks.size()) - 1)));
}

// Progress only changes inside a level, but reopening the panel must never
// show stale locks.
void LevelSelectCarousel::OnEnable() { RefreshLocks(); }

void LevelSelectCarousel::RefreshLocks() {
  for (auto& l : locks)
    if (l) l->SetActive(true);
  int unlocked = game::GameKeys::UnlockedLevels();
  for (int i = 0; i <= unlocked && i < int(locks.size()); ++i)
    if (locks[size_t(i)]) locks[size_t(i)]->SetActive(false);
  // A locked card cannot be started, not even by a scripted press.
  for (int i = 0; i < int(levelButtons.size()); ++i)
    if (levelButtons[size_t(i)]) levelButtons[size_t(i)]->interactable = i <= unlocked;
  for (int i = 0; i < int(bests.size()); ++i)
    if (bests[size_t(i)]) bests[size_t(i)]->text = BestLine(i);
}

std::string LevelSelectCarousel::BestLine(int level) {
  auto best = game::BestResult(level);
  if (!best) return "";
  std::string line;
  for (int i = 0; i < 3; ++i) line += i < best->stars ? "\xE2\x98\x85" : "\xE2\x98\x86";
  char time[32];
  std::snprintf(time, sizeof time, "  %.1f s", double(best->seconds));
  return line + time;
}

int LevelSelectCarousel::PageOf(int level) const {
  int n = std::max<int>(1, int(locks.size()));
  int pc = std::max<int>(1, int(pages.size()));
  int perPage = (n + pc - 1) / pc;
  return std::clamp(level < 0 ? 0 : level / perPage, 0, pc - 1);
}

void LevelSelectCarousel::ShowPage(int p, int fromDirection) {
  int pc = std::max<int>(1, int(pages.size()));
  page = std::clamp(p, 0, pc - 1);
  for (int i = 0; i < int(pages.size()); ++i)
    if (pages[size_t(i)]) pages[size_t(i)]->SetActive(i == page);
  offset_ = float(fromDirection) * slideDistance;
  if (page < int(pages.size()) && pages[size_t(page)])
    ui::RectTransform::Of(pages[size_t(page)].get())->anchoredPosition.x = offset_;
  if (pageLabel) pageLabel->text = std::to_string(page + 1) + " / " + std::to_string(pc);
}

void LevelSelectCarousel::NextPage() {
  int pc = std::max<int>(1, int(pages.size()));
  ShowPage(page + 1 >= pc ? 0 : page + 1, 1);
}

void LevelSelectCarousel::PreviousPage() {
  int pc = std::max<int>(1, int(pages.size()));
  ShowPage(page <= 0 ? pc - 1 : page - 1, -1);
}

void LevelSelectCarousel::Update() {
  if (offset_ == 0 || page >= int(pages.size()) || !pages[size_t(page)]) return;
  // Real time, so the slide also runs while the game is frozen.
  float step = slideDistance / std::max(0.05f, slideSeconds) * eng::Time::unscaledDeltaTime();
  offset_ = eng::math::MoveTowards(offset_, 0.f, step);
  ui::RectTransform::Of(pages[size_t(page)].get())->anchoredPosition.x = offset_;
}
