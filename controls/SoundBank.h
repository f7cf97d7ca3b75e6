// The game's music and effect clips, synthesized since the game ships no
// recordings: two menu tunes, two level tunes, the button click and the
// nitro whoosh, and the level's engine, tyre, beeper, chime and impact
// sounds. Each clip is made once per run and shared. The tunes and the
// level's sounds are generated clips: their samples are made on a worker
// thread only when a sound device is open, so the window's first frame and
// its exit never wait for them, and headless runs never make them.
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
  // Names the tunes (the game calls it at start, long before the first
  // menu), so a window makes them from then on.
  static void Prepare();
  // Whether every tune's samples are there.
  static bool Ready();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& MenuTracks();
  static const std::vector<std::shared_ptr<audio::AudioClip>>& LevelTracks();
  static std::shared_ptr<audio::AudioClip> ButtonClick();
  static std::shared_ptr<audio::AudioClip> Nitro();
  // The level's sounds, generated clips like the music (named by Prepare).
  static void PrepareLevelSounds();
  static const LevelSounds& Level();
};

}  // namespace controls
