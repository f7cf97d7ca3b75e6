// The audio backend of runs without sound (headless, CI, no device): the
// sources' play state advances as with a device, nothing is heard.
#pragma once
#include "platform/audio/audio.h"

namespace audio {

class NullAudio : public AudioSystem {
 public:
  bool realBackend() const override { return false; }
};

AudioSystem* InstallNullAudio(eng::Engine& engine);

}  // namespace audio
