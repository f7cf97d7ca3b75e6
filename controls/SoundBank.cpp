// Synthesis of the game's music and effects. The tunes are short looping
// pieces (bass, chord pad, arpeggio and lead over a four-chord progression)
// rendered at 22.05 kHz mono, so they are cheap to make and to hold.
#include "controls/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>

namespace controls {
namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

float Midi(int note) {
  static const auto table = [] {
    std::array<float, 128> t{};
    for (int n = 0; n < 128; ++n) t[size_t(n)] = 440.f * std::pow(2.f, float(n - 69) / 12.f);
    return t;
  }();
  return table[size_t(std::clamp(note, 0, 127))];
}

// Sine by table, the phase given in cycles (double: minutes of audio at
// kilohertz pitches keep their fraction).
struct SineTable {
  static constexpr int kSize = 4096;
  float v[kSize + 1];
  SineTable() {
    for (int i = 0; i <= kSize; ++i) v[i] = std::sin(2 * kPi * float(i) / kSize);
  }
};
const SineTable& Table() {
  static const SineTable t;
  return t;
}
inline float Sin(double cycles) {
  double f = cycles - std::floor(cycles);
  double x = f * SineTable::kSize;
  int i = int(x);
  float frac = float(x - i);
  const float* v = Table().v;
  return v[i] + (v[i + 1] - v[i]) * frac;
}
// Soft square: odd harmonics rolled off, friendlier than a raw square.
inline float SoftSquare(double cycles) { return Sin(cycles) + Sin(3 * cycles) / 5.f + Sin(5 * cycles) / 13.f; }
inline float Triangle(double cycles) {
  float t = float(cycles - std::floor(cycles));
  return 4.f * std::fabs(t - 0.5f) - 1.f;
}

struct Tune {
  const char* name;
  int bpm;
  std::array<int, 4> chordRoots;  // MIDI notes of the bar roots
  std::array<bool, 4> minor;      // chord quality per bar
  std::array<int, 16> lead;       // one note per beat over four bars, 0 = rest, else scale offset
  float leadLevel;
  bool drive;  // level tunes: busier hats and a pumping bass
};

// Samples in a tune: the four-bar progression twice, the lead only the second time.
size_t Frames(const Tune& t) {
  const float beat = 60.f / float(t.bpm);
  return size_t(8 * 4 * beat * kRate);
}

std::vector<int16_t> Render(const Tune& t, const std::atomic<bool>& stop) {
  const float beat = 60.f / float(t.bpm);
  const size_t n = Frames(t);
  std::vector<float> mix(n, 0.f);
  uint32_t noise = 0x1234567u;
  auto rnd = [&]() {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return float(noise & 0xffff) / 32768.f - 1.f;
  };
  for (size_t i = 0; i < n; ++i) {
    if ((i & 4095) == 0 && stop) return {};
    double time = double(i) / kRate;
    int beatIndex = int(time / beat);
    float inBeat = time - beatIndex * beat;
    int bar = (beatIndex / 4) % 4;
    int root = t.chordRoots[size_t(bar)];
    int third = t.minor[size_t(bar)] ? 3 : 4;
    float v = 0;
    // Bass: root on the beat, fifth on the off-beat, plucked envelope.
    {
      float half = beat / 2;
      bool off = inBeat >= half;
      float local = off ? inBeat - half : inBeat;
      int note = root - 24 + (off && t.drive ? 7 : 0);
      float env = std::exp(-local * (t.drive ? 9.f : 5.f));
      v += 0.32f * env * Triangle(double(Midi(note)) * time);
    }
    // Pad: the triad, slow swell each bar.
    {
      float inBar = time - float((beatIndex / 4) * 4) * beat;
      float env = 0.6f + 0.4f * std::sin(kPi * std::min(1.f, inBar / (4 * beat)));
      float pad = Sin(double(Midi(root)) * time) + Sin(double(Midi(root + third)) * time) +
                  Sin(double(Midi(root + 7)) * time);
      v += 0.05f * env * pad;
    }
    // Arpeggio: sixteenth notes walking the chord.
    {
      float sixteenth = beat / 4;
      int step = int(time / sixteenth);
      float local = time - step * sixteenth;
      static const int kArp[4] = {0, 0, 7, 12};
      int offs[4] = {kArp[0], third, kArp[2], kArp[3]};
      int note = root + offs[step % 4];
      float env = std::exp(-local * 18.f);
      v += 0.07f * env * SoftSquare(double(Midi(note)) * time);
    }
    // Lead over the second pass.
    if (beatIndex >= 16) {
      int l = t.lead[size_t(beatIndex % 16)];
      if (l != 0) {
        static const int kScale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
        int deg = std::abs(l) - 1;
        int note = t.chordRoots[0] + 12 + kScale[deg % 8] + 12 * (deg / 8);
        float env = std::min(1.f, inBeat * 40.f) * std::exp(-inBeat * 2.5f);
        v += t.leadLevel * env * SoftSquare(double(Midi(note)) * time);
      }
    }
    // Drums: kick on beats 1 and 3 (every beat when driving), hats on off-beats.
    {
      bool kick = t.drive || (beatIndex % 2 == 0);
      if (kick && inBeat < 0.2f) {
        float f = 50.f + 90.f * std::exp(-inBeat * 30.f);
        v += 0.45f * std::exp(-inBeat * 14.f) * Sin(double(f) * inBeat);
      }
      float hatPeriod = t.drive ? beat / 4 : beat / 2;
      float hatLocal = std::fmod(time, hatPeriod);
      bool hatOn = t.drive || std::fmod(time, beat) >= beat / 2;
      if (hatOn && hatLocal < 0.04f) v += 0.05f * std::exp(-hatLocal * 120.f) * rnd();
      if (beatIndex % 4 == 2 && inBeat < 0.15f) v += 0.12f * std::exp(-inBeat * 25.f) * rnd();  // snare
    }
    mix[i] = v;
  }
  // Short fades at both ends keep the loop point click-free.
  const size_t fade = kRate / 50;
  for (size_t i = 0; i < fade && i < n; ++i) {
    float g = float(i) / float(fade);
    mix[i] *= g;
    mix[n - 1 - i] *= g;
  }
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    float s = std::tanh(mix[i] * 1.1f) * 0.8f;
    out[i] = int16_t(std::lround(s * 32767.f));
  }
  return out;
}

