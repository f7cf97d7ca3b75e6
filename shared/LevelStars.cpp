// Stars and the best result per level.
#include "shared/LevelStars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace game {

namespace {
constexpr float kQuickShare = 0.5f, kSlowShare = 0.75f;
}  // namespace

float ThreeStarSeconds(float timeLimit) { return std::max(0.f, timeLimit) * kQuickShare; }

int StarsFor(float secondsUsed, float timeLimit, int contacts) {
  int lost = 0;
  // Without a positive limit or with a time that is not finite, the time costs nothing and only
  // contacts can take stars away.
  if (timeLimit > 0 && std::isfinite(secondsUsed)) {
    const float share = std::max(0.f, secondsUsed) / timeLimit;
    // Both comparisons are strict, so a run exactly on a boundary keeps the better grade: with a
    // limit of 120, 60 s loses nothing, 90 s loses one star and 91 s loses two.
    if (share > kSlowShare)
      lost += 2;
    else if (share > kQuickShare)
      lost += 1;
  }
  if (contacts >= 3)
    lost += 2;
  else if (contacts >= 1)
    lost += 1;
  // The two penalties can add up to 4, and 3 - 4 = -1 is raised to 1.
  return std::max(1, 3 - lost);
}

bool Better(const LevelStars& a, const LevelStars& b) {
  if (a.stars != b.stars) return a.stars > b.stars;
  // The stored seconds are rounded to one decimal, so close times count as equal: 41.30 and 41.33
  // go on to the contacts.
  if (std::fabs(a.seconds - b.seconds) > 0.05f) return a.seconds < b.seconds;
  return a.contacts < b.contacts;
}

std::string BestResultKey(int level) { return "BestResult" + std::to_string(level); }

std::string FormatResult(const LevelStars& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d;%.1f;%d", r.stars, double(r.seconds), r.contacts);
  return buf;
}

std::optional<LevelStars> ParseResult(const std::string& text) {
  LevelStars r;
  char tail = 0;
  double seconds = 0;
  // The extra %c catches trailing text: "3;41.2;0x" converts four fields instead of three and is
  // rejected.
  if (std::sscanf(text.c_str(), "%d;%lf;%d%c", &r.stars, &seconds, &r.contacts, &tail) != 3) return std::nullopt;
  // The negated test also rejects NaN, which fails every comparison.
  if (r.stars < 1 || r.stars > 3 || !(seconds >= 0) || seconds > 1e6 || r.contacts < 0) return std::nullopt;
  r.seconds = float(seconds);
  return r;
}

std::optional<LevelStars> BestResult(int level) {
  const std::string key = BestResultKey(level);
  if (!eng::PlayerPrefs::HasKey(key)) return std::nullopt;
  const std::string text = eng::PlayerPrefs::GetString(key);
  auto r = ParseResult(text);
  if (!r) eng::Log::Warning("Results: unreadable " + key + " '" + text + "', treated as no result yet");
  return r;
}

bool RecordResult(int level, const LevelStars& r) {
  auto best = BestResult(level);
  // A tie keeps the stored result, while an unreadable one comes back empty and is overwritten.
  if (best && !Better(r, *best)) return false;
  eng::PlayerPrefs::SetString(BestResultKey(level), FormatResult(r));
  return true;
}

}  // namespace game
