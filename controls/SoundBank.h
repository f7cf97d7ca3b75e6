// The game's music and effect clips, synthesized at start since the game
// ships no recordings: two menu tunes, two level tunes, the button click and
// the nitro whoosh. Each clip is made once per run and shared.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace controls {

struct SoundBank {
  static const std::vector<std::shared_ptr<audio::AudioClip>>& MenuTracks();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& LevelTracks();
  static std::shared_ptr<audio::AudioClip> ButtonClick();
  static std::shared_ptr<audio::AudioClip> Nitro();
};

}  // namespace controls
