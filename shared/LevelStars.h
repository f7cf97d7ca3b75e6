// The result of a won level: one to three stars from the time used and the
// contacts counted, and the best result of each level, kept in a stored key
// of its own ("BestResult" + the level index, 0..9). Stars are a display:
// they change nothing else the game stores.
#pragma once
#include <optional>
#include <string>

namespace game {

struct LevelStars {
  int stars = 0;      // 1..3
  float seconds = 0;  // game time from the start of driving to the last hold
  int contacts = 0;
};

// Three stars for a clean run in at most half the time limit; one star less
// for using more than half (two less for more than three quarters), and one
// less for one or two contacts (two less for three or more). A won level
// always has at least one star.
int StarsFor(float secondsUsed, float timeLimit, int contacts);
// The most time a three-star run may take.
float ThreeStarSeconds(float timeLimit);

// Does `a` beat `b`? More stars; at equal stars the shorter time (by more
// than a twentieth of a second), then fewer contacts.
bool Better(const LevelStars& a, const LevelStars& b);

std::string BestResultKey(int level);
// The stored best of a level; empty when there is none (or it is unreadable,
// which is logged once per read).
std::optional<LevelStars> BestResult(int level);
// Stores `r` as the level's best when it beats what is stored (or nothing
// is); true when it was written.
bool RecordResult(int level, const LevelStars& r);

// The stored form: "stars;seconds;contacts", seconds with one decimal.
std::string FormatResult(const LevelStars& r);
std::optional<LevelStars> ParseResult(const std::string& text);

}  // namespace game
