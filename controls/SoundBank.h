// The game's music and effect clips, synthesized at start since the game
// ships no recordings: two menu tunes, two level tunes, the button click and
// the nitro whoosh, and the level's engine, tyre, beeper, chime and impact
// sounds. Each clip is made once per run and shared; the music and the level
// sounds are made on worker threads from start-up, so the scenes normally
// find them ready.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace controls {

// The level's sounds (LevelSoundBank.cpp).
struct LevelSounds {
  std::shared_ptr<audio::AudioClip> engineCar, engineTruck;  // loops at idle pitch
  std::shared_ptr<audio::AudioClip> squeal, reverseBeeper;   // loops
  std::shared_ptr<audio::AudioClip> parkChime, parked;       // a parking hold starts, completes
  std::shared_ptr<audio::AudioClip> bump, crash;             // a light and a hard impact
};

struct SoundBank {
  // Starts making the music on a worker thread (the game calls it at start,
  // long before the first menu); the track lists wait for it when asked first.
  static void Prepare();
  static bool Ready();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& MenuTracks();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& LevelTracks();
  static std::shared_ptr<audio::AudioClip> ButtonClick();
  static std::shared_ptr<audio::AudioClip> Nitro();
  // The level's sounds, made on a worker like the music (started by
  // Prepare); the first call waits for them.
  static void PrepareLevelSounds();
  static const LevelSounds& Level();
};

}  // namespace controls
