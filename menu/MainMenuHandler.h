// The main menu: the garage (one showcase vehicle at a time with its price or
// select button), the coin balance, level, mode and track choices, the menu
// panels, the loading screen with the delayed load of the level scene, the
// volume sliders on their mixers, and the exit, rate and more-apps buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

class MainMenuHandler : public eng::Component {
 public:
  eng::Ref<eng::GameObject> carSpawnLocation;
  std::vector<eng::Ref<eng::GameObject>> createdCars;
  eng::Ref<eng::GameObject> currentCar;
  int carIndex = 0;
  std::vector<eng::Ref<eng::GameObject>> Menus;
  eng::Ref<eng::GameObject> loadingScreen;
  eng::Ref<eng::GameObject> loadingScreen1;
  eng::Ref<ui::Text> currency;              // optional
  eng::Ref<eng::GameObject> buyCarButton;   // optional; its label is the Text in it
  eng::Ref<eng::GameObject> selectCarButton;  // optional
  std::shared_ptr<audio::AudioMixer> soundAudioMixer;  // exposes "Sound"
  std::shared_ptr<audio::AudioMixer> musicAudioMixer;  // exposes "Music"

  // Game time between asking for a level and loading the level scene.
  static constexpr float kLevelLoadDelay = 10.f;
  static constexpr const char* kLevelScene = "Day";

  static MainMenuHandler* Instance();

  // Garage.
  void PositiveCarIndex();
  void NegativeCarIndex();
  void BuyCar();
  void SelectCar();
  // Choices.
  void SelectLevel(int LevelIndex);
  void SelectMode(int _modeIndex);
  void SelectTrack(int TrackIndex);
  // Navigation.
  void EnableMenu(eng::GameObject* activeMenu);
  void delaytime();
  void SelectAndGO();
  void PlayBtn();
  void BackBtn();
  // Exit and links.
  void extadd();
  void QuitNo();
  void QuitYes();
  void rateuss();
  void moreapps();
  // Audio.
  void OnSoundValueChange(float volume);
  void OnMusicValueChange(float volume);
  void ButtonClip();
  void ButtonClip(const std::shared_ptr<audio::AudioClip>& clip);

  // Whether the vehicle on display is owned (its ownership key reads 1).
  bool CurrentCarOwned() const;
  // True once SelectAndGO has started the delayed load.
  bool levelLoadPending() const { return loadPending_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshShowcase();
  eng::Routine LoadLevelAfterDelay();
  bool loadPending_ = false;
  static inline eng::Ref<MainMenuHandler> instance_;
};
