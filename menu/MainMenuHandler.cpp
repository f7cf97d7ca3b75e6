// Main menu and garage behaviour.
#include "menu/MainMenuHandler.h"

#include "adsdk/AGameUtils.h"
#include "controls/SoundsManager.h"
#include "menu/PlayerCars.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_search.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"
#include "shared/AdCalls.h"
#include "shared/CustomAnalytics.h"
#include "shared/GameKeys.h"

using game::GameKeys;

namespace {
constexpr int kExitAdType = 2;  // AdType EXIT
}  // namespace

MainMenuHandler* MainMenuHandler::Instance() { return eng::KeepOrFind(instance_); }

// Time scale and listener state are global, so the menu sets them itself instead of inheriting
// what the previous scene left.
void MainMenuHandler::Awake() {
  instance_.reset(this);
  eng::Time::setTimeScale(1.f);
  audio::AudioListener::setVolume(1.f);
  audio::AudioListener::setPause(false);
  eng::Time::setTargetFrameRate(60);

  carIndex = GameKeys::SelectedPlayerCarIndex();
  createdCars.clear();
  for (auto& car : PlayerCars::Instance()->cars) {
    // One entry is added per vehicle, even when the copy is null, so createdCars keeps the same
    // indices as the cars list.
    eng::GameObject* copy = eng::Instantiate(car.playerCarShowcase);
    if (copy) copy->SetActive(false);
    createdCars.emplace_back(copy);
  }
  // Needs the copies above: RefreshShowcase returns early when carIndex has no entry in
  // createdCars.
  RefreshShowcase();

  if (GameKeys::CalledByNext() == 1) {
    // The request is good for one visit only, so it is cleared as soon as it is read; otherwise
    // the panel would open at every return to the menu.
    GameKeys::SetCalledByNext(0);
    if (Menus.size() > 3) EnableMenu(Menus[3].get());
  }
}

// Goes through the slider handlers, which push the stored volumes to the mixers and write the same
// values back.
void MainMenuHandler::Start() {
  OnSoundValueChange(GameKeys::SoundsVolume());
  OnMusicValueChange(GameKeys::MusicVolume());
}

void MainMenuHandler::Update() {
  if (currency) currency->text = std::to_string(GameKeys::Currency());
}

void MainMenuHandler::OnDestroy() {
  // Another handler may have registered itself in its own Awake by now; its reference must survive
  // the end of this one.
  if (instance_.get() == this) instance_.reset();
}

// Brings the buttons, the price caption and the visible copy in line with carIndex. An index
// outside either list leaves everything as it was.
void MainMenuHandler::RefreshShowcase() {
  auto& cars = PlayerCars::Instance()->cars;
  if (cars.empty() || carIndex < 0 || carIndex >= int(cars.size()) || carIndex >= int(createdCars.size())) return;
  Cars& car = cars[size_t(carIndex)];
  // Ownership is stored under the showcase name plus "(Clone)". CurrentCarOwned, BuyCar and
  // SelectCar build the same key, so a change in one place alone would lose track of bought
  // vehicles.
  const std::string copyName = car.playerCarShowcase.name + "(Clone)";
  bool owned = GameKeys::RefreshOwnership(copyName, car.price, car.unlocked);
  ui::Text* label = buyCarButton ? buyCarButton->GetComponentInChildren<ui::Text>(true) : nullptr;
  if (owned) {
    car.unlocked = true;
    if (label) label->text.clear();
    if (buyCarButton) buyCarButton->SetActive(false);
    if (selectCarButton) selectCarButton->SetActive(true);
  } else {
    if (selectCarButton) selectCarButton->SetActive(false);
    if (buyCarButton) buyCarButton->SetActive(true);
    if (label) label->text = "BUY FOR\n" + std::to_string(car.price);
  }
  eng::Vec3 pos{0, 0, 0};
  eng::Quat rot(1, 0, 0, 0);
  if (carSpawnLocation) {
    pos = carSpawnLocation->transform()->position();
    rot = carSpawnLocation->transform()->rotation();
  }
  // Hides and places all copies, then shows one, so stepping through the garage never leaves two
  // vehicles on the same spot.
  for (auto& c : createdCars) {
    if (!c) continue;
    c->SetActive(false);
    c->transform()->setPosition(pos);
    c->transform()->setRotation(rot);
  }
  currentCar = createdCars[size_t(carIndex)];
  if (currentCar) currentCar->SetActive(true);
}

bool MainMenuHandler::CurrentCarOwned() const {
  auto& cars = PlayerCars::Instance()->cars;
  if (carIndex < 0 || carIndex >= int(cars.size())) return false;
  return GameKeys::IsOwned(cars[size_t(carIndex)].playerCarShowcase.name + "(Clone)");
}

void MainMenuHandler::PositiveCarIndex() {
  int n = int(PlayerCars::Instance()->cars.size());
  if (n == 0) return;
  // Wraps at the end: with 5 vehicles, 4 is followed by 0. An index outside the list also restarts
  // at 0.
  carIndex = (carIndex + 1 >= n || carIndex < 0) ? 0 : carIndex + 1;
  RefreshShowcase();
}

void MainMenuHandler::NegativeCarIndex() {
  int n = int(PlayerCars::Instance()->cars.size());
  if (n == 0) return;
  // The mirror case: with 5 vehicles, 0 steps back to 4, and an index outside the list also lands
  // on 4.
  carIndex = (carIndex <= 0 || carIndex >= n) ? n - 1 : carIndex - 1;
  RefreshShowcase();
}

