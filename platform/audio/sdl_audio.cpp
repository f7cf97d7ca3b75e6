// The SDL2_mixer backend: mixer channels mirroring the sources' state, and
// the decoding of sound files through the mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/audio/sdl_audio.h"

#include "platform/audio/null_audio.h"
#include "platform/audio/pitch.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace audio {

extern void (*g_releaseClipData)(void*);

namespace {
constexpr int kChannels = 48;

// The chunk's abuf points into buf, so both are kept in one object and freed together by
// ReleaseChunk.
struct ChunkData {
  Mix_Chunk chunk{};
  std::vector<uint8_t> buf;
};
void ReleaseChunk(void* p) { delete static_cast<ChunkData*>(p); }

struct Device {
  bool open = false;
  int freq = 44100;
  Uint16 format = AUDIO_S16SYS;
  int channels = 2;
  // Which source (or one-shot) owns each channel.
  std::vector<const void*> owner = std::vector<const void*>(kChannels, nullptr);
};
Device g_dev;

// Converts the clip to the device's format once and caches the result in backendData. Null means
// there is nothing to play yet or the conversion failed; neither is cached, so a later call tries
// again.
Mix_Chunk* ChunkFor(const AudioClip& c) {
  if (c.backendData) return &static_cast<ChunkData*>(c.backendData)->chunk;
  if (c.samples().empty()) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(c.channels()), c.frequency(), g_dev.format,
                        Uint8(g_dev.channels), g_dev.freq) < 0)
    return nullptr;
  auto* d = new ChunkData();
  size_t len = c.samples().size() * 2;
  // SDL converts in place, so the buffer must have room for the largest intermediate size, len *
  // len_mult; it is cut to the real length afterwards.
  d->buf.resize(len * size_t(std::max(1, cvt.len_mult)));
  std::memcpy(d->buf.data(), c.samples().data(), len);
  if (cvt.needed) {
    cvt.len = int(len);
    cvt.buf = d->buf.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
      delete d;
      return nullptr;
    }
    d->buf.resize(size_t(cvt.len_cvt));
  }
  // Zero tells the mixer that the samples are not its own to free; buf owns them.
  d->chunk.allocated = 0;
  d->chunk.abuf = d->buf.data();
  d->chunk.alen = Uint32(d->buf.size());
  // The chunk stays at full volume because it is shared by all who play the clip; loudness is set
  // per channel.
  d->chunk.volume = MIX_MAX_VOLUME;
  c.backendData = d;
  return &d->chunk;
}

// A channel must be both unowned and silent: one that has played out keeps its owner until it is
// released. With all channels taken the result is -1, and the sound goes unheard while its play
// state runs on.
int FreeChannel() {
  for (int i = 0; i < kChannels; ++i)
    if (!g_dev.owner[size_t(i)] && !Mix_Playing(i)) return i;
  return -1;
}

void Release(int& ch, const void* who) {
  // The channel may have passed to another owner since ch was stored, so it is halted only if it
  // still belongs to who. ch is reset either way.
  if (ch >= 0 && ch < kChannels && g_dev.owner[size_t(ch)] == who) {
    Mix_HaltChannel(ch);
    g_dev.owner[size_t(ch)] = nullptr;
  }
  ch = -1;
}

// MIX_MAX_VOLUME is 128, so a gain of 0.5 gives 64 and 0.025 gives 3.
int Volume(float gain) { return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// What the device was last told about a source; Sync compares it with the source's present state
// and acts on the differences.
struct SourceShadow {
  uint64_t serial = 0;
  bool paused = false;
  bool waiting = false;  // playing a generated clip whose samples are still being made
  std::shared_ptr<PitchReader> pitch;  // a looping source reads its clip at its pitch
};
std::map<const AudioSource*, SourceShadow>& Shadows() {
  static std::map<const AudioSource*, SourceShadow> m;
  return m;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (auto& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == ".wav") return LoadWav(path);
  if (!g_dev.open) {
    eng::Log::Warning("Audio: " + path + " needs the audio device to decode; not loaded");
    return nullptr;
  }
  // Mix_LoadWAV already converts to the device's rate and channel count, so below only the sample
  // format may still need changing.
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    eng::Log::Warning("Audio: " + path + ": " + Mix_GetError());
    return nullptr;
  }
  // The chunk is in the device's format; bring it to 16-bit PCM.
  SDL_AudioCVT cvt;
  std::vector<int16_t> samples;
  if (SDL_BuildAudioCVT(&cvt, g_dev.format, Uint8(g_dev.channels), g_dev.freq, AUDIO_S16SYS, Uint8(g_dev.channels),
                        g_dev.freq) >= 0) {
    std::vector<uint8_t> buf(size_t(c->alen) * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), c->abuf, c->alen);
    cvt.buf = buf.data();
    cvt.len = int(c->alen);
    if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
      size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(c->alen);
      samples.resize(bytes / 2);
      std::memcpy(samples.data(), buf.data(), samples.size() * 2);
    }
  }
  Mix_FreeChunk(c);
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return FromSamples(name, g_dev.freq, g_dev.channels, std::move(samples));
}

bool SdlAudio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    eng::Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); sound is off");
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    eng::Log::Warning(std::string("Audio: cannot open the mixer (") + Mix_GetError() + "); sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may have opened with other settings than those asked for; ChunkFor and AttachPitch
  // rely on the real ones.
  Mix_QuerySpec(&g_dev.freq, &g_dev.format, &g_dev.channels);
  Mix_AllocateChannels(kChannels);
  g_dev.open = true;
  MakeGeneratedClips();  // from now on the synthesized music is heard, so it is made
  g_releaseClipData = ReleaseChunk;
  return true;
}

