// The driving screen's running parts: the objective line ("Objective k / n"),
// the end jingle and the result line on the end card, and Esc as pause and
// resume while a level is being driven.
#pragma once
#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class LevelHud : public eng::Component {
 public:
  eng::Ref<ui::Text> objectiveText;
  eng::Ref<audio::AudioSource> jingles;

  void Start() override;
  void Update() override;

 private:
  bool endSounded_ = false;
};
