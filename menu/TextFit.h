// Picks the largest font size, within bounds, at which a text's wrapped lines
// all fit its element: for texts that ship with a game (the privacy text) and
// whose length the layout cannot know.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ui {
class Text;
}

namespace menu::widgets {

class TextFit : public eng::Component {
 public:
  int maxSize = 20;
  int minSize = 9;

  // Before drawing, whenever the text or the element's size has changed.
  void LateUpdate() override;
  // Whether the text's lines, wrapped at its width, fit its height.
  static bool Fits(const ui::Text& t);

 private:
  std::string fittedText_;
  eng::Vec2 fittedSize_{-1, -1};
};

}  // namespace menu::widgets
