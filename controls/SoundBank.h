// The game's music and effect clips, synthesized at start since the game
// ships no recordings: two menu tunes, two level tunes, the button click and
// the nitro whoosh. Each clip is made once per run and shared; the music is made on
// a worker thread from start-up, so the menu normally finds it ready.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace controls {

struct SoundBank {
  // Starts making the music on a worker thread (the game calls it at start,
  // long before the first menu); the track lists wait for it when asked first.
  static void Prepare();
  static bool Ready();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& MenuTracks();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& LevelTracks();
  static std::shared_ptr<audio::AudioClip> ButtonClick();
  static std::shared_ptr<audio::AudioClip> Nitro();
};

}  // namespace controls
