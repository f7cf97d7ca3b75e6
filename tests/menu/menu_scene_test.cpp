// The real "MainMenu" scene, headless, operated by pressing its buttons by
// object path as a player would.
#include "app/menu_scene.h"
#include "app/options.h"
#include "app/startup_scenes.h"
#include "controls/Controls.h"
#include "mediation/AdLoadWarning.h"
#include "menu/StorageNotice.h"
#include "menu_fixture.h"
#include "tests/support/prefs_hold.h"
#include "platform/ui/screen.h"
#include "shared/GameKeys.h"

using game::GameKeys;
namespace paths = app::menu_paths;

namespace {

// Runs the registered menu scene without a window and checks it through object paths, stored keys
// and the menu's singletons. A test writes the stored values it needs, calls Open, then presses
// buttons one after another, and a later press usually relies on the panel an earlier one left
// showing. Press steps a frame, so the result can be checked straight after it. Timed effects such
// as the delayed level load or a fading notice need further frames from the engine.
class MenuSceneTest : public MenuTest {
 protected:
  void Open() {
    app::RegisterMenuScene(4);
    // Puts a scene with a single object at index 5, so that starting a level ends in something
    // small that the tests can recognise by its name.
    eng::SceneManager::Register(5, "Day", [](eng::Scene&) { eng::GameObject::Create("LevelRoot"); });
    eng::SceneManager::LoadScene(4);
    engine->Step();
    engine->Step();
    // A fatal check inside a helper returns only from the helper, so after a failure here the
    // calling test still goes on.
    ASSERT_EQ(ActiveScene(), "MainMenu");
  }
  // Returns what the scripted press reported, taken before the frame is stepped. False means the
  // press was refused, which the locked level card relies on.
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press(path);
    engine->Step();
    return ok;
  }
  // A missing object counts as not shown, and so does one under an inactive parent. A mistyped
  // path therefore satisfies EXPECT_FALSE(Shown(...)), so pair such a check with a positive one on
  // the same path where possible.
  bool Shown(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  MainMenuHandler* H() { return MainMenuHandler::Instance(); }
};

TEST_F(MenuSceneTest, BrowseBuySelectAndStartALevelThroughTheButtons) {
  GameKeys::SetCurrency(850);
  // The stored number is the highest open level index: with 2, cards 0 to 2 are open and card 3 is
  // locked.
  GameKeys::SetUnlockedLevels(2);
  // The card for level 1 is later expected to show this record as two filled stars out of three
  // and "21.5 s", from the first and second fields.
  eng::PlayerPrefs::SetString("BestResult1", "2;21.5;1");
  Open();
  const auto& cars = PlayerCars::Instance()->cars;
  // Stops the test before cars[1] and cars.back() are read from a list that is too short.
  ASSERT_GE(cars.size(), 6u);
  EXPECT_EQ(eng::GameObject::Find("MenuCanvas/TopBar/CoinsLabel")->GetComponent<ui::Text>()->text, "850");
  EXPECT_TRUE(Shown(paths::kSelect));
  EXPECT_FALSE(Shown(paths::kBuy));
  // The garage plays menu music on the program-wide player.
  ASSERT_NE(SoundsManager::Instance(), nullptr);
  EXPECT_TRUE(SoundsManager::Instance()->SourceAudio_music->isPlaying());

  // The second vehicle costs more than nothing but less than 850.
  ASSERT_TRUE(Press(paths::kNextCar));
  EXPECT_EQ(H()->carIndex, 1);
  // The spec panels are named after the vehicle's entry, and browsing must show the new one and
  // hide the old.
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel/SpecPanels/Spec_" + cars[1].entry.name));
  EXPECT_FALSE(Shown("MenuCanvas/GaragePanel/SpecPanels/Spec_" + cars[0].entry.name));
  ASSERT_TRUE(Shown(paths::kBuy));
  ASSERT_TRUE(Press(paths::kBuy));
  EXPECT_EQ(GameKeys::Currency(), 850 - cars[1].price);
  // Ownership is stored under the entry name with "(Clone)" appended, so the key has to match to
  // the letter. The default of 0 makes an unbought vehicle read as not owned.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(cars[1].entry.name + "(Clone)Owned", 0), 1);
  ASSERT_TRUE(Press(paths::kSelect));
  // Buying and selecting are separate steps: the stored choice is checked only after the second
  // button.
  EXPECT_EQ(GameKeys::SelectedPlayerCarIndex(), 1);
  EXPECT_EQ(eng::GameObject::Find(std::string(paths::kSelect) + "/Text")->GetComponent<ui::Text>()->text, "SELECTED");

  // Browsing left from the first vehicle shows the last one, with its price.
  ASSERT_TRUE(Press(paths::kPrevCar));
  ASSERT_TRUE(Press(paths::kPrevCar));
  EXPECT_EQ(H()->carIndex, int(cars.size()) - 1);
  EXPECT_TRUE(Shown(paths::kBuy));
  EXPECT_EQ(eng::GameObject::Find(std::string(paths::kBuy) + "/Text")->GetComponent<ui::Text>()->text,
            "BUY FOR\n" + std::to_string(cars.back().price));

  // Play -> mode -> track -> level 3; a locked card cannot be pressed.
  ASSERT_TRUE(Press(paths::kPlay));
  ASSERT_TRUE(Press(paths::kTruckMode));
  EXPECT_EQ(GameKeys::SelectedModeIndex(), 1);
  ASSERT_TRUE(Press(paths::kHarbourTrack));
  EXPECT_EQ(GameKeys::SelectedTrackIndex(), 1);
  EXPECT_TRUE(Shown("MenuCanvas/LevelSelectPanel"));
  // Checks both sides of the border: card 3 has its lock showing while card 2, the last open one,
  // does not.
  EXPECT_TRUE(Shown(paths::LevelButton(3) + "/Lock"));
  EXPECT_FALSE(Shown(paths::LevelButton(2) + "/Lock"));
  // Cards show the best result of the levels that have one.
  auto best = [](int level) {
    return eng::GameObject::Find(paths::LevelButton(level) + "/Best")->GetComponent<ui::Text>()->text;
  };
  EXPECT_EQ(best(1), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86  21.5 s");
  // A level without a stored result keeps an empty label rather than showing zero stars.
  EXPECT_EQ(best(0), "");
  // The refused press must leave the panel as it was, since the next line presses card 2 on it.
  EXPECT_FALSE(Press(paths::LevelButton(3)));
  ASSERT_TRUE(Press(paths::LevelButton(2)));
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 2);
  EXPECT_TRUE(Shown("MenuCanvas/LoadingScreen"));
  // The load is delayed on purpose. After 5 seconds the menu must still be active, and after 5.2
  // more, about 10.2 in total, the level must be. A delay outside that span fails one of the two
  // checks.
  engine->RunSeconds(5);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  engine->RunSeconds(5.2);
  EXPECT_EQ(ActiveScene(), "Day");
  EXPECT_EQ(GameKeys::SelectedPlayerCarIndex(), 1) << "the truck on display was not bought";
  EXPECT_NE(SoundsManager::Instance(), nullptr) << "the sound player survives the load";
}

TEST_F(MenuSceneTest, SettingsPanelPresetGraphicsAndControls) {
  Open();
  ASSERT_TRUE(Press(paths::kSettings));
  EXPECT_TRUE(Shown("MenuCanvas/SettingsPanel"));
  EXPECT_FALSE(Shown("MenuCanvas/GaragePanel"));
  // These component pointers are fetched once and used to the end of the test, which works because
  // the scene is not loaded again.
  auto* toggle = eng::GameObject::Find(paths::kRecommended)->GetComponent<ui::Toggle>();
  auto* sound = eng::GameObject::Find(paths::kSoundSlider)->GetComponent<ui::Slider>();
  auto* music = eng::GameObject::Find(paths::kMusicSlider)->GetComponent<ui::Slider>();
  EXPECT_TRUE(toggle->isOn()) << "a fresh install has the preset on";

  // The test steps no frame of its own here, so the toggle, the stored volume and the mixer must
  // have followed by the time SetValue returns.
  ASSERT_TRUE(eng::ScriptedInput::SetValue(paths::kMusicSlider, -25));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FLOAT_EQ(GameKeys::MusicVolume(), -25);
  // Starts at a value that is not expected anywhere below. If GetFloat wrote nothing, the first
  // check would see 0 instead of -25 and the later one -25 instead of -16.
  float db = 0;
  SoundsManager::MusicMixer()->GetFloat("Music", db);
  EXPECT_FLOAT_EQ(db, -25);

  // Turning the preset back on overrides the slider moved above: music goes from -25 to -10, sound
  // to -16, and the tilt sensitivity to 1.
  ASSERT_TRUE(Press(paths::kRecommended));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FLOAT_EQ(sound->value(), -16);
  EXPECT_FLOAT_EQ(music->value(), -10);
  SoundsManager::SoundMixer()->GetFloat("Sound", db);
  EXPECT_FLOAT_EQ(db, -16);
  EXPECT_EQ(GameKeys::RecomendedTiltSenstivity(), 1);

  // Applying a quality level swaps the settings panel for the loading overlay at once, and swaps
  // them back within 1.05 seconds.
  ASSERT_TRUE(Press(paths::kGraphicsLow));
  EXPECT_EQ(eng::Application::qualityLevel(), 0);
  EXPECT_TRUE(Shown("MenuCanvas/LoadingOverlay"));
  EXPECT_FALSE(Shown("MenuCanvas/SettingsPanel"));
  engine->RunSeconds(1.05);
  EXPECT_FALSE(Shown("MenuCanvas/LoadingOverlay"));
  EXPECT_TRUE(Shown("MenuCanvas/SettingsPanel"));
  // The button of the level in use is framed.
  auto marked = [](const char* path) {
    // Reads the image's enabled flag, because Shown looks only at whether objects are active.
    return eng::GameObject::Find(std::string(path) + "/Selected")->GetComponent<ui::Image>()->enabled();
  };
  EXPECT_TRUE(marked(paths::kGraphicsLow));
  EXPECT_FALSE(marked(paths::kGraphicsMedium));
  EXPECT_FALSE(marked(paths::kGraphicsHigh));

  ASSERT_TRUE(Press(paths::kControlsTilt));
  // The stored index and the controller type have to agree: 3 goes with Gyro here, and 2 with
  // TouchScreen in the next test.
  EXPECT_EQ(GameKeys::SelectedControlIndex(), 3);
  EXPECT_EQ(GameKeys::SelectedControlIndexOnce(), 0) << "the main menu's chooser is not the one-time one";
  EXPECT_EQ(car::Settings::mobileController(), car::MobileController::Gyro);
  EXPECT_TRUE(eng::GameObject::Find(std::string(paths::kControlsTilt) + "/Selected")->GetComponent<ui::Image>()->enabled());

  ASSERT_TRUE(Press(paths::kSettingsClose));
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
}

TEST_F(MenuSceneTest, ExitDialogAndCalledByNext) {
  // Both keys are written before Open because the menu takes them up as it starts: the flag opens
  // it on the level select, the index sets the control scheme.
  GameKeys::SetCalledByNext(1);
  GameKeys::SetSelectedControlIndex(2);
  Open();
  EXPECT_EQ(car::Settings::mobileController(), car::MobileController::TouchScreen) << "the stored scheme drives";
  EXPECT_TRUE(Shown("MenuCanvas/LevelSelectPanel"));
  // The flag works once. The menu clears it on use, so the next visit starts in the garage.
  EXPECT_EQ(GameKeys::CalledByNext(), 0);
  ASSERT_TRUE(Press(paths::kLevelsBack));
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));

  ASSERT_TRUE(Press(paths::kExit));
  EXPECT_TRUE(Shown("MenuCanvas/ExitPanel"));
  // Opening the exit dialog asks the ad layer for its exit interstitial.
  EXPECT_EQ(AdLoadWarning::Instance().LoadType, AdType::EXIT);
  ASSERT_TRUE(Press(paths::kExitNo));
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
  EXPECT_FALSE(eng::Application::quitRequested());
  // The back key: closes an open panel, else asks to quit, and answers "No" in the dialog.
  auto back = [&] {
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::Escape, true);
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 2, eng::Key::Escape, false);
    engine->RunFrames(3);
  };
  ASSERT_TRUE(Press(paths::kSettings));
  back();
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
  back();
  EXPECT_TRUE(Shown("MenuCanvas/ExitPanel"));
  back();
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
  // The dialog has been left twice without a yes by now, once by its button and once by the back
  // key, so no quit may be pending.
  EXPECT_FALSE(eng::Application::quitRequested());

  ASSERT_TRUE(Press(paths::kExit));
  ASSERT_TRUE(Press(paths::kExitYes));
  EXPECT_TRUE(eng::Application::quitRequested());
  // Only the presence of the four names is checked, not their order or how often they were logged.
  auto names = analytics::EventLog::Names("firebase");
  for (const char* e : {"level_started_BackBtn_LevelSelection", "level_started_OnExit_MainMenu",
                        "level_started_OnExit_No", "level_started_OnExit_Yes"})
    EXPECT_NE(std::find(names.begin(), names.end(), e), names.end()) << e;
}

