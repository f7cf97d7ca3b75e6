// Settings screen behaviour: restoring the stored values, the recommended
// preset, the sliders and the graphics buttons with their loading overlay.
#include "controls/Settings.h"

#include "controls/MenuPanels.h"
#include "controls/SoundsManager.h"
#include "platform/engine/application.h"
#include "platform/engine/gameobject.h"
#include "shared/GameKeys.h"

using game::GameKeys;

void Settings::Awake() {
  // Restoring the screen must not count as the player moving a slider, which
  // would switch the preset off on every visit.
  if (SoundsSlider) SoundsSlider->SetValueWithoutNotify(GameKeys::SoundsVolume());
  if (MusicSlider) MusicSlider->SetValueWithoutNotify(GameKeys::MusicVolume());
  if (SteerSenstivitySlider) SteerSenstivitySlider->SetValueWithoutNotify(GameKeys::SteerSenstivity());
  if (SteerSenstivityToggle) SteerSenstivityToggle->SetIsOnWithoutNotify(GameKeys::RecomendedTiltSenstivity() == 1);
}

void Settings::SwitchPresetOff() {
  if (applyingPreset_) return;
  if (SteerSenstivityToggle) SteerSenstivityToggle->SetIsOnWithoutNotify(false);
  GameKeys::SetRecomendedTiltSenstivity(0);
}

void Settings::RecomendedSenstivty(ui::Toggle& tgl) {
  if (!tgl.isOn()) {
    GameKeys::SetRecomendedTiltSenstivity(0);
    return;
  }
  GameKeys::SetRecomendedTiltSenstivity(1);
  GameKeys::SetSteerSenstivity(GameKeys::kSteerSenstivityDefault);
  GameKeys::SetMusicVolume(GameKeys::kRecommendedMusicVolume);
  GameKeys::SetSoundsVolume(GameKeys::kRecommendedSoundsVolume);
  // The sliders move to the preset and tell their listeners (the sound
  // player and the menu's mixers), without that counting as leaving it.
  applyingPreset_ = true;
  if (SteerSenstivitySlider) SteerSenstivitySlider->setValue(GameKeys::kSteerSenstivityDefault);
  if (SoundsSlider) SoundsSlider->setValue(GameKeys::SoundsVolume());
  if (MusicSlider) MusicSlider->setValue(GameKeys::MusicVolume());
  applyingPreset_ = false;
  if (!tgl.isOn()) tgl.SetIsOnWithoutNotify(true);
}

void Settings::OnSoundValueChange(ui::Slider& slider) {
  SwitchPresetOff();
  if (SoundsManager* sm = SoundsManager::Instance()) sm->SoundsVolume(slider.value());
  GameKeys::SetSoundsVolume(slider.value());
}

void Settings::OnMusicValueChange(ui::Slider& slider) {
  SwitchPresetOff();
  if (SoundsManager* sm = SoundsManager::Instance()) sm->MusicVolume(slider.value());
  GameKeys::SetMusicVolume(slider.value());
}

void Settings::OnSteerSenstivtyValueChange(ui::Slider& slider) {
  SwitchPresetOff();
  if (SteerSenstivitySlider && SteerSenstivitySlider.get() != &slider)
    SteerSenstivitySlider->SetValueWithoutNotify(slider.value());
  GameKeys::SetSteerSenstivity(slider.value());
}

void Settings::SetGraphics(int level) {
  eng::Application::setQualityLevel(level);
  if (!IsMainMenu) return;
  MenuPanels& menu = MenuPanels::Current();
  if (!menu.ShowOverlay()) return;
  // The overlay hides this screen, and delayed calls of hidden objects wait
  // until they are shown again; the menu keeps the one-second call on an
  // object that stays active.
  eng::Ref<Settings> self(this);
  menu.After("DisableLoading", 1.0f, [self] {
    if (self) self->DisableLoading();
  });
}

void Settings::GraphicsLow() { SetGraphics(kLowQuality); }
void Settings::GraphicsMedium() { SetGraphics(kMediumQuality); }
void Settings::GraphicsHigh() { SetGraphics(kHighQuality); }

void Settings::DisableLoading() {
  if (eng::Transform* parent = transform()->parent()) MenuPanels::Current().Open(parent->gameObject());
}
