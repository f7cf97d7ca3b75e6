// Pitch for looping sources on the SDL2_mixer backend.
#include "platform/audio/pitch.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace audio {

// Steps through the clip in fractions of a frame and blends neighbouring frames. Position is kept
// between calls, so consecutive buffers join up. Without samples, or with fewer than two frames,
// it writes silence.
void PitchReader::Read(int16_t* out, size_t outFrames) {
  const int ch = std::max(1, channels);
  if (!samples || frames < 2) {
    std::fill(out, out + outFrames * size_t(ch), int16_t(0));
    return;
  }
  // Relaxed order is enough, since the pitch is a lone number and no other data is published with
  // it.
  const double step = std::clamp(double(pitch.load(std::memory_order_relaxed)), 0.05, 8.0);
  const double len = double(frames);
  double pos = std::fmod(position, len);
  if (pos < 0) pos += len;
  for (size_t i = 0; i < outFrames; ++i) {
    const size_t a = size_t(pos);
    const size_t b = a + 1 < frames ? a + 1 : 0;  // the loop's end runs into its start
    const float t = float(pos - double(a));
    for (int c = 0; c < ch; ++c) {
      const float s0 = samples[a * size_t(ch) + size_t(c)], s1 = samples[b * size_t(ch) + size_t(c)];
      // With s0 = 100, s1 = 200 and t = 0.25 the result is 125.
      out[i * size_t(ch) + size_t(c)] = int16_t(std::lround(s0 + (s1 - s0) * t));
    }
    pos += step;
    if (pos >= len) pos -= len;
  }
  position = pos;
}

namespace {

void Effect(int, void* stream, int len, void* udata) {
  auto& reader = **static_cast<std::shared_ptr<PitchReader>*>(udata);
  // len is in bytes: 4096 bytes of stereo are 1024 frames.
  const size_t frames = size_t(len) / (sizeof(int16_t) * size_t(std::max(1, reader.channels)));
  reader.Read(static_cast<int16_t*>(stream), frames);
}

void Done(int, void* udata) { delete static_cast<std::shared_ptr<PitchReader>*>(udata); }

}  // namespace

std::shared_ptr<PitchReader> AttachPitch(int channel, const int16_t* samples, size_t frames, int channels, float pitch) {
  int freq = 0, chans = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &chans) || format != AUDIO_S16SYS || chans != channels) return nullptr;
  auto reader = std::make_shared<PitchReader>();
  reader->samples = samples;
  reader->frames = frames;
  reader->channels = channels;
  reader->pitch = pitch;
  // The effect needs a reference of its own, on the heap, because the mixer passes only a plain
  // pointer; Done deletes it when the effect is removed. The samples are not copied and must
  // outlive the playing.
  auto* hold = new std::shared_ptr<PitchReader>(reader);
  if (!Mix_RegisterEffect(channel, Effect, Done, hold)) {
    // A failed registration means Done will not run, so the reference is freed here.
    delete hold;
    return nullptr;
  }
  return reader;
}

}  // namespace audio