TEST_F(MenuSceneTest, AutopilotPicksTheHighestOpenLevelAndStartsIt) {
  app::Options o;
  o.autoplay = true;
  // The options are program-wide and must be set before the menu opens. No button is pressed by
  // the test after this.
  app::SetCurrent(o);
  GameKeys::SetUnlockedLevels(6);
  Open();
  // The rewards on offer first (here the timed gift), then the level.
  engine->RunUntil([this] { return ActiveScene() == "Day"; }, 60 * 40);
  // Puts the defaults back so that autoplay does not carry over into the next test in the same
  // process. The wait above can also end at its limit, so the scene check that follows decides
  // whether the level was reached.
  app::SetCurrent(app::Options{});
  EXPECT_EQ(ActiveScene(), "Day");
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 6);
  // The test gives out no coins itself, so the balance shows that a reward was collected on the
  // way.
  EXPECT_GE(GameKeys::Currency(), 20) << "the gift was taken";
}

// The garage's buttons stay whole on screen and clear of each other at the
// window shapes the game meets: the 16:9 layout, a wide phone, a near-square
// window. On landscape screens they also leave the bottom centre to the
// menu's 320 x 50 dp banner, and so does the settings card.
TEST_F(MenuSceneTest, GarageButtonsStayOnScreenAndApartAtEveryWindowShape) {
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {900, 1000}, {1024, 768}};
  // Restores the window size from a destructor, so it also happens when a fatal check returns from
  // the middle of the loop.
  struct Restore {
    ~Restore() { ui::Screen::SetSize(1280, 720); }
  } restore;
  for (const Size& sz : sizes) {
    // The size is set before the scene is opened, and the menu is opened afresh for each shape, so
    // that its layout starts from that size.
    ui::Screen::SetSize(sz.w, sz.h);
    Open();
    engine->Step();
    std::vector<std::pair<std::string, media::Rect>> rects;
    for (const char* root : {"MenuCanvas/TopBar", "MenuCanvas/GaragePanel"})
      for (ui::Button* b : eng::GameObject::Find(root)->GetComponentsInChildren<ui::Button>())
        rects.emplace_back(b->gameObject()->name(), b->GetComponent<ui::RectTransform>()->screenRect());
    // Without a lower bound, an empty list would let the loops below pass without checking
    // anything.
    ASSERT_GE(rects.size(), 9u);
    const std::string at = std::to_string(sz.w) + "x" + std::to_string(sz.h) + ": ";
    // Compares the shape with 16:9 in whole numbers. 1280x720 gives 11520 on both sides and
    // counts, while 1024x768 gives 9216 against 12288 and skips the banner checks.
    if (sz.w * 9 >= sz.h * 16) {
      // Takes the short side as 360 dp. At 2340x1080 one dp is 3 pixels, so the banner is 960 x
      // 150 and starts at x = (2340 - 960) / 2 = 690.
      float dp = float(std::min(sz.w, sz.h)) / 360.f;
      media::Rect banner{(float(sz.w) - 320 * dp) / 2, 0, 320 * dp, 50 * dp};
      for (auto& [name, r] : rects)
        EXPECT_TRUE(r.x + r.width <= banner.x || r.x >= banner.x + banner.width || r.y >= banner.height)
            << at << name << " lies under the banner";
      ASSERT_TRUE(Press(paths::kSettings));
      media::Rect card = eng::GameObject::Find(paths::kSettingsCard)->GetComponent<ui::RectTransform>()->screenRect();
      // Screen rectangles measure y from the bottom edge, so the card clears the banner when its
      // lower edge is at or above the banner's height.
      EXPECT_GE(card.y, banner.height) << at << "the settings card reaches under the banner";
      ASSERT_TRUE(Press(paths::kSettingsClose));
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      const media::Rect& r = rects[i].second;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(sz.w) && r.y + r.height <= float(sz.h))
          << at << rects[i].first << " is cut off";
      // Starting at i + 1 compares each pair once and never a button with itself.
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const media::Rect& o = rects[j].second;
        // The buy and select buttons share their place; only one shows.
        if ((rects[i].first == "BuyButton" && rects[j].first == "SelectButton") ||
            (rects[i].first == "SelectButton" && rects[j].first == "BuyButton"))
          continue;
        // Two rectangles are apart if one ends before the other begins on either axis. Edges that
        // merely touch count as apart.
        bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
        EXPECT_TRUE(apart) << at << rects[i].first << " overlaps " << rects[j].first;
      }
    }
  }
}

