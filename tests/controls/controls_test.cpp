// Control-scheme chooser, settings screen and the program-wide sound player.
#include "../menu/menu_fixture.h"
#include "controls/Controls.h"
#include "controls/Settings.h"
#include "menu/SettingsPanel.h"
#include "shared/GameKeys.h"

using game::GameKeys;

namespace {

// Builds the control chooser, the settings screen or the sound player in a menu scene, works them
// as a player would, and reads the result back from the stored keys, the car package's settings
// and the widgets. The stored keys are the shared state: tests write them before loading when a
// screen has to pick them up. The Load helpers must run first, since they fill the pointers the
// tests use, and engine steps let scene loads and object removal take effect.
class ControlsTest : public MenuTest {
 protected:
  Controls* chooser = nullptr;
  ui::Image* hl[3] = {};
  // A chooser in its own scene (rebuilt on every load of index 4).
  void LoadChooser(bool mainMenu) {
    LoadMenu([this, mainMenu] {
      eng::GameObject* go = eng::GameObject::Create("Chooser");
      chooser = go->AddComponent<Controls>();
      chooser->IsMainMenu = mainMenu;
      for (int i = 0; i < 3; ++i) {
        hl[i] = eng::GameObject::Create("HL" + std::to_string(i), go)->AddComponent<ui::Image>();
        // Only the third highlight starts lit, so a check for scheme 1 or 2 passes only if the
        // chooser moved it.
        hl[i]->setEnabled(i == 2);
      }
      chooser->WheelSelect.reset(hl[0]);
      chooser->ArrowsSelect.reset(hl[1]);
      chooser->TiltSelect.reset(hl[2]);
    });
  }
  // Scheme numbers start at 1 and the highlights at 0: scheme 3 must light hl[2] and leave the
  // other two dark.
  void ExpectScheme(int index, car::MobileController mc) {
    EXPECT_EQ(GameKeys::SelectedControlIndex(), index);
    EXPECT_EQ(car::Settings::mobileController(), mc);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hl[i]->enabled(), i == index - 1) << "highlight " << i;
  }
};

TEST_F(ControlsTest, FirstStartIsTheSteeringWheel) {
  // Starts from a different controller, so the wheel can only come from the chooser applying its
  // default.
  car::Settings::setMobileController(car::MobileController::TouchScreen);
  LoadChooser(false);
  ExpectScheme(1, car::MobileController::SteeringWheel);
}

TEST_F(ControlsTest, SchemesMapToThePackageSettingAndOthersChangeNothing) {
  LoadChooser(true);
  struct Case {
    int index;
    car::MobileController mc;
  } cases[] = {{2, car::MobileController::TouchScreen}, {3, car::MobileController::Gyro},
               {1, car::MobileController::SteeringWheel}};
  // The order 2, 3, 1 makes each pick a change, as a first start is already on scheme 1.
  for (auto& c : cases) {
    chooser->SelectControls(c.index);
    ExpectScheme(c.index, c.mc);
  }
  // Scheme 3 is not the default, so a bad index that fell back to scheme 1 would show.
  chooser->SelectControls(3);
  for (int bad : {0, 4, -1}) {
    chooser->SelectControls(bad);
    ExpectScheme(3, car::MobileController::Gyro);
  }
  // Picks made with IsMainMenu set leave this key at 0; the in-level tests below see it become 1.
  EXPECT_EQ(GameKeys::SelectedControlIndexOnce(), 0);
}

TEST_F(ControlsTest, InLevelChooserIsOfferedUntilASchemeIsPickedInALevel) {
  LoadChooser(false);
  // The Ref turns false once its object is destroyed, so it can be tested after the step where a
  // raw pointer could not.
  eng::Ref<eng::GameObject> first(chooser->gameObject());
  engine->Step();
  EXPECT_TRUE(first) << "offered while no scheme was picked in a level";
  chooser->SelectControls(3);
  EXPECT_EQ(GameKeys::SelectedControlIndex(), 3);
  EXPECT_EQ(GameKeys::SelectedControlIndexOnce(), 1);

  eng::SceneManager::LoadScene(4);
  engine->Step();
  engine->Step();
  // The search covers inactive objects too, so the chooser must be gone and not just hidden.
  EXPECT_EQ(eng::GameObject::FindIncludingInactive("Chooser"), nullptr);
  EXPECT_EQ(car::Settings::mobileController(), car::MobileController::Gyro) << "the stored scheme still applies";

  // The main menu's chooser stays.
  LoadChooser(true);
  // The in-level pick is still stored here, so it is IsMainMenu alone that keeps this chooser
  // alive.
  engine->Step();
  EXPECT_NE(eng::GameObject::Find("Chooser"), nullptr);
}

TEST_F(ControlsTest, BuiltInLevelChooserClosesOnPick) {
  Controls* c = nullptr;
  LoadMenu([&] {
    eng::GameObject* canvas = eng::GameObject::Create("LevelCanvas");
    canvas->AddComponent<ui::Canvas>();
    c = menu::BuildControlsChooser(canvas, false);
  });
  ASSERT_TRUE(eng::ScriptedInput::Press("LevelCanvas/ControlsChooser/Arrows"));
  // The pick switches the object off without destroying it, so c can still be read.
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_EQ(GameKeys::SelectedControlIndex(), 2);
  EXPECT_EQ(GameKeys::SelectedControlIndexOnce(), 1);
}

