// Mixer decibels, routing gains, source play state on the null backend,
// WAV reading and the synthesized clips.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <SDL_mixer.h>

#include "platform/audio/audio.h"
#include "platform/audio/null_audio.h"
#include "platform/audio/sdl_audio.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "tests/support/process_state.h"

namespace {

// Drives the audio layer from three sides: mixer and clip calls made directly, sources on a null
// backend, and sources on SDL_mixer. The source tests start a clip, advance the engine by
// simulated seconds and compare the play state with the clip's length. Mixers, listener settings,
// active sources and the play history are process-wide, so tests that use sources clear them
// through ResetState or ResetProcessState. The engine is unloaded before it is destroyed, and the
// SDL tests choose their driver before installing audio and skip when no real backend comes up.
TEST(Mixer, DecibelsToGain) {
  struct Case {
    float db, gain;
  } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {-80, 0}, {-200, 0}, {6.0206f, 2}, {40, 10}};
  // -6.0206 dB is 10^(-0.30103), so 0.5. The last case shows the upper limit: 40 dB would be a
  // gain of 100, but it is held at +20 dB, which is 10.
  for (auto& c : cases) EXPECT_NEAR(audio::AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f) << c.db;
  // NaN fails every ordered comparison and can slip through a plain range clamp, so it has its own
  // check: the result must be exact silence.
  EXPECT_EQ(audio::AudioMixer::DecibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0.f);
  EXPECT_NEAR(audio::AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
  // The logarithm of 0 is minus infinity; the floor of -80 dB keeps the result finite.
  EXPECT_EQ(audio::AudioMixer::GainToDecibels(0), -80.f);
}

TEST(Mixer, ExposedParametersScaleTheirGroupsOnly) {
  audio::AudioMixer m("Test");
  auto sfx = m.AddGroup("SFX", "Sound");
  auto ui = m.AddGroup("UI", "", sfx.get());
  auto other = m.AddGroup("Other");
  EXPECT_TRUE(m.SetFloat("Sound", -16));
  EXPECT_FALSE(m.SetFloat("Music", -10));  // not exposed here
  float v = 0;
  EXPECT_TRUE(m.GetFloat("Sound", v));
  EXPECT_FLOAT_EQ(v, -16);
  // -16 dB is 10^(-0.8), about 0.158.
  float g = std::pow(10.f, -16 / 20.f);
  EXPECT_NEAR(sfx->gain(), g, 1e-5f);
  EXPECT_NEAR(ui->gain(), g, 1e-5f);  // children follow their parent
  EXPECT_FLOAT_EQ(other->gain(), 1.f);
  m.SetFloat("Sound", 500);  // clamped to +20 dB
  m.GetFloat("Sound", v);
  EXPECT_FLOAT_EQ(v, 20);
  // Clearing drops the set value altogether: the gain returns to 1 (0 dB), not to the clamped +20
  // dB, which would be 10.
  EXPECT_TRUE(m.ClearFloat("Sound"));
  EXPECT_FLOAT_EQ(sfx->gain(), 1.f);
  EXPECT_EQ(m.FindGroup("UI"), ui);
  // Mixers are registered by name, so a second request returns the same object and keeps whatever
  // groups and values it already has.
  EXPECT_EQ(audio::AudioMixer::GetOrCreate("Music"), audio::AudioMixer::GetOrCreate("Music"));
}

// Gives each test a fresh engine on the null backend with one source on one object. Audio is
// installed before the source is created, and teardown unloads the scene while the engine still
// exists, then clears the process-wide audio state. The fixture never deletes go or src; they must
// not be used once the scene is unloaded.
struct SourceTest : ::testing::Test {
  void SetUp() override {
    testsupport::ResetProcessState();
    engine = std::make_unique<eng::Engine>();
    audio::InstallNullAudio(*engine);
    go = eng::GameObject::Create("Speaker");
    src = go->AddComponent<audio::AudioSource>();
  }
  void TearDown() override {
    engine->UnloadEverything();
    engine.reset();
    audio::ResetState();
  }
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* go = nullptr;
  audio::AudioSource* src = nullptr;
};

TEST_F(SourceTest, PlaysForTheClipsLengthUnlessLooping) {
  src->clip = audio::BuiltinClip("Beep");
  float len = src->clip->length();
  ASSERT_GT(len, 0.1f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  engine->RunSeconds(len * 0.5);
  EXPECT_TRUE(src->isPlaying());
  // Half a length plus a whole one makes 1.5 lengths, past the end of a clip that does not loop.
  engine->RunSeconds(len);
  EXPECT_FALSE(src->isPlaying());
  src->loop = true;
  src->Play();
  engine->RunSeconds(len * 3.5);
  EXPECT_TRUE(src->isPlaying());
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  // A paused source keeps its position, so half a second later the time must be unchanged.
  float t = src->time();
  engine->RunSeconds(0.5);
  EXPECT_FLOAT_EQ(src->time(), t);
  src->UnPause();
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  go->SetActive(false);
  EXPECT_TRUE(audio::ActiveSources().empty());
  // Two Play calls give two entries. Neither the loop's repeats nor UnPause adds one, and the
  // history outlives both Stop and deactivation.
  EXPECT_EQ(src->playHistory(), (std::vector<std::string>{"Beep", "Beep"}));
  EXPECT_EQ(audio::PlayedClips(), (std::vector<std::string>{"Beep", "Beep"}));
}

TEST_F(SourceTest, GainCombinesVolumeGroupAndListener) {
  auto mixer = audio::AudioMixer::GetOrCreate("SFX");
  auto group = mixer->AddGroup("Sound", "Sound");
  src->outputAudioMixerGroup = group;
  // Volume is clamped to 0..1 when it is set, so 1.7 reads back as 1 and -1 as 0.
  src->setVolume(1.7f);
  EXPECT_FLOAT_EQ(src->volume(), 1.f);
  src->setVolume(-1);
  EXPECT_FLOAT_EQ(src->volume(), 0.f);
  src->setVolume(0.5f);
  mixer->SetFloat("Sound", -6.0206f);
  // The gains multiply: 0.5 for the source times 0.5 for the group is 0.25, and a listener at 0.5
  // halves that to 0.125.
  EXPECT_NEAR(src->effectiveGain(), 0.25f, 1e-4f);
  audio::AudioListener::setVolume(0.5f);
  EXPECT_NEAR(src->effectiveGain(), 0.125f, 1e-4f);
  src->mute = true;
  EXPECT_EQ(src->effectiveGain(), 0.f);
  // The listener's volume is static and outlives this source, so it is put back to full.
  audio::AudioListener::setVolume(1);
}

TEST_F(SourceTest, ListenerPauseFreezesPlayback) {
  src->clip = audio::BuiltinClip("Success");
  src->Play();
  audio::AudioListener::setPause(true);
  // The clip is shorter than five seconds, as the second run shows, so it would have ended here
  // had the pause not held it.
  engine->RunSeconds(5);
  EXPECT_TRUE(src->isPlaying());
  audio::AudioListener::setPause(false);
  engine->RunSeconds(5);
  EXPECT_FALSE(src->isPlaying());
}

TEST(Clips, SynthesizedClipsExistAndWavRoundTrips) {
  for (const auto& name : audio::BuiltinClipNames()) {
    auto c = audio::BuiltinClip(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GT(c->length(), 0.01f) << name;
    auto back = audio::AudioClip::FromWavBytes(name, c->ToWavBytes());
    ASSERT_NE(back, nullptr);
    // Samples are compared for exact equality: writing and reading back may not rescale or round
    // them.
    EXPECT_EQ(back->samples(), c->samples());
    EXPECT_EQ(back->frequency(), c->frequency());
  }
  EXPECT_EQ(audio::BuiltinClip("NoSuchClip"), nullptr);
  // The engine hum loops without a jump at the seam.
  auto hum = audio::BuiltinClip("EngineHum");
  // When the clip loops, the last sample is followed by the first; 2500 is under 8% of the 16-bit
  // peak of 32767.
  EXPECT_LT(std::abs(int(hum->samples().front()) - int(hum->samples().back())), 2500);
}

TEST(Clips, BadWavBytesAreRefused) {
  auto good = audio::BuiltinClip("Click")->ToWavBytes();
  // The cuts follow the usual PCM layout: 12 bytes of RIFF header, then a 24-byte format chunk, so
  // 36 bytes end just before the data chunk.
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
  };
  auto floatFormat = good;
  // Byte 20 is the low byte of the format tag, which is 1 for PCM.
  floatFormat[20] = 3;  // IEEE float
  cases.push_back({"float samples", floatFormat});
  auto huge = good;
  // The data size is little-endian at bytes 40 to 43, so setting the low three claims at least
  // 16,777,215 bytes.
  huge[40] = huge[41] = huge[42] = 0xff;  // data chunk claims more than there is
  for (auto& [name, bytes] : cases) {
    std::string err;
    // A refusal has two parts, a null clip and a message in err.
    EXPECT_EQ(audio::AudioClip::FromWavBytes("x", bytes, &err), nullptr) << name;
    EXPECT_FALSE(err.empty()) << name;
  }
  auto clipped = audio::AudioClip::FromWavBytes("x", huge);
  ASSERT_NE(clipped, nullptr);  // reads what is there
  EXPECT_EQ(clipped->samples().size(), audio::BuiltinClip("Click")->samples().size());
}

}  // namespace

namespace {

// The SDL2_mixer backend on SDL's dummy driver: the same state as the null one.
TEST(MixerBackend, RealBackendKeepsTheSameState) {
  // SDL reads this variable when audio is initialised, so it must be set before InstallSdlAudio.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio::ResetState();
  auto engine = std::make_unique<eng::Engine>();
  audio::AudioSystem* sys = audio::InstallSdlAudio(*engine);
  if (!sys->realBackend()) GTEST_SKIP() << "no SDL audio driver";
  auto* go = eng::GameObject::Create("Speaker");
  auto* a = go->AddComponent<audio::AudioSource>();
  auto* b = go->AddComponent<audio::AudioSource>();
  a->clip = audio::BuiltinClip("EngineHum");
  a->loop = true;
  a->Play();
  b->clip = audio::BuiltinClip("Click");
  b->Play();
  // The one-shot plays beside the source's own clip and is tracked in oneShots() until it ends.
  b->PlayOneShot(audio::BuiltinClip("Beep"));
  engine->RunFrames(3);
  // A channel of 0 or more means the mixer is playing the source; a negative one means it has none
  // yet.
  EXPECT_GE(a->channel, 0);
  EXPECT_TRUE(a->isPlaying());
  engine->RunSeconds(1.0);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->oneShots().empty());
  a->Pause();
  engine->RunFrames(2);
  a->UnPause();
  // The source is still looping when its object is destroyed, so leaving the active list has to
  // come from the destruction, not from the clip ending.
  eng::Destroy(go);
  engine->RunFrames(2);
  EXPECT_TRUE(audio::ActiveSources().empty());
  engine->UnloadEverything();
  engine.reset();
  audio::ResetState();
  unsetenv("SDL_AUDIODRIVER");
}

// The app in the background: every channel is held, sources stand still,
// and what starts meanwhile waits too; a source paused on its own stays
// paused when the app comes back.
TEST(MixerBackend, AppPauseHoldsTheMixerUntilTheAppComesBack) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::ResetProcessState();
  auto engine = std::make_unique<eng::Engine>();
  audio::AudioSystem* sys = audio::InstallSdlAudio(*engine);
  if (!sys->realBackend()) {
    unsetenv("SDL_AUDIODRIVER");
    GTEST_SKIP() << "no SDL audio driver";
  }
  auto* go = eng::GameObject::Create("Speaker");
  auto* music = go->AddComponent<audio::AudioSource>();
  music->clip = audio::BuiltinClip("EngineHum");
  music->loop = true;
  music->Play();
  auto* own = go->AddComponent<audio::AudioSource>();
  own->clip = audio::BuiltinClip("EngineHum");
  own->loop = true;
  own->Play();
  engine->RunFrames(3);
  ASSERT_GE(music->channel, 0);
  ASSERT_GE(own->channel, 0);
  // Paused by itself before the app goes away, so that the return can tell the two kinds of pause
  // apart.
  own->Pause();
  engine->RunFrames(2);