TEST_F(MenuSceneTest, BuyingWithTooFewCoinsSaysWhyAndTakesNothing) {
  GameKeys::SetCurrency(150);
  Open();
  const auto& cars = PlayerCars::Instance()->cars;
  ASSERT_TRUE(Press(paths::kNextCar));
  // Guards the setup: if the second vehicle cost 150 or less, the purchase would go through and
  // the checks below would mean nothing.
  ASSERT_GT(cars[1].price, 150);
  const std::string notice = "MenuCanvas/GaragePanel/Notice";
  EXPECT_FALSE(Shown(notice));
  ASSERT_TRUE(Press(paths::kBuy));
  EXPECT_EQ(GameKeys::Currency(), 150);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(cars[1].entry.name + "(Clone)Owned", 0), 0);
  ASSERT_TRUE(Shown(notice));
  // The notice names the shortfall, not the price. For a price of 400 and 150 coins it would read
  // "You need 250 more".
  EXPECT_EQ(eng::GameObject::Find(notice + "/Text")->GetComponent<ui::Text>()->text,
            "NOT ENOUGH COINS\nYou need " + std::to_string(cars[1].price - 150) + " more");
  // The notice must go away by itself within three seconds, without another press.
  engine->RunSeconds(3);
  EXPECT_FALSE(Shown(notice));
  // With the coins the same button buys, without a word.
  GameKeys::SetCurrency(cars[1].price);
  // The balance equals the price exactly, so this also checks that a purchase is allowed to leave
  // zero.
  ASSERT_TRUE(Press(paths::kBuy));
  EXPECT_EQ(GameKeys::Currency(), 0);
  EXPECT_FALSE(Shown(notice));
  EXPECT_TRUE(Shown(paths::kSelect));
}