void MainMenuHandler::BuyCar() {
  auto& cars = PlayerCars::Instance()->cars;
  if (carIndex < 0 || carIndex >= int(cars.size())) return;
  // An owned vehicle is never paid for twice (its buy button is hidden, but
  // a second press in the same frame must not take the coins again).
  if (CurrentCarOwned()) return;
  const Cars& car = cars[size_t(carIndex)];
  int balance = GameKeys::Currency();
  // A balance equal to the price is enough: 500 coins for a price of 500 leaves 0.
  if (balance < car.price) return;
  {
    // Payment and ownership belong together, so both are written within one batch, whose scope
    // closes before Save is called.
    eng::PlayerPrefs::Batch batch;
    GameKeys::SetCurrency(balance - car.price);
    GameKeys::SetOwned(car.playerCarShowcase.name + "(Clone)");
  }
  eng::PlayerPrefs::Save();
  RefreshShowcase();
}

void MainMenuHandler::SelectCar() {
  // Only an owned vehicle can be taken into a level; with one on display that
  // is not owned, the earlier choice stands (or the first owned vehicle when
  // that one is not owned either).
  if (CurrentCarOwned()) {
    GameKeys::SetSelectedPlayerCarIndex(carIndex);
    return;
  }
  auto& cars = PlayerCars::Instance()->cars;
  int stored = GameKeys::SelectedPlayerCarIndex();
  // The range test comes first because the stored index may not fit the present list.
  auto owned = [&](int i) {
    return i >= 0 && i < int(cars.size()) && GameKeys::IsOwned(cars[size_t(i)].playerCarShowcase.name + "(Clone)");
  };
  if (owned(stored)) return;
  // Takes the lowest owned index. If no vehicle is owned, the stored choice stays untouched.
  for (int i = 0; i < int(cars.size()); ++i)
    if (owned(i)) {
      GameKeys::SetSelectedPlayerCarIndex(i);
      return;
    }
}

void MainMenuHandler::SelectLevel(int LevelIndex) {
  GameKeys::SetSelectedLevelIndex(LevelIndex);
  CustomAnalytics::logLevelStarted("LevelSelection", std::to_string(GameKeys::SelectedLevelIndex()));
}

void MainMenuHandler::SelectMode(int _modeIndex) { GameKeys::SetSelectedModeIndex(_modeIndex); }

void MainMenuHandler::SelectTrack(int TrackIndex) { GameKeys::SetSelectedTrackIndex(TrackIndex); }

// Works as a toggle: called with a panel that is already active, it closes that panel and opens
// nothing in its place. Otherwise it closes the listed menus and loadingScreen1 before showing the
// new one, so callers need not close the old panel themselves.
void MainMenuHandler::EnableMenu(eng::GameObject* activeMenu) {
  if (!activeMenu) return;
  if (activeMenu->activeSelf()) {
    activeMenu->SetActive(false);
    return;
  }
  for (auto& m : Menus)
    if (m) m->SetActive(false);
  if (loadingScreen1) loadingScreen1->SetActive(false);
  activeMenu->SetActive(true);
}

void MainMenuHandler::delaytime() { EnableMenu(loadingScreen.get()); }

void MainMenuHandler::SelectAndGO() {
  // A second tap while the load is pending would only load the scene twice.
  if (loadPending_) return;
  // Nothing sets this flag back, so one handler starts at most one load.
  loadPending_ = true;
  StartCoroutine(LoadLevelAfterDelay(), "SelectAndGO");
}

eng::Routine MainMenuHandler::LoadLevelAfterDelay() {
  co_await eng::WaitForSeconds(kLevelLoadDelay);
  // Stored after the wait, so the vehicle on display at this moment counts, not the one shown when
  // the load was asked for.
  SelectCar();
  eng::SceneManager::LoadScene(kLevelScene);
}

void MainMenuHandler::PlayBtn() { CustomAnalytics::logLevelStarted("OnPlay", "MainMenu"); }

void MainMenuHandler::BackBtn() { CustomAnalytics::logLevelStarted("BackBtn", "LevelSelection"); }

// Leaves the panels alone: the caller opens the exit question itself, as MenuNavigator does right
// after this call.
void MainMenuHandler::extadd() {
  CustomAnalytics::logLevelStarted("OnExit", "MainMenu");
  adcalls::CallAdWarning(kExitAdType);
}

// Does not close the exit question either; MenuNavigator switches to the garage afterwards.
void MainMenuHandler::QuitNo() {
  CustomAnalytics::logLevelStarted("OnExit", "No");
  adcalls::HideBigBanner();
  adcalls::LoadBannerAd();
}

void MainMenuHandler::QuitYes() {
  CustomAnalytics::logLevelStarted("OnExit", "Yes");
  eng::Application::Quit();
}

void MainMenuHandler::rateuss() {
  CustomAnalytics::logLevelStarted("MainMenu", "RateUS");
  AGameUtils::rateUsLink();
}

void MainMenuHandler::moreapps() {
  CustomAnalytics::logLevelStarted("MainMenu", "More");
  AGameUtils::moreAppsLink();
}

// The volume is stored even without a mixer, so the setting is kept for the next Start.
void MainMenuHandler::OnSoundValueChange(float volume) {
  if (soundAudioMixer) soundAudioMixer->SetFloat("Sound", volume);
  GameKeys::SetSoundsVolume(volume);
}

void MainMenuHandler::OnMusicValueChange(float volume) {
  if (musicAudioMixer) musicAudioMixer->SetFloat("Music", volume);
  GameKeys::SetMusicVolume(volume);
}

void MainMenuHandler::ButtonClip() {
  if (SoundsManager* sm = SoundsManager::Instance()) sm->PlayButtonSound();
}

void MainMenuHandler::ButtonClip(const std::shared_ptr<audio::AudioClip>& clip) {
  if (SoundsManager* sm = SoundsManager::Instance()) sm->PlaySound(clip);
}