// Channels are halted before the mixer closes. Resetting g_dev also marks the device closed, so
// LoadFile refuses to decode other formats than WAV from then on.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_dev = Device{};
  Shadows().clear();
}

void SdlAudio::BeginFrame(bool paused) {
  // Acts only on a change, as resuming all channels each frame would also wake sources that are
  // paused on their own.
  if (paused != wasPaused_) {
    if (paused) {
      Mix_Pause(-1);
    } else {
      Mix_Resume(-1);
      // A source paused on its own stays paused.
      for (auto& [src, sh] : Shadows())
        if (sh.paused && src->channel >= 0) Mix_Pause(src->channel);
    }
    wasPaused_ = paused;
  }
  // Sources that went away leave their channels.
  for (int i = 0; i < kChannels; ++i) {
    // The owner may already be destroyed, so its address is only compared and not followed.
    const void* o = g_dev.owner[size_t(i)];
    if (!o) continue;
    bool alive = false;
    for (auto* s : ActiveSources()) {
      if (s == o) alive = true;
      // The channel number is checked as well as the address, because a PlayOneShot since the last
      // frame may have moved the list's entries in memory.
      for (auto& os : s->oneShots())
        if (&os == o || os.channel == i) alive = true;
    }
    if (!alive) {
      Mix_HaltChannel(i);
      g_dev.owner[size_t(i)] = nullptr;
    }
  }
  std::erase_if(Shadows(), [](auto& kv) {
    return std::find(ActiveSources().begin(), ActiveSources().end(), kv.first) == ActiveSources().end();
  });
}

// Starts, pauses, releases and sets the volume of the source's channel to match its state, then
// does the same for its one-shots. It runs before Advance, so a clip that ends in this frame gives
// up its channel in the next.
void SdlAudio::Sync(AudioSource& src) {
  AudioSource* s = &src;
  auto& sh = Shadows()[s];
  auto start = [&] {
    if (Mix_Chunk* ch = ChunkFor(*s->clip)) {
      int c = FreeChannel();
      // The mixer counts repeats: -1 loops until halted, 0 plays once.
      if (c >= 0 && Mix_PlayChannel(c, ch, s->loop ? -1 : 0) >= 0) {
        if (wasPaused_) Mix_Pause(c);  // started while everything is held: it waits too
        s->channel = c;
        g_dev.owner[size_t(c)] = s;
        if (s->loop)
          sh.pitch = AttachPitch(c, reinterpret_cast<const int16_t*>(ch->abuf),
                                 ch->alen / (sizeof(int16_t) * size_t(std::max(1, g_dev.channels))), g_dev.channels,
                                 s->pitch);
      }
    }
  };
  // Play was called since the last Sync, so the old channel goes even if the same clip starts
  // again. A generated clip that is not ready is marked as waiting and looked at again each frame.
  if (sh.serial != s->startSerial) {
    Release(s->channel, s);
    sh.pitch.reset();
    sh.serial = s->startSerial;
    sh.waiting = false;
    if (s->isPlaying() && s->clip) {
      if (s->clip->ready()) start();
      else sh.waiting = true;
    }
  } else if (sh.waiting && s->clip && s->clip->ready() && !s->isPaused()) {
    // Its samples have arrived: it is heard from here on (paused, it waits on).
    sh.waiting = false;
    if (s->isPlaying()) start();
  }
  // The audio thread reads this atomic, so the new pitch applies from its next buffer.
  if (sh.pitch) sh.pitch->pitch = s->pitch;
  if (s->channel >= 0) {
    bool pausedNow = s->isPaused();
    if (!s->isPlaying() && !pausedNow) Release(s->channel, s);
    else {
      if (pausedNow != sh.paused) {
        if (pausedNow) Mix_Pause(s->channel);
        else if (!wasPaused_) Mix_Resume(s->channel);
        sh.paused = pausedNow;
      }
      Mix_Volume(s->channel, Volume(s->effectiveGain()));
    }
  }
  for (auto& o : s->oneShots()) {
    // Once Advance has moved the time on, an entry that found no channel is not tried again, so it
    // cannot start late. Entries ended by Stop are kept out by the same test.
    if (o.channel < 0 && o.time == 0 && o.clip)
      if (Mix_Chunk* ch = ChunkFor(*o.clip)) {
        int c = FreeChannel();
        if (c >= 0 && Mix_PlayChannel(c, ch, 0) >= 0) {
          if (wasPaused_) Mix_Pause(c);
          o.channel = c;
          g_dev.owner[size_t(c)] = &o;
        }
      }
    if (o.channel >= 0) Mix_Volume(o.channel, Volume(s->effectiveGain() * o.volume));
  }
}

void SdlAudio::Finishing(AudioSource& s) {
  for (auto& o : s.oneShots())
    if (o.time >= (o.clip ? o.clip->length() : 0.f) && o.channel >= 0) {
      // After the erase this address may belong to another one-shot, so the channel is halted and
      // given up now.
      if (g_dev.owner[size_t(o.channel)] == &o) {
        Mix_HaltChannel(o.channel);
        g_dev.owner[size_t(o.channel)] = nullptr;
      }
      o.channel = -1;
    }
}

void SdlAudio::Finished(AudioSource& s) {
  // One-shots move in memory when the list changes; keep the owner table in step.
  for (auto& o : s.oneShots())
    if (o.channel >= 0) g_dev.owner[size_t(o.channel)] = &o;
}

AudioSystem* InstallSdlAudio(eng::Engine& engine) {
  // The device is opened before the system exists, because SdlAudio's destructor closes it. When
  // opening fails the caller still gets a system, one that only keeps the play state.
  if (SdlAudio::OpenDevice()) return engine.Own<SdlAudio>();
  return InstallNullAudio(engine);
}

}  // namespace audio
