// The garage, panels, delayed level load and the menu's outside calls,
// through a small scene wired like the main menu.
#include "menu/LevelSelectCarousel.h"
#include "menu/PlayerCarsSpecUI.h"
#include "menu_fixture.h"
#include "tests/support/prefs_hold.h"
#include "shared/CustomAnalytics.h"
#include "shared/GameKeys.h"

using game::GameKeys;

namespace {

// Presses the menu handler's buttons in a small scene and reads the result from the saved keys,
// the widgets and the active scene. Start() builds that scene and fills g, so g is usable only
// afterwards, and settings that the handler reads at start, such as the selected car, CalledByNext
// or the volumes, are written before it. Buying, browsing and starting a level all work on the
// vehicle on display, whose ownership is kept in PlayerPrefs under the name of its showcase copy.
class GarageTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The tests rely on these positions: 0 is free, 1 costs 400, 2 is a truck for 900 and 3 has a
    // price but is unlocked, so it must never be charged for.
    menu::VehicleCatalog::Set({Entry("Runabout", 0), Entry("Coupe", 400), Entry("Hauler", 900, false, true),
                               Entry("Gift", 250, true)});
  }
  Garage g;
  void Start() {
    LoadMenu([this] { g = BuildGarage(); });
  }
  bool Owned(const std::string& name) { return eng::PlayerPrefs::GetInt(name + "(Clone)Owned", 0) == 1; }
};

TEST_F(GarageTest, FreeAndUnlockedVehiclesAreOwnedOnFirstShowing) {
  Start();
  EXPECT_TRUE(Owned("Runabout"));
  EXPECT_TRUE(g.select->activeSelf());
  EXPECT_FALSE(g.buy->activeSelf());
  EXPECT_EQ(g.buyLabel->text, "");
  EXPECT_FALSE(Owned("Gift")) << "only when it is shown";
  // Stepping back from 0 gives 3, the last of the four.
  g.handler->NegativeCarIndex();  // wraps to the last one
  EXPECT_EQ(g.handler->carIndex, 3);
  EXPECT_TRUE(Owned("Gift"));
  EXPECT_TRUE(g.select->activeSelf());
  // One showcase copy per vehicle, only the current one shown, at the spawn spot.
  ASSERT_EQ(g.handler->createdCars.size(), 4u);
  // Browsing switches between copies that already exist, so exactly one may be active or two
  // vehicles would stand in the same spot.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.handler->createdCars[size_t(i)]->activeSelf(), i == 3);
  EXPECT_EQ(g.handler->currentCar->name(), "Gift(Clone)");
  EXPECT_EQ(g.handler->currentCar->transform()->position(), eng::Vec3(1, 0, 2));
}

TEST_F(GarageTest, PurchaseIsRefusedBelowThePriceAndTakesExactlyThePrice) {
  Start();
  g.handler->PositiveCarIndex();  // Coupe, 400
  EXPECT_TRUE(g.buy->activeSelf());
  EXPECT_FALSE(g.select->activeSelf());
  EXPECT_EQ(g.buyLabel->text, "BUY FOR\n400");

  // One coin short: the refusal must leave the coins, the ownership key and the buttons as they
  // were.
  GameKeys::SetCurrency(399);
  g.handler->BuyCar();
  EXPECT_EQ(GameKeys::Currency(), 399);
  EXPECT_FALSE(Owned("Coupe"));
  EXPECT_TRUE(g.buy->activeSelf());

  // Exactly the price is enough, so the comparison must accept equality, and the balance ends at
  // 0.
  GameKeys::SetCurrency(400);
  g.handler->BuyCar();
  EXPECT_EQ(GameKeys::Currency(), 0);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Coupe(Clone)Owned", 0), 1);
  EXPECT_TRUE(g.select->activeSelf());
  EXPECT_FALSE(g.buy->activeSelf());
  // The purchase is recorded twice, in the saved key and in the live list, and the two must agree
  // until the next load.
  EXPECT_TRUE(PlayerCars::Instance()->cars[1].unlocked);

  // Pressing buy again on an owned vehicle takes nothing.
  GameKeys::SetCurrency(1000);
  g.handler->BuyCar();
  EXPECT_EQ(GameKeys::Currency(), 1000);

  // The coin label is refreshed by the frame update, not by the purchase itself.
  engine->Step();
  EXPECT_EQ(g.coins->text, "1000");
}

