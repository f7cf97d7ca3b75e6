// The sounds of a level, synthesized like the music (generated clips): engine loops for the
// cars and the truck (played at a pitch that follows the engine), tyre
// squeal and the reverse beeper (loops), the chime when a parking hold
// starts, the "parked" sound when it completes and two impacts.
//
// The loops repeat seamlessly: every tone makes whole cycles over the loop,
// the noise is the same sequence each time round, and the filters run one
// loop ahead so that the loop kept starts in their steady state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <atomic>

#include "controls/SoundBank.h"

namespace controls {
namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

struct Noise {
  uint32_t x;
  explicit Noise(uint32_t seed) : x(seed ? seed : 1u) {}
  float operator()() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return float(x & 0xffff) / 32768.f - 1.f;
  }
};

// A state-variable filter (band-pass and low-pass outputs).
struct Svf {
  float low = 0, band = 0;
  float f = 0.1f, q = 0.5f;
  void Tune(float hz, float damping) {
    f = 2.f * float(std::sin(kTwoPi * 0.5 * hz / kRate));
    q = damping;
  }
  float Band(float in) {
    low += f * band;
    const float high = in - low - q * band;
    band += f * high;
    return band;
  }
};

std::vector<int16_t> ToPcm(const std::vector<float>& v, float gain) {
  std::vector<int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(std::tanh(v[i] * gain), -1.f, 1.f) * 0.9f * 32767.f));
  return out;
}

// Renders a loop of `n` samples: `sample(i)` is asked for 2n samples (i runs
// on past n, so anything periodic in n comes round again) and the second n
// are kept.
std::vector<float> Loop(size_t n, const std::function<float(size_t)>& sample) {
  std::vector<float> v(n);
  for (size_t i = 0; i < 2 * n; ++i) {
    const float s = sample(i);
    if (i >= n) v[i - n] = s;
  }
  return v;
}

// An engine at idle: `firing` combustion pulses a second (the loop's base
// pitch), each a thump of low harmonics and a burst of filtered noise
// through the exhaust's resonance. `rough` adds uneven firing (a diesel).
// The sounds are generated clips (see SoundBank.h): each maker below runs
// on the worker thread, only where sound is heard.
using Maker = audio::AudioClip::Maker;
std::shared_ptr<audio::AudioClip> Generated(const char* name, size_t frames, Maker make) {
  return audio::AudioClip::Generated(name, kRate, 1, frames, std::move(make));
}

std::vector<int16_t> EngineSamples(int firing, float resonance, float rough, uint32_t seed) {
  const size_t n = kRate;  // one second: `firing` whole cycles
  const size_t period = size_t(kRate / firing);
  std::vector<float> level(static_cast<size_t>(firing));
  Noise pick(seed);
  for (auto& l : level) l = 1.f - rough * 0.5f * (pick() + 1.f);
  Noise noise(seed * 7u + 3u);
  Svf exhaust;
  exhaust.Tune(resonance, 0.35f);
  Svf rumble;
  rumble.Tune(resonance * 0.3f, 0.6f);
  std::vector<float> burst(n);
  for (size_t i = 0; i < n; ++i) burst[i] = noise();
  auto v = Loop(n, [&](size_t i) {
    const size_t k = i % n;
    const size_t cycle = (k / period) % size_t(firing);
    const float t = float(k % period) / kRate;  // seconds since this cycle's firing
    const double phase = double(k) * firing / kRate;
    const float pulse = level[cycle] * std::exp(-t * 55.f);
    float tone = 0.5f * float(std::sin(kTwoPi * phase)) + 0.3f * float(std::sin(kTwoPi * 2 * phase)) +
                 0.18f * float(std::sin(kTwoPi * 3 * phase)) + 0.1f * float(std::sin(kTwoPi * 4 * phase));
    const float hiss = exhaust.Band(burst[k] * pulse) * 1.6f + rumble.Band(burst[k] * pulse) * 0.8f;
    return 0.55f * tone * (0.6f + 0.4f * pulse) + hiss;
  });
  return ToPcm(v, 1.3f);
}

std::shared_ptr<audio::AudioClip> Engine(const char* name, int firing, float resonance, float rough, uint32_t seed) {
  return Generated(name, kRate, [=](const std::atomic<bool>&) { return EngineSamples(firing, resonance, rough, seed); });
}

std::vector<int16_t> SquealSamples() {
  const size_t n = kRate;  // one second
  Noise noise(0x5EA1u);
  Svf band;
  band.Tune(1150.f, 0.08f);
  std::vector<float> white(n);
  for (auto& w : white) w = noise();
  double phase = 0;
  auto v = Loop(n, [&](size_t i) {
    const float t = float(i % n) / kRate;
    // 1000 Hz with a 6 Hz wobble: whole cycles of both over the second.
    const double f = 1000.0 + 60.0 * std::sin(kTwoPi * 6.0 * t) + 25.0 * std::sin(kTwoPi * 17.0 * t);
    phase += f / kRate;
    const float tone = float(std::sin(kTwoPi * phase)) * 0.45f + float(std::sin(kTwoPi * 2.0 * phase)) * 0.12f;
    return tone * (0.8f + 0.2f * float(std::sin(kTwoPi * 3.0 * t))) + band.Band(white[i % n]) * 0.9f;
  });
  // The wobble's phase integral is whole over the loop; the tone's start
  // phase is what the second pass began with, so the loop closes.
  return ToPcm(v, 1.1f);
}

