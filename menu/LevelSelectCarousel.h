// The level-select carousel: one card per level with a lock overlay, shown a
// page at a time. Open levels (0 to "UnlockedLevels") show without their lock;
// each card shows the level's best result (stars and time) once it has one.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

class LevelSelectCarousel : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> locks;    // one per level, in level order
  std::vector<eng::Ref<ui::Button>> levelButtons;  // optional, same order
  std::vector<eng::Ref<ui::Text>> bests;           // optional, same order
  std::vector<eng::Ref<eng::GameObject>> pages;    // groups of cards, in order
  eng::Ref<ui::Text> pageLabel;                    // optional "1 / 2"
  int page = 0;
  float slideDistance = 260.f;  // a page slides in from this far (reference units)
  float slideSeconds = 0.22f;

  // Shows every lock, then hides those of levels 0 to "UnlockedLevels",
  // stopping at the last lock there is; rereads the best results.
  void RefreshLocks();
  // "★★☆  24.5 s" for a stored best, empty without one.
  static std::string BestLine(int level);
  void NextPage();
  void PreviousPage();
  // The page that holds a level (cards split evenly over the pages).
  int PageOf(int level) const;
  void ShowPage(int p, int fromDirection = 0);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float offset_ = 0;
};