// A purchase saves: coins set while the file was held by another writer are
// written together with the purchase, at once.
TEST_F(GarageTest, PurchaseSavesWhatWaitsToBeWritten) {
  Start();
  g.handler->PositiveCarIndex();  // Coupe, 400
  {
    // While this object lives, writes to the file cannot go through. The block ends before
    // BuyCar(), so the purchase is the first chance to save.
    testsupport::PrefsWriteHold hold;
    ASSERT_TRUE(hold.held());
    GameKeys::SetCurrency(500);
    EXPECT_EQ(eng::PlayerPrefs::StorageState(), eng::PlayerPrefs::Storage::kPending);
  }
  g.handler->BuyCar();
  EXPECT_EQ(eng::PlayerPrefs::StorageState(), eng::PlayerPrefs::Storage::kSaved);
  const std::string file = eng::PlayerPrefs::path();
  // Closing and opening again drops the values in memory, so the 100 left from 500 and the
  // ownership are read back from the file.
  eng::PlayerPrefs::Close();
  eng::PlayerPrefs::Open(file);
  EXPECT_EQ(GameKeys::Currency(), 100);
  EXPECT_TRUE(Owned("Coupe"));
}

TEST_F(GarageTest, BrowsingWrapsBothWaysAndTheSpecPanelsFollow) {
  GameKeys::SetSelectedPlayerCarIndex(0);
  PlayerCarsSpecUI* statsUi = nullptr;
  std::vector<eng::GameObject*> panels;
  LoadMenu([&] {
    g = BuildGarage();
    statsUi = eng::GameObject::Create("StatsPanels")->AddComponent<PlayerCarsSpecUI>();
    for (int i = 0; i < 4; ++i) {
      panels.push_back(eng::GameObject::Create("Stats" + std::to_string(i), statsUi->gameObject()));
      // All panels start hidden, so the one found active after loading was opened by the component
      // itself.
      panels.back()->SetActive(false);
      statsUi->List.emplace_back(panels.back());
    }
  });
  // Gives the index of the single active panel, -1 when none is active and -2 when there are
  // several, so one comparison also proves that the others are closed.
  auto shown = [&] {
    int n = -1;
    for (int i = 0; i < 4; ++i)
      if (panels[size_t(i)]->activeSelf()) n = (n == -1) ? i : -2;
    return n;
  };
  EXPECT_EQ(shown(), 0);
  // From 0, two steps back give 3 and 2; five steps forward then pass the end once, giving 3, 0,
  // 1, 2 and 3.
  const int steps[] = {-1, -1, +1, +1, +1, +1, +1};
  const int want[] = {3, 2, 3, 0, 1, 2, 3};
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i] < 0) {
      g.handler->NegativeCarIndex();
      // The handler and the panels each keep an index of their own, so a button has to step both
      // or the figures shown belong to another vehicle.
      statsUi->NegativeCarIndex();
    } else {
      g.handler->PositiveCarIndex();
      statsUi->PositiveCarIndex();
    }
    EXPECT_EQ(g.handler->carIndex, want[i]) << "step " << i;
    EXPECT_EQ(statsUi->carIndex, want[i]) << "step " << i;
    EXPECT_EQ(shown(), want[i]) << "step " << i;
  }
  g.handler->PositiveCarIndex();
  EXPECT_EQ(g.handler->carIndex, 0);
}

