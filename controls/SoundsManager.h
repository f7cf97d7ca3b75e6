// The program-wide sound player: one music source and one effect source, the
// button click, the nitro sound and the menu and level music lists. Created
// once (from the "SoundsManager" resource template when no scene brings one)
// and kept across scene loads.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"

class SoundsManager : public eng::Component {
 public:
  using Clip = std::shared_ptr<audio::AudioClip>;

  eng::Ref<audio::AudioSource> SourceAudio_music;
  eng::Ref<audio::AudioSource> SourceAudio_sounds;
  Clip ButtonClip;
  Clip NITRO;
  std::vector<Clip> InGameBGs;
  std::vector<Clip> MainMenuBGs;

  // The instance already known; else one in the scene; else a fresh one from
  // the resource template.
  static SoundsManager* Instance();
  // Registers the "SoundsManager" template (sources and the synthesized
  // clips) when the resources do not have it yet.
  static void RegisterTemplate();
  // The shared mixers the game routes scene sounds through: "SFX" with the
  // exposed "Sound" volume and "Music" with the exposed "Music" volume.
  static std::shared_ptr<audio::AudioMixer> SoundMixer();
  static std::shared_ptr<audio::AudioMixer> MusicMixer();

  void Init();
  void ToGamePlay();
  void ToMainMenu();
  void PlaySound(const Clip& clip);
  void PlayButtonSound();
  void PlayNitroSound();
  void StopNitroSound();
  // The stored levels are attenuations in decibels; the sources get the
  // matching linear gain (0 dB is full volume, -80 dB silence).
  void SoundsVolume(float vol);
  void MusicVolume(float vol);

  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayRandom(const std::vector<Clip>& list);
  static inline eng::Ref<SoundsManager> instance_;
};
