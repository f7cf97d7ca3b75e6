// Font size search for a text of unknown length.
#include "menu/TextFit.h"

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace menu::widgets {

bool TextFit::Fits(const ui::Text& t) {
  if (t.text.empty()) return true;
  size_t rawLines = size_t(std::count(t.text.begin(), t.text.end(), '\n')) + 1;
  float lineH = t.preferredSize().y / float(rawLines);
  // A line's worth of slack: the drawn text wraps at the screen's pixel size,
  // which can break a line a word earlier than the reference measure does.
  return lineH * float(t.WrappedLines().size() + 1) <= t.rectTransform()->rect().height;
}

void TextFit::LateUpdate() {
  auto* t = GetComponent<ui::Text>();
  if (!t) return;
  media::Rect r = t->rectTransform()->rect();
  eng::Vec2 size{r.width, r.height};
  if (t->text == fittedText_ && size == fittedSize_) return;
  fittedText_ = t->text;
  fittedSize_ = size;
  for (int s = maxSize; s >= minSize; --s) {
    t->fontSize = s;
    if (Fits(*t)) return;
  }
  t->fontSize = minSize;
}

}  // namespace menu::widgets
