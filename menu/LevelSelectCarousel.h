// The level-select carousel: one card per level with a lock overlay, paged
// left and right. Open levels (0 to "UnlockedLevels") show without their lock.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

class LevelSelectCarousel : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> locks;  // one per level, in level order
  std::vector<eng::Ref<ui::Button>> levelButtons;  // optional, same order
  eng::Ref<ui::RectTransform> content;  // the row of cards that slides
  float pageWidth = 1000.f;             // reference units per page
  int pageCount = 1;
  int page = 0;
  float slideSeconds = 0.25f;

  // Shows every lock, then hides those of levels 0 to "UnlockedLevels".
  void RefreshLocks();
  void NextPage();
  void PreviousPage();
  // The page that holds a level (cards split evenly over the pages).
  int PageOf(int level) const;
  void ShowPage(int p, bool animate = true);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float target_ = 0;
};