  eng::Application::SetPaused(true);
  engine->RunFrames(2);
  // Read after two frames in the background, once the pause has taken hold; later checks compare
  // with this position.
  const float at = music->time();
  EXPECT_EQ(Mix_Paused(music->channel), 1);
  music->PlayOneShot(audio::BuiltinClip("Click"));
  engine->RunSeconds(1.0);
  EXPECT_FLOAT_EQ(music->time(), at) << "stands still while the app is away";
  // A second is enough for this clip to finish when nothing holds it, as the test above shows, so
  // its presence here means it has not advanced.
  ASSERT_EQ(music->oneShots().size(), 1u);
  ASSERT_GE(music->oneShots()[0].channel, 0);
  EXPECT_EQ(Mix_Paused(music->oneShots()[0].channel), 1) << "started while away: held too";

  eng::Application::SetPaused(false);
  engine->RunFrames(2);
  EXPECT_EQ(Mix_Paused(music->channel), 0);
  EXPECT_GT(music->time(), at);
  EXPECT_EQ(Mix_Paused(own->channel), 1) << "paused on its own before";
  EXPECT_TRUE(own->isPaused());
  engine->UnloadEverything();
  engine.reset();
  audio::ResetState();
  unsetenv("SDL_AUDIODRIVER");
}

