// The SDL2_mixer backend: each playing source and one-shot holds a mixer
// channel that follows its play state, gain and pause.
#pragma once
#include "platform/audio/audio.h"

namespace audio {

class SdlAudio : public AudioSystem {
 public:
  // Opens the audio device and the mixer; false (with a log line) when
  // there is no device. Construct an SdlAudio only after it succeeded.
  static bool OpenDevice();
  ~SdlAudio() override;
  bool realBackend() const override { return true; }

 protected:
  void BeginFrame(bool paused) override;
  void Sync(AudioSource& source) override;
  void Finishing(AudioSource& source) override;
  void Finished(AudioSource& source) override;

 private:
  bool wasPaused_ = false;
};

// SDL2_mixer audio; the null backend (with a log line) when the device
// cannot be opened.
AudioSystem* InstallSdlAudio(eng::Engine& engine);

}  // namespace audio
