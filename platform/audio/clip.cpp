// Audio clips: PCM in memory, WAV reading and writing, and the synthesized
// clips the game uses in place of recordings.
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "platform/audio/audio.h"
#include "platform/engine/log.h"

namespace audio {

// Set by the SDL backend when it opens its device, so that clips can free their converted chunk
// without this code knowing its type. While it is null there is nothing to call.
void (*g_releaseClipData)(void*) = nullptr;

AudioClip::~AudioClip() {
  if (backendData && g_releaseClipData) g_releaseClipData(backendData);
}

// Repairs its input instead of failing: a rate of zero or less becomes 44100 and any channel count
// but 2 becomes mono. An odd sample at the end of stereo data is dropped, so 7 samples become 3
// whole frames.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->frequency_ = frequency > 0 ? frequency : 44100;
  c->channels_ = channels == 2 ? 2 : 1;
  c->samples_ = std::move(samples);
  if (c->samples_.size() % size_t(c->channels_)) c->samples_.pop_back();
  c->frames_ = c->samples_.size() / size_t(c->channels_);
  return c;
}

namespace {
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
}  // namespace

// Walks the chunks, remembering the format and where the samples lie, and checks them only after
// the walk, so the two chunks may come in either order. On failure it returns null and, if error
// is given, sets the reason.
std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string name, const std::vector<uint8_t>& b,
                                                   std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  size_t pos = 12;
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataLen = 0;
  // A chunk header takes 8 bytes, so fewer bytes than that at the end are ignored.
  while (pos + 8 <= b.size()) {
    uint32_t len = Le32(&b[pos + 4]);
    const uint8_t* body = &b[pos + 8];
    // The length in the header may claim more than the file holds; avail is what can really be
    // read from body.
    size_t avail = b.size() - pos - 8;
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      if (len < 16 || avail < 16) return fail("short fmt chunk");
      format = Le16(body);
      channels = Le16(body + 2);
      rate = int(Le32(body + 4));
      bits = Le16(body + 14);
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = body;
      // A file cut off in its samples still loads, with as much sound as it contains.
      dataLen = std::min<size_t>(len, avail);
    }
    // RIFF pads chunks to an even size: one of length 5 takes 8 + 5 + 1 = 14 bytes.
    pos += 8 + size_t(len) + (len & 1);
  }
  if (format != 1) return fail("only PCM WAV is supported");
  if (channels < 1 || channels > 2 || rate <= 0 || rate > 192000) return fail("unsupported channels or rate");
  if (bits != 8 && bits != 16) return fail("only 8 and 16-bit samples are supported");
  if (!data) return fail("no data chunk");
  std::vector<int16_t> s;
  if (bits == 16) {
    s.resize(dataLen / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(Le16(data + 2 * i));
  } else {
    s.resize(dataLen);
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((int(data[i]) - 128) << 8);
  }
  return FromSamples(std::move(name), rate, channels, std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    eng::Log::Warning("Audio: cannot open " + path);
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string err;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken.
  // The clip for sounds/a.b.wav is named a.b.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  auto clip = FromWavBytes(name, bytes, &err);
  if (!clip) eng::Log::Warning("Audio: " + path + ": " + err);
  return clip;
}

std::vector<uint8_t> AudioClip::ToWavBytes() const {
  std::vector<uint8_t> v;
  // samples() also collects a generated clip's finished result; while that is still being made,
  // the output is a header with no samples.
  const std::vector<int16_t>& pcm = samples();
  uint32_t dataLen = uint32_t(pcm.size() * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. With 100 mono samples dataLen is 200, this field 236 and the whole output
  // 244 bytes.
  Put32(v, 36 + dataLen);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, uint16_t(channels_));
  Put32(v, uint32_t(frequency_));
  Put32(v, uint32_t(frequency_ * channels_ * 2));
  Put16(v, uint16_t(channels_ * 2));
  Put16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, dataLen);
  for (int16_t s : pcm) Put16(v, uint16_t(s));
  return v;
}

// ---- synthesized clips ----

namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