// Places the settings screen in the garage's third panel and finds its widgets by path, so a
// renamed widget or a changed hierarchy breaks the lookups in Load.
class SettingsTest : public MenuTest {
 protected:
  Settings* s = nullptr;
  ui::Slider *sound = nullptr, *music = nullptr, *steer = nullptr;
  ui::Toggle* tgl = nullptr;
  Garage g;
  void Load(bool withSteer = true) {
    LoadMenu([this, withSteer] {
      g = BuildGarage();
      eng::GameObject* panel = g.panels[2];
      s = menu::BuildSettingsScreen(panel, true, g.handler);
      std::string card = "Canvas/Panel2/SettingsScreen/Card/";
      auto find = [&](const char* n) { return eng::GameObject::FindIncludingInactive(card + n); };
      sound = find("SoundSlider")->GetComponent<ui::Slider>();
      music = find("MusicSlider")->GetComponent<ui::Slider>();
      steer = find("SteerSlider")->GetComponent<ui::Slider>();
      tgl = find("RecommendedToggle")->GetComponent<ui::Toggle>();
      // The slider stays in the scene and steer still points to it; only the screen loses its
      // reference.
      if (!withSteer) s->SteerSenstivitySlider.reset();
    });
    g.handler->EnableMenu(g.panels[2]);
  }
};

TEST_F(SettingsTest, ScreenRestoresStoredValuesWithoutLeavingThePreset) {
  // None of these equals the preset's -16, -10 and 1.0, so a screen that applied the preset on
  // opening would be caught. The toggle check covers the reverse: filling in the sliders must not
  // count as the player moving them.
  GameKeys::SetSoundsVolume(-7);
  GameKeys::SetMusicVolume(-21);
  GameKeys::SetSteerSenstivity(1.5f);
  Load();
  EXPECT_FLOAT_EQ(sound->value(), -7);
  EXPECT_FLOAT_EQ(music->value(), -21);
  EXPECT_FLOAT_EQ(steer->value(), 1.5f);
  EXPECT_TRUE(tgl->isOn());
  EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 1);
}

TEST_F(SettingsTest, MovingAnySliderLeavesThePresetAndThePresetRestoresItsValues) {
  Load();
  struct Case {
    ui::Slider* slider;
    float value;
  } cases[] = {{sound, -30}, {music, -3}, {steer, 0.4f}};
  for (auto& c : cases) {
    // The previous round switched the preset off, so it has to be on again before the next slider
    // can be seen to clear it.
    tgl->setIsOn(true);
    ASSERT_EQ(GameKeys::RecomendedTiltSenstivity(), 1);
    c.slider->setValue(c.value);
    EXPECT_FALSE(tgl->isOn());
    EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 0);
  }
  // Switching the preset on in the later rounds put sound and music back to its values, so both
  // are moved again. Steering still holds 0.4 from the last round.
  sound->setValue(-30);
  music->setValue(-3);
  EXPECT_FLOAT_EQ(GameKeys::SoundsVolume(), -30);
  EXPECT_FLOAT_EQ(GameKeys::MusicVolume(), -3);
  EXPECT_FLOAT_EQ(GameKeys::SteerSenstivity(), 0.4f);

  // The preset moves all three sliders, and a moved slider normally clears the preset, so the
  // toggle must still be on after its own changes.
  tgl->setIsOn(true);
  EXPECT_TRUE(tgl->isOn());
  EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 1);
  EXPECT_FLOAT_EQ(GameKeys::SoundsVolume(), -16);
  EXPECT_FLOAT_EQ(GameKeys::MusicVolume(), -10);
  EXPECT_FLOAT_EQ(GameKeys::SteerSenstivity(), 1.0f);
  EXPECT_FLOAT_EQ(sound->value(), -16);
  EXPECT_FLOAT_EQ(music->value(), -10);
  EXPECT_FLOAT_EQ(steer->value(), 1.0f);
  // The sound player follows at the matching gain; the menu's mixers get the attenuation.
  SoundsManager* sm = SoundsManager::Instance();
  // The sources take a linear gain and the mixer takes decibels, so the same -16 is converted here
  // and compared as it is below.
  EXPECT_NEAR(sm->SourceAudio_sounds->volume(), audio::AudioMixer::DecibelsToGain(-16), 1e-5);
  EXPECT_NEAR(sm->SourceAudio_music->volume(), audio::AudioMixer::DecibelsToGain(-10), 1e-5);
  float db = 0;
  SoundsManager::SoundMixer()->GetFloat("Sound", db);
  EXPECT_FLOAT_EQ(db, -16);

  tgl->setIsOn(false);
  EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 0);
  EXPECT_FLOAT_EQ(GameKeys::SoundsVolume(), -16) << "switching off keeps the values";
}