constexpr size_t kBeeperFrames = size_t(kRate * 0.9);  // 0.45 s beep, 0.45 s pause

std::vector<int16_t> ReverseBeeperSamples() {
  const size_t n = kBeeperFrames;
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    if (t >= 0.45f) continue;
    const float env = std::min({1.f, t / 0.006f, (0.45f - t) / 0.006f});
    const double p = 1040.0 * t;
    v[i] = env * (0.6f * float(std::sin(kTwoPi * p)) + 0.2f * float(std::sin(kTwoPi * 3 * p)));
  }
  return ToPcm(v, 1.f);
}

// A bell-like note: a few inharmonic partials dying away.
void Bell(std::vector<float>& v, float start, float hz, float level, float decay) {
  static const float kPartials[][2] = {{1.f, 1.f}, {2.01f, 0.45f}, {2.99f, 0.25f}, {4.13f, 0.12f}};
  const size_t from = size_t(start * kRate);
  for (size_t i = from; i < v.size(); ++i) {
    const float t = float(i - from) / kRate;
    const float env = std::min(1.f, t / 0.004f) * std::exp(-t * decay);
    float s = 0;
    for (auto& p : kPartials) s += p[1] * float(std::sin(kTwoPi * hz * p[0] * t)) * std::exp(-t * decay * p[0] * 0.5f);
    v[i] += level * env * s;
  }
}

constexpr size_t kChimeFrames = size_t(kRate * 1.1), kParkedFrames = size_t(kRate * 1.2);

std::vector<int16_t> ParkChimeSamples() {
  std::vector<float> v(kChimeFrames);
  Bell(v, 0.0f, 1318.5f, 0.45f, 4.f);  // E6
  Bell(v, 0.16f, 1046.5f, 0.45f, 3.5f);  // C6
  return ToPcm(v, 1.f);
}

std::vector<int16_t> ParkedSamples() {
  std::vector<float> v(kParkedFrames);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C E G C
  for (int k = 0; k < 4; ++k) Bell(v, 0.09f * float(k), notes[k], 0.3f, k == 3 ? 2.5f : 5.f);
  return ToPcm(v, 1.f);
}

// A thump (a falling low tone) and crunch (noise through a few resonances).
size_t ImpactFrames(float length) { return size_t(kRate * length); }

std::vector<int16_t> ImpactSamples(float length, float thump, float crunch, uint32_t seed) {
  const size_t n = ImpactFrames(length);
  std::vector<float> v(n);
  Noise noise(seed);
  Svf body, panel, glassy;
  body.Tune(180.f, 0.5f);
  panel.Tune(720.f, 0.2f);
  glassy.Tune(2900.f, 0.15f);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const double f = 55.0 + 90.0 * std::exp(-t * 25.f);
    phase += f / kRate;
    float s = thump * std::exp(-t * 18.f) * float(std::sin(kTwoPi * phase));
    // Crackles: the noise comes in short bursts that die away.
    const float crackle = (std::fmod(t * 37.f, 1.f) < 0.45f ? 1.f : 0.35f) * std::exp(-t * 7.f);
    const float w = noise() * crackle;
    s += crunch * (body.Band(w) * 0.9f + panel.Band(w) * 0.7f + glassy.Band(w) * 0.25f * std::exp(-t * 4.f));
    v[i] = s * std::min(1.f, t / 0.002f);
  }
  return ToPcm(v, 1.4f);
}

std::shared_ptr<audio::AudioClip> Impact(const char* name, float length, float thump, float crunch, uint32_t seed) {
  return Generated(name, ImpactFrames(length),
                   [=](const std::atomic<bool>&) { return ImpactSamples(length, thump, crunch, seed); });
}

LevelSounds MakeLevelSounds() {
  LevelSounds s;
  s.engineCar = Engine("EngineCar", 30, 420.f, 0.1f, 0xCA12u);
  s.engineTruck = Engine("EngineTruck", 21, 260.f, 0.3f, 0x7B0Cu);
  s.squeal = Generated("TyreSqueal", kRate, [](const std::atomic<bool>&) { return SquealSamples(); });
  s.reverseBeeper = Generated("ReverseBeeper", kBeeperFrames, [](const std::atomic<bool>&) { return ReverseBeeperSamples(); });
  s.parkChime = Generated("ParkChime", kChimeFrames, [](const std::atomic<bool>&) { return ParkChimeSamples(); });
  s.parked = Generated("Parked", kParkedFrames, [](const std::atomic<bool>&) { return ParkedSamples(); });
  s.bump = Impact("ImpactBump", 0.3f, 0.9f, 0.4f, 0xB0B0u);
  s.crash = Impact("ImpactCrash", 0.8f, 1.0f, 1.3f, 0xC2A5u);
  return s;
}

}  // namespace

void SoundBank::PrepareLevelSounds() { Level(); }

const LevelSounds& SoundBank::Level() {
  static const LevelSounds s = MakeLevelSounds();
  return s;
}

}  // namespace controls