std::vector<int16_t> ToPcm(const std::vector<float>& f) {
  std::vector<int16_t> s(f.size());
  // The clamp comes before the cast because overlapping tones can add up past 1, and a value
  // beyond the int16_t range must not reach the conversion.
  for (size_t i = 0; i < f.size(); ++i) s[i] = int16_t(std::clamp(f[i], -1.f, 1.f) * 32000.f);
  return s;
}

// A low drone with a few harmonics and a slow wobble; a whole number of
// cycles of everything in one second, so it loops without a click.
std::vector<float> EngineHum() {
  std::vector<float> f(kRate);
  for (int i = 0; i < kRate; ++i) {
    float t = float(i) / kRate;
    float wob = 1.f + 0.15f * std::sin(kTau * 4 * t);
    // The peak stays below 0.35 * 1.15 * 1.75, about 0.70, so ToPcm has nothing to cut off.
    // Frequencies must stay whole numbers of Hz for the one-second loop to close.
    f[i] = 0.35f * wob * (std::sin(kTau * 55 * t) + 0.5f * std::sin(kTau * 110 * t) + 0.25f * std::sin(kTau * 165 * t));
  }
  return f;
}

std::vector<float> Click() {
  int n = kRate * 30 / 1000;
  std::vector<float> f(static_cast<size_t>(n));
  // The fixed seed gives the same noise on each run of a given library. The 661 samples last 30
  // ms, by which time the envelope has fallen to about 0.005.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-1, 1);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float env = std::exp(-t * 180.f);
    f[size_t(i)] = env * (0.5f * d(rng) + 0.6f * std::sin(kTau * 2000 * t));
  }
  return f;
}

// Mixes a note into f, adding to what is there and growing the buffer only when the note ends
// beyond it. The envelope rises over 5 ms, decays, and fades to nothing over the last 10 ms, so
// neither end clicks.
void Tone(std::vector<float>& f, float start, float dur, float freq, float amp) {
  int a = int(start * kRate), n = int(dur * kRate);
  if (f.size() < size_t(a + n)) f.resize(size_t(a + n), 0.f);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float env = std::min(1.f, t * 200.f) * std::exp(-t * 5.f) * std::min(1.f, float(n - i) / (0.01f * kRate));
    f[size_t(a + i)] += amp * env * (std::sin(kTau * freq * t) + 0.3f * std::sin(kTau * 2 * freq * t));
  }
}

std::vector<float> Success() {
  std::vector<float> f;
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  // Notes start 0.12 s apart but last 0.16 s, so each runs 0.04 s into the next; the last starts
  // at 0.36 s and ends the clip at 0.81 s.
  for (int i = 0; i < 4; ++i) Tone(f, 0.12f * float(i), i == 3 ? 0.45f : 0.16f, notes[i], 0.45f);
  return f;
}

std::vector<float> Fail() {
  int n = kRate / 2;
  std::vector<float> f(static_cast<size_t>(n));
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float freq = 110.f - 30.f * t * 2;
    // Adding up the phase keeps the wave continuous while the frequency slides from 110 Hz at the
    // start to 80 Hz at half a second.
    phase += freq / kRate;
    float saw = 2.f * (phase - std::floor(phase)) - 1.f;
    float env = std::min(1.f, t * 100.f) * std::min(1.f, float(n - i) / (0.03f * kRate));
    f[size_t(i)] = 0.4f * env * saw;
  }
  return f;
}

std::vector<float> Beep() {
  std::vector<float> f;
  Tone(f, 0, 0.15f, 880.f, 0.5f);
  return f;
}
}  // namespace

std::vector<std::string> BuiltinClipNames() { return {"EngineHum", "Click", "Success", "Fail", "Beep"}; }

std::shared_ptr<AudioClip> BuiltinClip(const std::string& name) {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::vector<float> f;
  if (name == "EngineHum") f = EngineHum();
  else if (name == "Click") f = Click();
  else if (name == "Success") f = Success();
  else if (name == "Fail") f = Fail();
  else if (name == "Beep") f = Beep();
  else return nullptr;
  auto c = AudioClip::FromSamples(name, kRate, 1, ToPcm(f));
  cache[name] = c;
  return c;
}

}  // namespace audio
