// A short message over the garage, such as a purchase refused for want of
// coins; it goes away by itself.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class GarageNotice : public eng::Component {
 public:
  eng::Ref<eng::GameObject> box;
  eng::Ref<ui::Text> label;
  float seconds = 2.5f;

  void Show(const std::string& text);
  void Update() override;

 private:
  float left_ = 0;
};
