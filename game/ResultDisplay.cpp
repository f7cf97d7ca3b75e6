// The success panel's stars, time and contacts.
#include "game/ResultDisplay.h"

#include <cstdio>

// Words the contacts by count: "no contacts", "1 contact", "2 contacts".
std::string ResultDisplay::Summary(const game::LevelStars& r) {
  char buf[80];
  const char* dot = "  \xC2\xB7  ";
  if (r.contacts == 0)
    std::snprintf(buf, sizeof buf, "Parked in %.1f s%sno contacts", double(r.seconds), dot);
  else
    std::snprintf(buf, sizeof buf, "Parked in %.1f s%s%d contact%s", double(r.seconds), dot, r.contacts,
                  r.contacts == 1 ? "" : "s");
  return buf;
}

void ResultDisplay::LateUpdate() {
  if (!score) return;
  const auto& r = score->result();
  if (!r) return;
  // Writes only on a difference, so calling it every frame costs little when nothing else has
  // changed the text.
  auto set = [](ui::Text* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
  };
  set(summary.get(), Summary(*r));
  // The summary above is checked every frame, while the stars and best line are filled in once.
  if (shown_) return;
  shown_ = true;
  for (int i = 0; i < 3; ++i)
    if (stars[i]) {
      stars[i]->text = "\xE2\x98\x85";
      // Two stars light marks 0 and 1 and leave mark 2 dim.
      stars[i]->color = i < r->stars ? lit : dim;
    }
  if (!best) return;
  if (score->newBest()) {
    set(best.get(), "New best!");
  } else if (auto b = game::BestResult(score->level)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Best: %d \xE2\x98\x85 in %.1f s", b->stars, double(b->seconds));
    set(best.get(), buf);
  }
}