// The privacy overlay covers the whole menu: its buttons click like the
// others, and the back key steps out of it before it does anything else.
TEST_F(MenuSceneTest, PrivacyOverlayClicksAndTheBackKeyStepsOutOfIt) {
  Open();
  const std::string root = std::string("MenuCanvas/") + app::startup_paths::kPrivacyRoot;
  auto* sounds = SoundsManager::Instance()->SourceAudio_sounds.get();
  // Reports whether the button sound has been started since the last call, then stops the source
  // and empties its clip. Without that reset one click would still be seen by the next check.
  auto clicked = [&] {
    bool was = sounds->clip == SoundsManager::Instance()->ButtonClip && sounds->isPlaying();
    sounds->Stop();
    sounds->clip = {};
    return was;
  };
  auto back = [&] {
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::Escape, true);
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 2, eng::Key::Escape, false);
    engine->RunFrames(3);
  };
  // Called for its side effect: it discards whatever the source was left with while the menu
  // opened.
  clicked();
  ASSERT_TRUE(Press("MenuCanvas/TopBar/PrivacyButton"));
  EXPECT_TRUE(clicked());
  // Gives the overlay time to come up before its panels are checked.
  engine->RunSeconds(0.5);
  ASSERT_TRUE(Shown(root + "/PrivacyPanel"));
  ASSERT_TRUE(Press(std::string("MenuCanvas/") + app::startup_paths::kOpenWithdraw));
  EXPECT_TRUE(clicked());
  ASSERT_TRUE(Shown(root + "/WithdrawPanel"));
  // Each back press must go up one level: from the withdraw panel to the privacy panel, then out
  // of the overlay, and only the third opens the exit dialog.
  back();
  EXPECT_TRUE(Shown(root + "/PrivacyPanel"));
  EXPECT_FALSE(Shown(root + "/WithdrawPanel"));
  back();
  EXPECT_FALSE(Shown(root));
  EXPECT_FALSE(Shown("MenuCanvas/ExitPanel"));
  EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
  back();
  EXPECT_TRUE(Shown("MenuCanvas/ExitPanel")) << "with the overlay gone the back key asks to quit again";
}

