// The settings screen: sound and music sliders, the steering-sensitivity
// slider, the recommended-preset toggle and the three graphics buttons.
// Values live in the stored keys and are reread when the screen is created.
#pragma once
#include "platform/engine/component.h"
#include "platform/ui/selectable.h"

class Settings : public eng::Component {
 public:
  bool IsMainMenu = false;
  eng::Ref<ui::Slider> SoundsSlider;
  eng::Ref<ui::Slider> MusicSlider;
  eng::Ref<ui::Slider> SteerSenstivitySlider;  // optional
  eng::Ref<ui::Toggle> SteerSenstivityToggle;
  bool Recomended = false;  // kept for the scene

  // Quality levels of the three graphics buttons.
  static constexpr int kLowQuality = 0;
  static constexpr int kMediumQuality = 2;
  static constexpr int kHighQuality = 5;

  void OnSoundValueChange(ui::Slider& slider);
  void OnMusicValueChange(ui::Slider& slider);
  void OnSteerSenstivtyValueChange(ui::Slider& slider);
  void RecomendedSenstivty(ui::Toggle& tgl);
  void GraphicsLow();
  void GraphicsMedium();
  void GraphicsHigh();
  void DisableLoading();

  void Awake() override;

 private:
  void SwitchPresetOff();
  void SetGraphics(int level);
  bool applyingPreset_ = false;
};
