// Audio: clips, sources, mixers with exposed parameters in decibels, and the
// listener. A backend (SDL2_mixer, or the null one for headless runs) plays
// what the sources say; the state is the same either way, so tests can ask
// which clip plays.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace audio {

// 16-bit interleaved PCM.
class AudioClip {
 public:
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                std::vector<int16_t> samples);
  // RIFF/WAVE, 8 or 16-bit PCM; null (with a log line) when unreadable.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // WAV anywhere; OGG (and what else SDL2_mixer reads) while the real
  // backend is open, decoded to 16-bit PCM at the device's rate.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
  static std::shared_ptr<AudioClip> FromWavBytes(std::string name, const std::vector<uint8_t>& bytes,
                                                 std::string* error = nullptr);
  std::vector<uint8_t> ToWavBytes() const;

  // Makes the samples (`frames` per channel) on a worker thread; `stop`
  // turns true when the program ends, and the maker then returns early.
  using Maker = std::function<std::vector<int16_t>(const std::atomic<bool>& stop)>;
  // A clip whose name and length are known at once and whose samples are
  // made only where sound is heard: once a backend with a device is open
  // (see MakeGeneratedClips), on a worker thread, in the order the clips were
  // asked for. Until they are there the clip plays silently for its length.
  static std::shared_ptr<AudioClip> Generated(std::string name, int frequency, int channels, size_t frames,
                                              Maker make);
  // Whether the samples are there (always, except for generated clips
  // still being made). Main thread.
  bool ready() const;

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  size_t samplesPerChannel() const { return frames_; }
  float length() const { return frequency_ ? float(samplesPerChannel()) / float(frequency_) : 0.f; }
  // Main thread; empty while a generated clip is being made.
  const std::vector<int16_t>& samples() const;

  // Backend cache (the mixer's chunk), released with the clip.
  mutable void* backendData = nullptr;
  ~AudioClip();

  struct Generation;  // a generated clip's job, shared with the worker

 private:
  std::string name_;
  int frequency_ = 44100;
  int channels_ = 1;
  size_t frames_ = 0;
  mutable std::vector<int16_t> samples_;
  mutable std::shared_ptr<Generation> generation_;
};

// From now on generated clips are made (those asked for so far first);
// the real backend turns this on when it opens its device. Headless runs
// never do, so they make none. Off again, clips asked for later wait.
void MakeGeneratedClips(bool on = true);

// Synthesized clips, since the game ships without recordings: "EngineHum"
// (a loopable low drone), "Click", "Success" (a rising jingle), "Fail" (a
// buzz), "Beep" (the countdown tick). Made once and kept.
std::shared_ptr<AudioClip> BuiltinClip(const std::string& name);
std::vector<std::string> BuiltinClipNames();

class AudioMixer;

// A routing target with its own volume parameter.
class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  // Linear gain of this group (its exposed volume, times its parent's).
  float gain() const;

 private:
  friend class AudioMixer;
  std::string name_;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  std::string volumeParam_;  // empty: no exposed volume
};

// A mixer asset: groups and exposed parameters. Volume parameters hold
// attenuations in decibels (0 = unchanged, -80 = silent, up to +20).
class AudioMixer {
 public:
  // Named mixers are shared process-wide ("Music", "SFX").
  static std::shared_ptr<AudioMixer> GetOrCreate(const std::string& name);
  static std::shared_ptr<AudioMixer> Find(const std::string& name);
  static void ResetState();
  explicit AudioMixer(std::string name);

  const std::string& name() const { return name_; }
  std::shared_ptr<AudioMixerGroup> master() const { return groups_.front(); }
  // Adds a group under master (or the given parent); volumeParam, when not
  // empty, becomes an exposed parameter starting at 0 dB.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& volumeParam = "",
                                            AudioMixerGroup* parent = nullptr);
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& sub) const;
  void ExposeVolume(AudioMixerGroup& g, const std::string& param);

  // False when the parameter is not exposed.
  bool SetFloat(const std::string& param, float value);
  bool GetFloat(const std::string& param, float& value) const;
  bool ClearFloat(const std::string& param);  // back to 0 dB
  std::vector<std::string> exposedParameters() const;

  static float DecibelsToGain(float db);  // <= -80 dB is silence
  static float GainToDecibels(float gain);

 private:
  friend class AudioMixerGroup;
  float ParamGain(const std::string& p) const;
  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, float> params_;
};

class AudioSource : public eng::Component {
 public:
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float pitch = 1.f;  // looping sources play at it on the mixer backend; time runs at it on both

  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.f);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  float time() const { return time_; }  // seconds into the clip
  // Linear gain after mute, groups and the listener.
  float effectiveGain() const;
  // Every clip started on this source, oldest first (tests).
  const std::vector<std::string>& playHistory() const { return history_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

  // Backend side.
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volume;
    float time = 0;
    int channel = -1;
  };
  std::vector<OneShot>& oneShots() { return oneShots_; }
  int channel = -1;
  uint64_t startSerial = 0;  // bumped by Play so the backend restarts
  void Advance(float dt);

 private:
  void Awake() override;
  float volume_ = 1.f;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::vector<OneShot> oneShots_;
  std::vector<std::string> history_;
};

class AudioListener : public eng::Component {
 public:
  static float volume();
  static void setVolume(float v);  // 0..1
  static bool pause();
  static void setPause(bool p);
};

// Every enabled source (in enabling order).
const std::vector<AudioSource*>& ActiveSources();
// The name of every clip heard this run, in order (tests).
std::vector<std::string> PlayedClips();
// Played clips, the listener and the mixer registry back at their start.
void ResetState();

// The backend as a frame-loop system: after every frame each enabled source
// advances its play state; the backend mirrors that state on its device.
// SdlAudio (sdl_audio.h) plays through SDL2_mixer, NullAudio (null_audio.h)
// keeps only the state.
class AudioSystem : public eng::System {
 public:
  AudioSystem() { order = 50; }
  void PostFrame() final;
  virtual bool realBackend() const = 0;

 protected:
  // Once per frame before the sources advance, with the listener's pause.
  virtual void BeginFrame(bool paused) {}
  // Before a source advances: bring the device in line with its state.
  virtual void Sync(AudioSource& source) {}
  // After it advanced: its finished one-shots are about to be dropped.
  virtual void Finishing(AudioSource& source) {}
  // After the finished one-shots were dropped from its list.
  virtual void Finished(AudioSource& source) {}
};

}  // namespace audio