TEST_F(GarageTest, PanelButtonClosesItsOwnPanelAndCalledByNextOpensTheFourthOnce) {
  GameKeys::SetCalledByNext(1);
  Start();
  // The request is used up when it is read; otherwise every later visit to the menu would open
  // this panel again.
  EXPECT_EQ(GameKeys::CalledByNext(), 0);
  EXPECT_TRUE(g.panels[3]->activeSelf());
  EXPECT_FALSE(g.panels[0]->activeSelf());

  g.handler->EnableMenu(g.panels[1]);
  EXPECT_TRUE(g.panels[1]->activeSelf());
  EXPECT_FALSE(g.panels[3]->activeSelf());
  // EnableMenu works as a toggle: a panel that is already open is closed, and no other takes its
  // place.
  g.handler->EnableMenu(g.panels[1]);  // the same button again
  EXPECT_FALSE(g.panels[1]->activeSelf());

  g.overlay->SetActive(true);
  g.handler->EnableMenu(g.panels[2]);
  EXPECT_FALSE(g.overlay->activeSelf());
  EXPECT_TRUE(g.panels[2]->activeSelf());

  // Next visit: the key is back at 0, so the garage panel stays as the scene left it.
  eng::SceneManager::LoadScene(4);
  engine->Step();
  // The reload made a new handler, so it is looked up again instead of going through the pointer
  // of the earlier visit.
  MainMenuHandler* h = MainMenuHandler::Instance();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->Menus[3]->activeSelf());
  // The showcase copies are made once per visit, in the menu scene.
  int copies = 0;
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i)
    for (auto& go : eng::SceneManager::GetSceneAt(i)->allObjects()) copies += go->name() == "Coupe(Clone)";
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(h->createdCars[1]->scene(), eng::SceneManager::GetActiveScene());
}

TEST_F(GarageTest, LevelLoadsTenSecondsOfGameTimeAfterTheStartAndWaitsWhileFrozen) {
  Start();
  g.handler->SelectLevel(6);
  g.handler->delaytime();
  EXPECT_TRUE(g.loading->activeSelf());
  g.handler->SelectAndGO();
  g.handler->SelectAndGO();  // a second tap changes nothing

  // The delay runs on scaled time, so twenty seconds at scale 0 add nothing to it and must not
  // start the level.
  eng::Time::setTimeScale(0);
  engine->RunSeconds(20);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  eng::Time::setTimeScale(1);
  engine->RunSeconds(9.5);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  // 9.5 and 0.6 make 10.1 seconds, just past the ten-second delay. Had the second tap restarted or
  // doubled the wait, the level would not be up yet.
  engine->RunSeconds(0.6);
  EXPECT_EQ(ActiveScene(), "Day");
  EXPECT_EQ(GameKeys::SelectedLevelIndex(), 6);
  EXPECT_EQ(eng::SceneManager::sceneCount(), 1);
}

TEST_F(GarageTest, StartingALevelTakesTheVehicleOnDisplayOnlyWhenItIsOwned) {
  GameKeys::SetSelectedPlayerCarIndex(3);  // the unlocked gift
  Start();
  g.handler->NegativeCarIndex();  // Hauler, not owned
  g.handler->SelectAndGO();
  engine->RunSeconds(10.1);
  EXPECT_EQ(ActiveScene(), "Day");
  // The Hauler was on display but not owned, so starting the level must not store its index 2.
  EXPECT_EQ(GameKeys::SelectedPlayerCarIndex(), 3) << "the earlier, owned choice stands";

  // An owned vehicle on display becomes the selected one.
  eng::SceneManager::LoadScene(4);
  engine->Step();
  MainMenuHandler* h = MainMenuHandler::Instance();
  // The menu opened on the saved index 3, so one step forward wraps to 0.
  h->PositiveCarIndex();  // wraps to Runabout (free)
  h->SelectCar();
  EXPECT_EQ(GameKeys::SelectedPlayerCarIndex(), 0);
}