TEST_F(SettingsTest, PresetWithoutASteeringSliderStillStoresTheSensitivity) {
  GameKeys::SetSteerSenstivity(1.7f);
  Load(false);
  float before = steer->value();
  // Off and then on makes the second call a real change, which has to bring the stored 1.7 to 1.0.
  tgl->setIsOn(false);
  tgl->setIsOn(true);
  EXPECT_FLOAT_EQ(GameKeys::SteerSenstivity(), 1.0f);
  EXPECT_FLOAT_EQ(steer->value(), before) << "a slider the screen does not know is left alone";
}

TEST_F(SettingsTest, GraphicsButtonsSetTheQualityAndShowTheOverlayForOneSecond) {
  Load();
  struct Case {
    std::function<void(Settings*)> press;
    int level;
  } cases[] = {{[](Settings* x) { x->GraphicsLow(); }, 0},
               {[](Settings* x) { x->GraphicsMedium(); }, 2},
               {[](Settings* x) { x->GraphicsHigh(); }, 5}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Level 3 belongs to none of the buttons, so each press has to change it.
    eng::Application::setQualityLevel(3);
    c.press(s);
    EXPECT_EQ(eng::Application::qualityLevel(), c.level);
    EXPECT_TRUE(g.overlay->activeSelf());
    EXPECT_FALSE(g.panels[2]->activeSelf());
    // The two waits enclose the one-second mark: still shown at 0.9 s, gone by 1.05 s.
    engine->RunSeconds(0.9);
    EXPECT_TRUE(g.overlay->activeSelf());
    engine->RunSeconds(0.15);
    EXPECT_FALSE(g.overlay->activeSelf());
    EXPECT_TRUE(g.panels[2]->activeSelf()) << "back to the panel holding the settings";
  }
  // Outside the main menu only the quality changes.
  s->IsMainMenu = false;
  // The last round left level 5, so reading 0 proves this press took effect.
  s->GraphicsLow();
  EXPECT_EQ(eng::Application::qualityLevel(), 0);
  EXPECT_FALSE(g.overlay->activeSelf());
}

class SoundsTest : public MenuTest {};

TEST_F(SoundsTest, OnePlayerFromTheTemplateSurvivesLoadsAndPlaysMusicLists) {
  LoadMenu([] {});
  SoundsManager* sm = SoundsManager::Instance();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->name(), "SoundsManager(Clone)");
  EXPECT_GE(sm->MainMenuBGs.size(), 2u);
  EXPECT_GE(sm->InGameBGs.size(), 2u);
  // Init reads the stored volume, so the key is set first.
  GameKeys::SetMusicVolume(-20);
  sm->Init();
  EXPECT_TRUE(sm->SourceAudio_music->isPlaying());
  // Any clip from the menu list will do, so the check is for membership and not for a certain
  // track.
  EXPECT_NE(std::find(sm->MainMenuBGs.begin(), sm->MainMenuBGs.end(), sm->SourceAudio_music->clip),
            sm->MainMenuBGs.end());
  EXPECT_NEAR(sm->SourceAudio_music->volume(), audio::AudioMixer::DecibelsToGain(-20), 1e-5);
  EXPECT_FLOAT_EQ(sm->SourceAudio_sounds->volume(), 1.f) << "0 dB is full volume";
  engine->Step();
  // Tells whether the player outlived the scene load before sm is used again.
  eng::Ref<SoundsManager> ref(sm);
  eng::SceneManager::LoadScene(5);
  engine->Step();
  EXPECT_EQ(ActiveScene(), "Day");
  ASSERT_TRUE(ref);
  EXPECT_EQ(SoundsManager::Instance(), sm);
  sm->ToGamePlay();
  EXPECT_NE(std::find(sm->InGameBGs.begin(), sm->InGameBGs.end(), sm->SourceAudio_music->clip), sm->InGameBGs.end());

  // A second player brought by a scene steps aside.
  eng::Ref<eng::GameObject> extra(eng::Instantiate("SoundsManager"));
  // The extra player is gone after one step, and Instance must still name the first.
  engine->Step();
  EXPECT_FALSE(extra);
  EXPECT_EQ(SoundsManager::Instance(), sm);
}

TEST_F(SoundsTest, StoppingNitroLeavesAButtonClickPlaying) {
  LoadMenu([] {});
  SoundsManager* sm = SoundsManager::Instance();
  sm->PlayNitroSound();
  EXPECT_EQ(sm->SourceAudio_sounds->clip, sm->NITRO);
  sm->PlayButtonSound();  // takes over the effect source
  // Both sounds share one source, so stopping nitro may only silence it while the nitro clip is
  // the one loaded. Here the button clip has replaced it and plays on; in the second round nitro
  // is still loaded and stops.
  sm->StopNitroSound();
  EXPECT_TRUE(sm->SourceAudio_sounds->isPlaying());
  EXPECT_EQ(sm->SourceAudio_sounds->clip, sm->ButtonClip);
  sm->PlayNitroSound();
  sm->StopNitroSound();
  EXPECT_FALSE(sm->SourceAudio_sounds->isPlaying());
  EXPECT_FALSE(sm->SourceAudio_music->isPlaying()) << "effects never touch the music";
}

}  // namespace
