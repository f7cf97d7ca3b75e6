// The program-wide sound player and its resource template.
#include "controls/SoundsManager.h"

#include "controls/SoundBank.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_search.h"
#include "shared/GameKeys.h"

// Keeps one sound player reachable through instance_, which Instance() fills from a scene or the
// template and Awake() claims for the first live player. Menu and level changes go through
// PlayRandom() to the looping music source, while clicks and nitro go through PlaySound() to the
// effect source. Both paths do nothing while their source is missing. Init() applies the stored
// volumes before starting menu music.
SoundsManager* SoundsManager::Instance() {
  if (SoundsManager* m = instance_.get(); m && !m->destroyPending()) return m;
  if (SoundsManager* m = eng::FindInScenes<SoundsManager>()) {
    instance_.reset(m);
    return m;
  }
  RegisterTemplate();
  eng::GameObject* go = eng::Instantiate("SoundsManager");
  if (!go) return nullptr;
  SoundsManager* m = go->GetComponent<SoundsManager>();
  instance_.reset(m);
  return m;
}

// Prepare() runs on every call, even when the template is already registered and the rest is
// skipped.
void SoundsManager::RegisterTemplate() {
  controls::SoundBank::Prepare();
  if (eng::Resources::Has("SoundsManager")) return;
  eng::Resources::Register("SoundsManager", [](eng::GameObject* root) {
    auto* m = root->AddComponent<SoundsManager>();
    eng::GameObject* music = eng::GameObject::Create("Music", root);
    auto* ms = music->AddComponent<audio::AudioSource>();
    ms->loop = true;
    eng::GameObject* sounds = eng::GameObject::Create("Sounds", root);
    auto* ss = sounds->AddComponent<audio::AudioSource>();
    ss->loop = false;
    // Separate sources let music and effects each keep their own clip, loop flag and volume.
    m->SourceAudio_music.reset(ms);
    m->SourceAudio_sounds.reset(ss);
    m->ButtonClip = controls::SoundBank::ButtonClick();
    m->NITRO = controls::SoundBank::Nitro();
    m->MainMenuBGs = controls::SoundBank::MenuTracks();
    m->InGameBGs = controls::SoundBank::LevelTracks();
  });
}

std::shared_ptr<audio::AudioMixer> SoundsManager::SoundMixer() {
  auto m = audio::AudioMixer::GetOrCreate("SFX");
  // The mixer is shared by name, so the group is added only when an earlier call has not done so.
  if (!m->FindGroup("Sound")) m->AddGroup("Sound", "Sound");
  return m;
}

std::shared_ptr<audio::AudioMixer> SoundsManager::MusicMixer() {
  auto m = audio::AudioMixer::GetOrCreate("Music");
  if (!m->FindGroup("Music")) m->AddGroup("Music", "Music");
  return m;
}

void SoundsManager::Awake() {
  // One player for the whole run: a second one brought by a scene steps aside.
  if (SoundsManager* known = instance_.get(); known && known != this && !known->destroyPending()) {
    eng::Destroy(gameObject());
    return;
  }
  // Reached also when the known player is awaiting destruction, so its successor takes over.
  instance_.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void SoundsManager::OnDestroy() {
  // A duplicate discarded by Awake() is not the known instance, so its destruction must leave the
  // surviving player's reference alone.
  if (instance_.get() == this) instance_.reset();
}

void SoundsManager::Init() {
  SoundsVolume(game::GameKeys::SoundsVolume());
  MusicVolume(game::GameKeys::MusicVolume());
  PlayRandom(MainMenuBGs);
}

void SoundsManager::ToGamePlay() { PlayRandom(InGameBGs); }

void SoundsManager::ToMainMenu() { PlayRandom(MainMenuBGs); }

void SoundsManager::PlayRandom(const std::vector<Clip>& list) {
  if (list.empty() || !SourceAudio_music) return;
  // The empty check above keeps the upper bound from becoming -1; two tunes give the bounds 0 and
  // 1.
  int i = game::GameKeys::RandomRange(0, int(list.size()) - 1);
  SourceAudio_music->clip = list[size_t(i)];
  SourceAudio_music->Play();
}

// Effects share one clip slot, so a new sound replaces the previous one.
void SoundsManager::PlaySound(const Clip& clip) {
  if (!SourceAudio_sounds) return;
  SourceAudio_sounds->clip = clip;
  SourceAudio_sounds->Play();
}

void SoundsManager::PlayButtonSound() { PlaySound(ButtonClip); }

void SoundsManager::PlayNitroSound() { PlaySound(NITRO); }

void SoundsManager::StopNitroSound() {
  // After a button click has replaced the nitro clip, the comparison fails and the click plays on.
  if (SourceAudio_sounds && NITRO && SourceAudio_sounds->clip == NITRO) SourceAudio_sounds->Stop();
}

void SoundsManager::SoundsVolume(float vol) {
  // Without a source the level is dropped, not remembered for later.
  if (SourceAudio_sounds) SourceAudio_sounds->setVolume(audio::AudioMixer::DecibelsToGain(vol));
}

void SoundsManager::MusicVolume(float vol) {
  if (SourceAudio_music) SourceAudio_music->setVolume(audio::AudioMixer::DecibelsToGain(vol));
}