TEST_F(GarageTest, VolumesAreAppliedToTheMixersAtStartAndBySliders) {
  GameKeys::SetSoundsVolume(-12);
  GameKeys::SetMusicVolume(-30);
  Start();
  engine->Step();
  // Starts at a value that none of the checks expects, so a read that leaves it untouched cannot
  // pass.
  float v = 1;
  ASSERT_TRUE(SoundsManager::SoundMixer()->GetFloat("Sound", v));
  EXPECT_FLOAT_EQ(v, -12);
  ASSERT_TRUE(SoundsManager::MusicMixer()->GetFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -30);
  // The slider handler has to do both: set the mixer for now and save the key for the next start.
  g.handler->OnMusicValueChange(-5);
  SoundsManager::MusicMixer()->GetFloat("Music", v);
  EXPECT_FLOAT_EQ(v, -5);
  EXPECT_FLOAT_EQ(GameKeys::MusicVolume(), -5);
}

TEST_F(GarageTest, MenuButtonsSendTheirEventsAndAdCalls) {
  Start();
  // The order of the rows matters: rating comes before more apps, so the last two opened addresses
  // can be told apart below, and the confirmed exit comes last.
  struct Case {
    std::function<void(MainMenuHandler*)> press;
    const char* event;
  } cases[] = {
      {[](MainMenuHandler* h) { h->SelectLevel(4); }, "level_started_LevelSelection_4"},
      {[](MainMenuHandler* h) { h->PlayBtn(); }, "level_started_OnPlay_MainMenu"},
      {[](MainMenuHandler* h) { h->BackBtn(); }, "level_started_BackBtn_LevelSelection"},
      {[](MainMenuHandler* h) { h->extadd(); }, "level_started_OnExit_MainMenu"},
      {[](MainMenuHandler* h) { h->QuitNo(); }, "level_started_OnExit_No"},
      {[](MainMenuHandler* h) { h->rateuss(); }, "level_started_MainMenu_RateUS"},
      {[](MainMenuHandler* h) { h->moreapps(); }, "level_started_MainMenu_More"},
      {[](MainMenuHandler* h) { h->QuitYes(); }, "level_started_OnExit_Yes"},
  };
  for (auto& c : cases) {
    c.press(g.handler);
    auto names = analytics::EventLog::Names("firebase");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), c.event);
  }
  // exit dialog and "No": the ad layer's catch-all (no ad components here).
  EXPECT_GE(eng::Log::Count("Ads Not Initialized"), 3u);
  auto& urls = eng::Application::openedUrls();
  ASSERT_GE(urls.size(), 2u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(urls[urls.size() - 2].rfind("market://details?id=", 0), 0u);
  EXPECT_EQ(urls.back().rfind("market://search?q=pub:", 0), 0u);
  EXPECT_TRUE(eng::Application::quitRequested());
}

TEST_F(GarageTest, LockOverlaysFollowTheUnlockedLevels) {
  for (int unlocked : {0, 5, 10}) {
    SCOPED_TRACE(unlocked);
    GameKeys::SetUnlockedLevels(unlocked);
    std::vector<eng::GameObject*> locks;
    LevelSelectCarousel* c = nullptr;
    LoadMenu([&] {
      c = eng::GameObject::Create("Carousel")->AddComponent<LevelSelectCarousel>();
      for (int i = 0; i < 10; ++i) {
        eng::GameObject* card = eng::GameObject::Create("Level" + std::to_string(i + 1), c->gameObject());
        eng::GameObject* lock = eng::GameObject::Create("Lock", card);
        // The locks start alternately on and off, so the component has to both show and hide some;
        // one that only did either would fail.
        lock->SetActive(i % 2 == 0);  // whatever the scene left
        locks.push_back(lock);
        c->locks.emplace_back(lock);
        c->levelButtons.emplace_back(card->AddComponent<ui::Button>());
      }
    });
    for (int i = 0; i < 10; ++i) {
      // The value is the highest open index, not a count: 0 opens the first level, 5 opens the
      // first six, and 10 lies past the last index and opens all ten.
      EXPECT_EQ(locks[size_t(i)]->activeSelf(), i > unlocked) << "level " << i;
      // The overlay is only a picture; the button has to be disabled as well, or a locked level
      // could still be started by tapping it.
      EXPECT_EQ(c->levelButtons[size_t(i)]->interactable, i <= unlocked) << "level " << i;
    }
  }
}

}  // namespace