// While progress cannot be written the menu says so under its top bar, and
// the strip goes once it is written.
TEST_F(MenuSceneTest, StorageNoticeShowsWhileProgressIsNotSaved) {
  Open();
  const std::string strip = "MenuCanvas/StorageNotice";
  EXPECT_FALSE(Shown(strip));
  {
    testsupport::PrefsWriteHold hold;
    // If the hold did not take, the write below could succeed and the strip would rightly stay
    // away, so the test stops here.
    ASSERT_TRUE(hold.held());
    GameKeys::SetCurrency(77);  // cannot be written while the file is held
    // The strip does not have to appear on the very next frame, so both its coming and its going
    // are given 40 frames.
    engine->RunFrames(40);
    ASSERT_TRUE(Shown(strip));
    EXPECT_EQ(eng::GameObject::Find(strip)->GetComponentInChildren<ui::Text>()->text, StorageNotice::kPendingText);
  }
  // The hold ended with the block above, so this save can reach the file and leave nothing
  // pending.
  eng::PlayerPrefs::Save();
  engine->RunFrames(40);
  EXPECT_FALSE(Shown(strip));

  // Shown, it stays on screen and clear of every button, landscape or portrait.
  struct Restore {
    // The destructor runs on an early return too, so a failed portrait pass does not leave later
    // tests with a tall screen.
    ~Restore() { ui::Screen::SetSize(1280, 720); }
  } restore;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    const std::string at = std::to_string(w) + "x" + std::to_string(h) + ": ";
    ui::Screen::SetSize(w, h);
    testsupport::PrefsWriteHold hold;
    // The menu is reopened for each size while the file is already held, so a layout made for the
    // other size is not measured.
    Open();
    // The amount depends on the width, 1358 in the first pass and 798 in the second, so each pass
    // has a changed value waiting to be written.
    GameKeys::SetCurrency(78 + w);
    engine->RunFrames(40);
    ASSERT_TRUE(Shown(strip)) << at;
    media::Rect n = eng::GameObject::Find(strip)->GetComponent<ui::RectTransform>()->screenRect();
    EXPECT_TRUE(n.x >= 0 && n.y >= 0 && n.x + n.width <= float(w) && n.y + n.height <= float(h)) << at << "cut off";
    for (const char* root : {"MenuCanvas/TopBar", "MenuCanvas/GaragePanel"})
      for (ui::Button* b : eng::GameObject::Find(root)->GetComponentsInChildren<ui::Button>()) {
        media::Rect o = b->GetComponent<ui::RectTransform>()->screenRect();
        // The same test as for the buttons: a gap, or touching edges, on either axis is enough.
        bool apart = n.x + n.width <= o.x || o.x + o.width <= n.x || n.y + n.height <= o.y || o.y + o.height <= n.y;
        EXPECT_TRUE(apart) << at << "the notice covers " << b->gameObject()->name();
      }
    // Must come before the save. With the file still held the value would remain unwritten and
    // carry over into the next pass.
    hold.Release();
    eng::PlayerPrefs::Save();
  }
}

}  // namespace
