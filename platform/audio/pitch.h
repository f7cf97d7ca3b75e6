// Playing a looping sound at a pitch: the mixer's channel plays the clip as
// it is, and an effect on the channel replaces what it hears with the clip
// read at `pitch` times its rate (linear interpolation), so an engine can
// rev. The reading runs on the audio thread; the pitch is handed over
// through an atomic.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

struct PitchReader {
  const int16_t* samples = nullptr;  // interleaved
  size_t frames = 0;
  int channels = 1;
  double position = 0;  // in frames
  std::atomic<float> pitch{1.f};

  // Fills `outFrames` frames, looping round the clip.
  void Read(int16_t* out, size_t outFrames);
};

// Puts a reader on a playing mixer channel; it stays until the channel
// stops. Keep the returned reader to change its pitch. Null when the mixer
// is not open or the data is not 16-bit.
std::shared_ptr<PitchReader> AttachPitch(int channel, const int16_t* samples, size_t frames, int channels, float pitch);

}  // namespace audio