// Generated clips (the synthesized music) are made only where they are
// heard, off the main thread; until then they play silently for their length.
TEST(MixerBackend, GeneratedClipsAreMadeOnlyWhereSoundIsHeard) {
  // Shared between the test and the maker, which may run on another thread; hence the atomics and
  // the shared ownership.
  struct Made {
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
  };
  auto made = std::make_shared<Made>();
  const auto mainThread = std::this_thread::get_id();
  auto maker = [made, mainThread](const std::atomic<bool>&) {
    ++made->calls;
    if (std::this_thread::get_id() == mainThread) made->onMainThread = true;
    return std::vector<int16_t>(1000, 1200);  // shorter than announced: padded with silence
  };
  audio::ResetState();
  {
    auto engine = std::make_unique<eng::Engine>();
    audio::InstallNullAudio(*engine);
    auto clip = audio::AudioClip::Generated("Tune", 22050, 1, 22050, maker);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);
    auto* src = eng::GameObject::Create("Speaker")->AddComponent<audio::AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->Play();
    engine->RunSeconds(2.5);
    EXPECT_TRUE(src->isPlaying());
    // 2.5 seconds over a one-second loop leaves 0.5.
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);  // looped over its announced length
    EXPECT_FALSE(clip->ready());
    EXPECT_TRUE(clip->samples().empty());
    engine->UnloadEverything();
  }
  EXPECT_EQ(made->calls, 0) << "nothing heard, nothing made";

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto engine = std::make_unique<eng::Engine>();
  audio::AudioSystem* sys = audio::InstallSdlAudio(*engine);
  if (!sys->realBackend()) {
    unsetenv("SDL_AUDIODRIVER");
    GTEST_SKIP() << "no SDL audio driver";
  }
  auto clip = audio::AudioClip::Generated("Tune", 22050, 1, 22050, maker);
  auto* src = eng::GameObject::Create("Speaker")->AddComponent<audio::AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->Play();
  // The samples are made in real time on another thread while Step advances simulated time, so
  // each turn sleeps a millisecond. The limit of 5000 turns makes a clip that never arrives fail
  // instead of hanging.
  for (int i = 0; i < 5000 && src->channel < 0; ++i) {
    engine->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(src->channel, 0) << "heard once its samples arrived";
  EXPECT_TRUE(clip->ready());
  EXPECT_EQ(clip->samples().size(), 22050u);
  // The maker returns 1000 samples of the announced 22050: index 999 is its last, and index 1000
  // is the first of the padding.
  EXPECT_EQ(clip->samples()[999], 1200);
  EXPECT_EQ(clip->samples()[1000], 0);
  EXPECT_EQ(made->calls, 1);
  EXPECT_FALSE(made->onMainThread);
  engine->UnloadEverything();
  engine.reset();
  audio::ResetState();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

namespace {

TEST(Clips, LoadFileReadsWavAndRefusesWhatItCannotDecode) {
  std::string dir = ::testing::TempDir();
  auto bytes = audio::BuiltinClip("Beep")->ToWavBytes();
  std::string wav = dir + "parkade_beep.wav";
  FILE* f = std::fopen(wav.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes the buffered bytes; LoadFile could otherwise find a short file.
  std::fclose(f);
  auto clip = audio::AudioClip::LoadFile(wav);
  ASSERT_NE(clip, nullptr);
  // The clip is named after the file, without directory or extension.
  EXPECT_EQ(clip->name(), "parkade_beep");
  EXPECT_EQ(clip->samples(), audio::BuiltinClip("Beep")->samples());
  EXPECT_EQ(audio::AudioClip::LoadFile(dir + "missing.wav"), nullptr);
  EXPECT_EQ(audio::AudioClip::LoadFile(dir + "music.ogg"), nullptr);  // no device open here
  std::remove(wav.c_str());
}

}  // namespace
