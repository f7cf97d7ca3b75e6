// Feedback on the balance when coins arrive (a claim, a gift, a video): the
// label swells for a moment, a "+N" rises beside it and a coin chime plays.
// Purchases (the balance going down) pass quietly.
#pragma once
#include <memory>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class CoinsPulse : public eng::Component {
 public:
  eng::Ref<ui::Text> balance;  // the label the handler writes each frame
  eng::Ref<ui::Text> gain;     // "+N", beside it

  // The chime, made once per run.
  static std::shared_ptr<audio::AudioClip> Chime();

  void Start() override;
  void Update() override;

 private:
  int last_ = 0;
  float gainY_ = 0;
  float left_ = 0;  // real seconds of the current pulse
};
