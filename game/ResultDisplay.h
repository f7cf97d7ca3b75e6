// Shows the won level's result on the success panel: the stars earned
// (three star marks, lit or dim), the time used and the contacts counted,
// and whether it is a new best. Written after the frame's updates, so it has
// the last word on the card's lines.
#pragma once
#include "game/LevelScore.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class ResultDisplay : public eng::Component {
 public:
  eng::Ref<LevelScore> score;
  eng::Ref<ui::Text> stars[3];
  eng::Ref<ui::Text> summary;  // "Parked in 24.5 s  ·  no contacts"
  eng::Ref<ui::Text> best;     // "New best!" or the best so far
  eng::Color lit = eng::Color(1.f, 0.8f, 0.15f);
  eng::Color dim = eng::Color(0.3f, 0.32f, 0.36f);

  bool shown() const { return shown_; }
  void LateUpdate() override;

  static std::string Summary(const game::LevelStars& r);

 private:
  bool shown_ = false;
};
