// The loading screen's bar and hints: fills over the delay before the level
// scene loads (game time, as the load itself waits), and names what is about
// to be played.
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class LoadingProgress : public eng::Component {
 public:
  eng::Ref<ui::Image> bar;        // filled horizontally
  eng::Ref<ui::Text> percent;     // optional
  eng::Ref<ui::Text> details;     // optional: level and vehicle
  eng::Ref<ui::Text> tip;         // optional
  float duration = 10.f;

  void OnEnable() override;
  void Update() override;

 private:
  double started_ = 0;
};