// The tunes are made where they are heard (see audio::AudioClip::Generated):
// never in headless runs, off the main thread in the window.
std::shared_ptr<audio::AudioClip> Make(const Tune& t) {
  return audio::AudioClip::Generated(t.name, kRate, 1, Frames(t),
                                     [t](const std::atomic<bool>& stop) { return Render(t, stop); });
}

}  // namespace

namespace {

struct Music {
  std::vector<std::shared_ptr<audio::AudioClip>> menu, level;
};

const Music& GetMusic() {
  static const Music m = [] {
    Music m;
    m.menu.push_back(Make({"MenuTheme_Sunday", 96, {60, 57, 53, 55}, {false, true, false, false},
                           {5, 0, 3, 5, 6, 5, 3, 0, 2, 3, 2, 1, 2, 0, 0, 0}, 0.10f, false}));
    m.menu.push_back(Make({"MenuTheme_Showroom", 88, {62, 58, 65, 60}, {true, false, false, false},
                           {1, 3, 5, 8, 7, 5, 0, 0, 4, 5, 4, 2, 1, 0, 0, 0}, 0.09f, false}));
    m.level.push_back(Make({"LevelTheme_Lot", 118, {57, 53, 60, 55}, {true, false, false, false},
                            {1, 1, 3, 5, 5, 3, 1, 0, 4, 4, 3, 2, 1, 2, 3, 0}, 0.08f, true}));
    m.level.push_back(Make({"LevelTheme_Harbour", 126, {52, 55, 57, 50}, {true, false, true, false},
                            {5, 0, 5, 6, 8, 6, 5, 0, 3, 0, 3, 5, 2, 0, 1, 0}, 0.08f, true}));
    return m;
  }();
  return m;
}

}  // namespace

void SoundBank::Prepare() {
  GetMusic();
  PrepareLevelSounds();
}

bool SoundBank::Ready() {
  for (auto* list : {&GetMusic().menu, &GetMusic().level})
    for (auto& c : *list)
      if (!c->ready()) return false;
  return true;
}

const std::vector<std::shared_ptr<audio::AudioClip>>& SoundBank::MenuTracks() { return GetMusic().menu; }

const std::vector<std::shared_ptr<audio::AudioClip>>& SoundBank::LevelTracks() { return GetMusic().level; }

std::shared_ptr<audio::AudioClip> SoundBank::ButtonClick() {
  static std::once_flag once;
  static std::shared_ptr<audio::AudioClip> clip;
  std::call_once(once, [] {
    const size_t n = kRate * 6 / 100;  // 60 ms
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
      float t = float(i) / kRate;
      float f = 1400.f - 6000.f * t;
      float v = std::exp(-t * 70.f) * std::sin(2 * kPi * f * t);
      s[i] = int16_t(std::lround(v * 0.7f * 32767.f));
    }
    clip = audio::AudioClip::FromSamples("ButtonClick", kRate, 1, std::move(s));
  });
  return clip;
}

std::shared_ptr<audio::AudioClip> SoundBank::Nitro() {
  static std::once_flag once;
  static std::shared_ptr<audio::AudioClip> clip;
  std::call_once(once, [] {
    const float len = 1.6f;
    const size_t n = size_t(len * kRate);
    std::vector<int16_t> s(n);
    uint32_t x = 0xBADC0DEu;
    float low = 0, band = 0;
    for (size_t i = 0; i < n; ++i) {
      float t = float(i) / kRate;
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      float white = float(x & 0xffff) / 32768.f - 1.f;
      // A resonant filter sweeping up gives the rushing "whoosh".
      float cutoff = 300.f + 2600.f * std::min(1.f, t / 0.5f);
      float f = 2.f * std::sin(kPi * cutoff / kRate);
      low += f * band;
      float high = white - low - 0.5f * band;
      band += f * high;
      float env = std::min(1.f, t * 12.f) * (t > len - 0.4f ? (len - t) / 0.4f : 1.f);
      float rumble = 0.3f * std::sin(2 * kPi * (70.f + 30.f * t) * t);
      float v = env * (0.6f * band + rumble);
      s[i] = int16_t(std::lround(std::tanh(v) * 0.8f * 32767.f));
    }
    clip = audio::AudioClip::FromSamples("Nitro", kRate, 1, std::move(s));
  });
  return clip;
}

}  // namespace controls
