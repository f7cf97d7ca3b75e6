// The mission countdown: whole-second ticks while driving, "M : S" on screen,
// and the level's fail when it reaches zero.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class Timer : public eng::Component {
 public:
  eng::Ref<ui::Text> CountTxt;
  float Counter = 0;
  float t = 0;

  static Timer* Instance();
  void Init(float time);
  void Update() override;
  void Awake() override;

  // Minutes, " : ", then the seconds in their shortest decimal form (1 : 30.5).
  static std::string Format(float counter);

 private:
  void Write();
  static inline eng::Ref<Timer> instance_;
};
