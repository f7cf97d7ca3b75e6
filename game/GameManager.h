// The controller of a running level: its five screens, the start, pause,
// resume and end events, the frozen game time and the calls into the ad
// layer and analytics at each of those moments.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/canvas.h"

// How the running level ended.
enum class LevelResult { None, Won, Lost };

class GameManager : public eng::Component {
 public:
  // Panels that every panel switch hides.
  std::vector<eng::Ref<eng::GameObject>> Menus;
  eng::Ref<eng::GameObject> MissionPanel, FailPanel, PausePanel, SuccessPanel, GamePlayPanel;
  // On-screen driving controls; only their enabled state is changed here.
  eng::Ref<ui::Canvas> ControllerCanvas, BikeControllerCanvas;
  // True from StartGame on; the countdown runs only while it is set.
  static inline bool isGameStart = false;
  bool Over = false;
  std::shared_ptr<audio::AudioMixerGroup> AudioMixerGroup;
  std::vector<eng::Ref<audio::AudioSource>> allAudioSources;

  static GameManager* Instance();

  void EnableMenu(eng::GameObject* ToActive);
  void AudioSetting();
  void DisableControls();
  void enableControls();

  void StartGame();
  void Success();
  void Fail();
  void Pause();
  void Resume();
  void MainMenu();
  void Restart();
  void Next();

  // How the level ended; None while it runs.
  LevelResult result() const { return result_; }

  // Game time at which the player started driving (for the session report).
  double startedAt() const { return startedAt_; }

  // Back: the briefing and the end screens lead to the main menu, driving
  // pauses, the pause panel resumes. True: the level takes every press.
  bool OnBackKey();

  void Awake() override;
  void Start() override;
  // The app left the foreground while the player drives: the level pauses as
  // with the pause button, but asks the ad layer for nothing (an ad must not
  // come up because the window lost its focus). Coming back leaves the pause
  // panel up: resuming is the player's choice. The briefing, the end
  // screens and a paused level stay as they are.
  void OnApplicationPause(bool paused) override;
  // Keeps a finished level frozen while its success or fail panel is up:
  // whatever else thaws game time meanwhile (a house ad closing over the
  // end screen sets it to 1) does not run the level's clock again.
  void LateUpdate() override;

 private:
  void ReportRun(const char* result);
  // The pause's own steps: frozen time, the pause panel, no driving controls.
  void PauseLevel();
  static inline eng::Ref<GameManager> instance_;
  bool levelStarted_ = false;
  bool leaving_ = false;  // MainMenu, Restart or Next asked for another scene
  LevelResult result_ = LevelResult::None;
  double startedAt_ = 0;
};
