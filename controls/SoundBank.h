// The game's music and effect clips, synthesized since the game ships no
// recordings: two menu tunes, two level tunes, the button click and the
// nitro whoosh. Each clip is made once per run and shared. The tunes are
// generated clips: their samples are made on a worker thread only when a
// sound device is open, so the window's first frame never waits for them,
// ending never waits for them, and headless runs never make them.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace controls {

struct SoundBank {
  // Names the tunes (the game calls it at start, long before the first
  // menu), so a window makes them from then on.
  static void Prepare();
  // Whether every tune's samples are there.
  static bool Ready();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& MenuTracks();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& LevelTracks();
  static std::shared_ptr<audio::AudioClip> ButtonClick();
  static std::shared_ptr<audio::AudioClip> Nitro();
};

}  // namespace controls
