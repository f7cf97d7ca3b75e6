// Mixers, sources, the listener and the play state they share across the
// real and the null backend.
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace audio {

// ---- mixers ----

namespace {
std::map<std::string, std::shared_ptr<AudioMixer>>& Mixers() {
  static std::map<std::string, std::shared_ptr<AudioMixer>> m;
  return m;
}
// Raw pointers, not owned: a source adds itself in OnEnable, and OnDisable, OnDestroy and the
// destructor each take it out, so no entry outlives its source.
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> s;
  return s;
}
std::vector<std::string>& Played() {
  static std::vector<std::string> p;
  return p;
}
float g_listenerVolume = 1.f;
bool g_listenerPause = false;
}  // namespace

// 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10, which is also the cap for larger values.
// Non-finite input is silence, like -80 dB and below.
float AudioMixer::DecibelsToGain(float db) {
  if (!std::isfinite(db) || db <= -80.f) return 0.f;
  return std::pow(10.f, std::min(db, 20.f) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
  // The negated comparison lets NaN land here too, along with zero and negative gains.
  if (!(gain > 0.f)) return -80.f;
  return std::max(-80.f, 20.f * std::log10(gain));
}

// Master must stay first in groups_: master() and AddGroup's default parent both take the front.
// Groups point back to the mixer without owning it, so their gain may be asked for only while it
// lives.
AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  auto m = std::make_shared<AudioMixerGroup>();
  m->name_ = "Master";
  m->mixer_ = this;
  groups_.push_back(m);
}

std::shared_ptr<AudioMixer> AudioMixer::GetOrCreate(const std::string& name) {
  auto& m = Mixers()[name];
  if (!m) m = std::make_shared<AudioMixer>(name);
  return m;
}

std::shared_ptr<AudioMixer> AudioMixer::Find(const std::string& name) {
  auto it = Mixers().find(name);
  return it == Mixers().end() ? nullptr : it->second;
}

// Drops the registry's references only; a mixer held elsewhere lives on, and GetOrCreate then
// makes a new one under its name.
void AudioMixer::ResetState() { Mixers().clear(); }

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& param,
                                                      AudioMixerGroup* parent) {
  auto g = std::make_shared<AudioMixerGroup>();
  g->name_ = name;
  g->mixer_ = this;
  g->parent_ = parent ? parent : groups_.front().get();
  groups_.push_back(g);
  if (!param.empty()) ExposeVolume(*g, param);
  return g;
}

void AudioMixer::ExposeVolume(AudioMixerGroup& g, const std::string& param) {
  g.volumeParam_ = param;
  // emplace leaves an existing value alone, so a second group exposed under the same parameter
  // shares its current level.
  params_.emplace(param, 0.f);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g;
  return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& sub) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  for (auto& g : groups_)
    if (g->name().find(sub) != std::string::npos) out.push_back(g);
  return out;
}

bool AudioMixer::SetFloat(const std::string& p, float v) {
  auto it = params_.find(p);
  if (it == params_.end()) return false;
  it->second = std::isfinite(v) ? std::clamp(v, -80.f, 20.f) : 0.f;
  return true;
}

bool AudioMixer::GetFloat(const std::string& p, float& v) const {
  auto it = params_.find(p);
  if (it == params_.end()) return false;
  v = it->second;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& p) { return SetFloat(p, 0.f); }

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> v;
  for (auto& [k, _] : params_) v.push_back(k);
  return v;
}

float AudioMixer::ParamGain(const std::string& p) const {
  auto it = params_.find(p);
  return it == params_.end() ? 1.f : DecibelsToGain(it->second);
}

float AudioMixerGroup::gain() const {
  float g = 1.f;
  // Walks up through the parents, multiplying: -20 dB on a group and -20 dB on Master give 0.1 *
  // 0.1 = 0.01. A group without a parameter counts as 1.
  for (const AudioMixerGroup* x = this; x; x = x->parent_)
    if (!x->volumeParam_.empty() && x->mixer_) g *= x->mixer_->ParamGain(x->volumeParam_);
  return g;
}

// ---- sources ----

void AudioSource::setVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
  Sources().push_back(this);
  // Enabling a source again therefore starts its clip from zero, since OnDisable has stopped it.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  std::erase(Sources(), this);
}

void AudioSource::OnDestroy() {
  playing_ = false;
  std::erase(Sources(), this);
}

AudioSource::~AudioSource() { std::erase(Sources(), this); }

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  // A restarted source looks just like one that kept playing; the changed serial is what makes the
  // backend start the sound over.
  ++startSerial;
  history_.push_back(clip->name());
  Played().push_back(clip->name());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float scale) {
  if (!c) return;
  // The entry begins with time 0 and channel -1, the state in which the SDL backend picks it up.
  oneShots_.push_back({c, std::isfinite(scale) ? std::clamp(scale, 0.f, 1.f) : 0.f});
  history_.push_back(c->name());
  Played().push_back(c->name());
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  for (auto& o : oneShots_) o.time = 1e9f;  // the backend halts and drops them
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}
void AudioSource::UnPause() { paused_ = false; }

// Source volume 0.5, listener 0.5 and a group at -20 dB give 0.5 * 0.5 * 0.1 = 0.025.
float AudioSource::effectiveGain() const {
  if (mute) return 0.f;
  float g = volume_ * AudioListener::volume();
  if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
  return g;
}

// With a clip of 2 s at 1.9 s, a dt of 0.2 at pitch 1 reaches 2.1: a looping source continues at
// 0.1, another stops and returns to 0. A negative pitch holds the time still. One-shots ignore
// both the pitch and the source's own pause.
void AudioSource::Advance(float dt) {
  if (AudioListener::pause()) return;
  if (playing_ && !paused_ && clip) {
    time_ += dt * std::max(0.f, pitch);
    float len = clip->length();
    if (time_ >= len) {
      if (loop && len > 0) time_ = std::fmod(time_, len);
      else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (auto& o : oneShots_) o.time += dt;
}

float AudioListener::volume() { return g_listenerVolume; }
void AudioListener::setVolume(float v) { g_listenerVolume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
bool AudioListener::pause() { return g_listenerPause; }
void AudioListener::setPause(bool p) { g_listenerPause = p; }

const std::vector<AudioSource*>& ActiveSources() { return Sources(); }
std::vector<std::string> PlayedClips() { return Played(); }

void ResetState() {
  Played().clear();
  g_listenerVolume = 1.f;
  g_listenerPause = false;
  AudioMixer::ResetState();
  // Clips asked for after this wait in the worker until a device opens again.
  MakeGeneratedClips(false);
}

// ---- the frame ----

void AudioSystem::PostFrame() {
  // While the app is in the background its sounds hold where they are, as
  // a phone's do, and the device is quiet.
  const bool appPaused = eng::Application::isPaused();
  float dt = appPaused ? 0.f : eng::Time::unscaledDeltaTime();
  BeginFrame(AudioListener::pause() || appPaused);
  for (AudioSource* s : ActiveSources()) {
    // Sync has to come before Advance, because the SDL backend starts a one-shot only while its
    // time is still 0. Finishing must run before the erase, while the ended entries still know
    // their channels.
    Sync(*s);
    s->Advance(dt);
    Finishing(*s);
    std::erase_if(s->oneShots(),
                  [](const AudioSource::OneShot& o) { return o.time >= (o.clip ? o.clip->length() : 0.f); });
    Finished(*s);
  }
}

}  // namespace audio
