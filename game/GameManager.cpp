// Level flow: briefing -> driving <-> paused -> success or fail.
#include "game/GameManager.h"

#include <string>

#include "game/ObjectivesHandler.h"
#include "platform/engine/back_key.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_search.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "shared/AdCalls.h"
#include "shared/CustomAnalytics.h"
#include "shared/GameKeys.h"

namespace {

constexpr int kAdSelection = 0;
constexpr int kAdGP = 1;

std::string LevelText() { return std::to_string(game::GameKeys::SelectedLevelIndex()); }

void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

GameManager* GameManager::Instance() { return eng::KeepOrFind(instance_); }

void GameManager::Awake() {
  instance_.reset(this);
  eng::BackKey::Register(this, eng::back_layer::kScreen, [this] { return OnBackKey(); });
}

void GameManager::Start() {
  // Level start, once per built level scene: runs after every object of the
  // scene is enabled, so the audio sources of the whole level are found.
  if (levelStarted_) return;
  // Set before the rest because OnBackKey and OnApplicationPause ignore their events until the
  // level has started.
  levelStarted_ = true;
  // The flag is static and outlives the scene, so a restarted level would otherwise begin as if
  // already being driven.
  isGameStart = false;
  Over = false;
  result_ = LevelResult::None;
  EnableMenu(MissionPanel.get());
  AudioSetting();
}

// Success and Fail stop time themselves; this stops it again if something sets it running while an
// end panel is up. leaving_ exempts the way out, where time runs at full speed with that panel
// still showing.
void GameManager::LateUpdate() {
  if (!Over || leaving_ || eng::Time::timeScale() == 0) return;
  const bool endPanel = (SuccessPanel && SuccessPanel->activeSelf()) || (FailPanel && FailPanel->activeSelf());
  if (endPanel) eng::Time::setTimeScale(0);
}

void GameManager::EnableMenu(eng::GameObject* ToActive) {
  // Returning before anything is hidden keeps the current panel on screen when the wanted one is
  // missing.
  if (!ToActive) return;
  for (auto& m : Menus) Show(m.get(), false);
  Show(MissionPanel.get(), false);
  Show(FailPanel.get(), false);
  Show(PausePanel.get(), false);
  Show(SuccessPanel.get(), false);
  // Comes last because the panel may be among those just hidden.
  ToActive->SetActive(true);
}

// Rebuilds the list from the enabled sources of this object's own scene; those of other scenes are
// left alone. A source tagged "MusicMixer" is listed too but keeps its own mixer group.
void GameManager::AudioSetting() {
  allAudioSources.clear();
  eng::Scene* own = gameObject()->scene();
  for (audio::AudioSource* src : audio::ActiveSources()) {
    if (!src || !src->gameObject() || src->gameObject()->scene() != own) continue;
    if (!src->isActiveAndEnabled()) continue;
    allAudioSources.emplace_back(src);
    if (!src->CompareTag("MusicMixer") && AudioMixerGroup) src->outputAudioMixerGroup = AudioMixerGroup;
  }
}

void GameManager::DisableControls() {
  if (ControllerCanvas) ControllerCanvas->setEnabled(false);
  if (BikeControllerCanvas) BikeControllerCanvas->setEnabled(false);
}

void GameManager::enableControls() {
  if (ControllerCanvas) ControllerCanvas->setEnabled(true);
  if (BikeControllerCanvas) BikeControllerCanvas->setEnabled(true);
}

void GameManager::StartGame() {
  isGameStart = true;
  // Game time, which stands still at time scale 0, so pauses do not count towards the run.
  startedAt_ = eng::Time::time();
  EnableMenu(GamePlayPanel.get());
  if (ObjectivesHandler* h = ObjectivesHandler::Instance()) h->InitObjective(game::GameKeys::SelectedLevelIndex());
}

void GameManager::ReportRun(const char* result) {
  // A run that ends before StartGame is reported as 0 seconds long.
  double start = isGameStart ? startedAt_ : eng::Time::time();
  eng::SessionReport::AddLevelRun(game::GameKeys::SelectedLevelIndex(), result, eng::Time::time() - start);
}

void GameManager::Success() {
  // The first result stands: a Fail after a Success, or the same call twice, does nothing, so
  // unlock, report and analytics happen once per level.
  if (Over) return;
  Over = true;
  result_ = LevelResult::Won;
  eng::Time::setTimeScale(0);
  // Must come before the save below so that the unlock is written with it.
  game::GameKeys::ApplyUnlockOnSuccess();
  // A level end is where progress is made: whatever waits to be written
  // (a full disk) is tried now, and the store's log synced soon.
  eng::PlayerPrefs::Save();
  DisableControls();
  EnableMenu(SuccessPanel.get());
  ReportRun("success");
  adcalls::CallAdWarning(kAdGP);
  CustomAnalytics::logLevelCompleted("Success", LevelText());
}

void GameManager::Fail() {
  if (Over) return;
  Over = true;
  result_ = LevelResult::Lost;
  eng::Time::setTimeScale(0);
  eng::PlayerPrefs::Save();
  DisableControls();
  EnableMenu(FailPanel.get());
  ReportRun("fail");
  adcalls::CallAdWarning(kAdGP);
  CustomAnalytics::logLevelFailed("Fail", LevelText());
}

// The part of pausing shared by the button and the app leaving the foreground; the latter makes no
// ad or analytics call.
void GameManager::PauseLevel() {
  eng::Time::setTimeScale(0);
  EnableMenu(PausePanel.get());
  DisableControls();
}

void GameManager::Pause() {
  PauseLevel();
  adcalls::CallAdWarning(kAdSelection);
  CustomAnalytics::logLevelStarted("Pause", LevelText());
}

void GameManager::OnApplicationPause(bool paused) {
  // Only a level being driven is paused: the briefing, a finished level and a scene on its way out
  // are left as they are. Coming back to the foreground does not resume; that takes Resume.
  if (!paused || !isGameStart || Over || leaving_ || !levelStarted_) return;
  if (PausePanel && PausePanel->activeSelf()) return;
  eng::Log::Info("GameManager: the app left the foreground; the level is paused");
  PauseLevel();
}

// Steps back by one state: driving pauses, paused resumes, and the briefing or an end panel leads
// to the main menu. It returns true in every case, even when the key is ignored.
bool GameManager::OnBackKey() {
  if (leaving_ || !levelStarted_) return true;  // the scene is on its way out
  if (Over || !isGameStart) {
    MainMenu();
  } else if (PausePanel && PausePanel->activeSelf()) {
    Resume();
  } else {
    Pause();
  }
  return true;
}

// Reverses PauseLevel: time, panel and controls all have to be restored, as each was changed
// there.
void GameManager::Resume() {
  eng::Time::setTimeScale(1);
  EnableMenu(GamePlayPanel.get());
  enableControls();
  adcalls::HideBigBanner();
  adcalls::RequestSmartBanner();
  CustomAnalytics::logLevelStarted("ResumeBtn", LevelText());
}

void GameManager::MainMenu() {
  leaving_ = true;  // the scene goes at the end of the frame, at full speed
  eng::Time::setTimeScale(1);
  eng::SceneManager::LoadScene("MainMenu");
  adcalls::HideBigBanner();
  CustomAnalytics::logLevelStarted("MainMenuBtn", LevelText());
}

void GameManager::Restart() {
  leaving_ = true;  // the scene goes at the end of the frame, at full speed
  eng::Time::setTimeScale(1);
  eng::SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  adcalls::HideBigBanner();
  CustomAnalytics::logLevelStarted("RestartBtn", LevelText());
}

void GameManager::Next() {
  leaving_ = true;  // the scene goes at the end of the frame, at full speed
  eng::Time::setTimeScale(1);
  // The same scene is loaded again, so the selected level index, which StartGame reads, has to be
  // moved on before the new scene uses it.
  game::GameKeys::AdvanceToNextLevel();
  eng::SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  adcalls::HideBigBanner();
  CustomAnalytics::logLevelStarted("NextBtn", LevelText());
}
