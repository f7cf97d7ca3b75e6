// The house-ad scenes with the real components behind the real mediation
// manager: the rotation between the GIF ad and the house picture, their
// close and tap buttons, the picture's 0.8 scale over a loading screen, and
// the house-picture prefetch.
#include "adsdk/AdComponents.h"
#include "app/house_ad_scenes.h"
#include "houseads/AdComponentsLink.h"
#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/MUni_Gif.h"
#include "houseads/PopupView.h"
#include "platform/dialogs/native_dialog.h"
#include "adsdk/AdIDs.h"
#include "houseads_fixture.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/Mediation.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/engine/back_key.h"
#include "platform/engine/input.h"
#include "platform/media/codec.h"
#include "platform/ui/ui.h"

namespace {

// Drives both house-ad scenes through the mediation manager. A test calls Bring, waits for Ready,
// then asks for a showing with Fallback and presses the scene's buttons by path. The simulated
// networks have fill 0, so what Fallback finds on screen is a house ad.
class HouseAdScenesTest : public HouseAdsTest {
 protected:
  // Order matters: the base SetUp creates the engine that Install needs and the server whose URLs
  // fill the two lists. The lists are set here, before Bring, so that prefetching finds them when
  // the house-ad object wakes.
  void SetUp() override {
    HouseAdsTest::SetUp();
    std::string err;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(R"({"defaults": {"fill": 0, "latency": 0.1}})", 3, true, &err))
        << err;
    ads::Simulation::Install(*engine);
    mediation::RegisterTemplates();
    app::RegisterHouseAdScenes();
    QuorvaneAds::isBackFilledEnabled = true;
    // Serve puts a three-frame GIF at /gif/com.h.gif.gif, the address GifUrl builds for the same
    // package. The package is the file name without its extension, and it returns later in the
    // store link.
    Serve("com.h.gif", 3);
    server->Set("/full/com.h.one.png", 200, SolidPng(64, 36, 180, 180, 180));
    server->Set("/full/com.h.two.png", 200, SolidPng(64, 36, 180, 180, 180));
    QuorvaneAds::arlistgif = {GifUrl("com.h.gif")};
    QuorvaneAds::arlistfullinster = {server->Url("/full/com.h.one.png"), server->Url("/full/com.h.two.png")};
    // Counts the manager's cross events, which lets a test tell a close by X or back key from a
    // tap on the picture.
    crossbtn_ = AdsMainManagerController::crossbtn.Add([this](void*, void*) { ++crossbtns; });
  }
  // The manager and the long-lived house-ad object, brought up as the
  // splash does once the configuration is read.
  AdsMainManagerController& Bring() {
    // The manager comes up before the house-ad object, and one frame runs before its instance is
    // dereferenced.
    eng::Instantiate(mediation::kAdManagerTemplate);
    app::MakeHouseAdsHolder()->SetActive(true);
    Frame();
    return *AdsMainManagerController::instance;
  }
  // True once both prefetches have something to show: at least one decoded GIF and a finished pass
  // over the picture list. The null checks let it be polled from the first frame. It stays false
  // if a picture download fails, because the pass then does not finish.
  bool Ready() const {
    return MyGifHandler::instance && !MyGifHandler::instance->IsEmpty() && FuLLInster_ImageSaver::instance &&
           FuLLInster_ImageSaver::instance->is_iterationdone();
  }
  // A scene that is still listed but unloading counts as not loaded. Gone waits for the listing
  // itself to end, so during an unload both return false.
  static bool Loaded(int index) {
    eng::Scene* s = eng::SceneManager::GetSceneByBuildIndex(index);
    return s && !s->unloading();
  }
  static bool Gone(int index) { return eng::SceneManager::GetSceneByBuildIndex(index) == nullptr; }
  // The kind the next fallback shows: "gif", "full" or "none".
  std::string Fallback(AdsMainManagerController& m) {
    // Scene 2 is the GIF and scene 3 the picture. Scene 2 is looked at first, so the previous
    // house ad should be closed before the next call or its scene could answer for the new one.
    m.Load_BuitinInstertitial_real();
    for (int i = 0; i < 10; ++i) Frame();
    return Loaded(2) ? "gif" : Loaded(3) ? "full" : "none";
  }
  bool Press(const char* path) { return eng::ScriptedInput::Press(path); }

  int crossbtns = 0;

 private:
  int crossbtn_ = 0;
};

TEST_F(HouseAdScenesTest, RotationShowsTheGifAndThePictureInTurnAndTheirButtonsAct) {
  AdsMainManagerController& m = Bring();
  ASSERT_TRUE(RunUntil([&] { return Ready(); }));

  // The first fallback after a start is the GIF, and the turns expected below count from it.
  ASSERT_EQ(Fallback(m), "gif");
  auto* display = eng::GameObject::Find(houseads::paths::kGif)->GetComponent<GifDisplay>();
  ASSERT_TRUE(display->MyGif);
  EXPECT_EQ(display->MyGif->Name, "com.h.gif");
  EXPECT_GE(display->shownFrame(), 0);
  // Install opens the store but leaves the ad up and raises no cross event, which is why the close
  // button can still be pressed afterwards.
  ASSERT_TRUE(Press(houseads::paths::kGifInstall));
  EXPECT_EQ(eng::Application::openedUrls().back(), "market://details?id=com.h.gif");
  EXPECT_EQ(crossbtns, 0);
  ASSERT_TRUE(Press(houseads::paths::kGifClose));
  EXPECT_EQ(crossbtns, 1);
  ASSERT_TRUE(RunUntil([] { return Gone(2); }));

  ASSERT_EQ(Fallback(m), "full");
  ASSERT_TRUE(RunUntil([] { return FullInster_ImageController::HomeadIsShowing; }));
  auto* picture = eng::GameObject::Find(houseads::paths::kFullPicture);
  // The flag can be set before the picture has its sprite, so the two are awaited separately.
  ASSERT_TRUE(RunUntil([&] { return picture->GetComponent<ui::Image>()->sprite != nullptr; }));
  EXPECT_FLOAT_EQ(picture->transform()->localScale().x, 1.f);
  eng::Time::setTimeScale(0);  // as an opener over the startup screen leaves it
  ASSERT_TRUE(Press(houseads::paths::kFullClose));
  // One cross event came from the GIF and one from the picture. The same close also puts the time
  // scale back from 0 to 1, so a game stopped behind the ad runs again.
  EXPECT_EQ(crossbtns, 2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FALSE(FullInster_ImageController::HomeadIsShowing);
  EXPECT_EQ(Quorvanelocal::ShowstartAppFlag, "yes");
  ASSERT_TRUE(RunUntil([] { return Gone(3); }));

  // Tapping the picture opens the store and closes it without a cross event.
  ASSERT_EQ(Fallback(m), "gif");
  ASSERT_TRUE(Press(houseads::paths::kGifClose));
  ASSERT_TRUE(RunUntil([] { return Gone(2); }));
  ASSERT_EQ(Fallback(m), "full");
  // The object is looked up on every poll: the earlier pointer belonged to the unloaded scene, and
  // the new one may not exist yet.
  ASSERT_TRUE(RunUntil([&] {
    auto* p = eng::GameObject::Find(houseads::paths::kFullPicture);
    return p && p->GetComponent<ui::Image>()->sprite != nullptr;
  }));
  // Three closes have been counted by now (GIF, picture, GIF), so the tap must leave the count at
  // 3.
  const int before = crossbtns;
  ASSERT_TRUE(Press(houseads::paths::kFullPicture));
  EXPECT_EQ(crossbtns, before);
  const std::string opened = eng::Application::openedUrls().back();
  // Either entry is accepted, since this test does not fix which of the two pictures is chosen.
  EXPECT_TRUE(opened == "market://details?id=com.h.one" || opened == "market://details?id=com.h.two") << opened;
  ASSERT_TRUE(RunUntil([] { return Gone(3); }));

  // With only the GIF kind configured every fallback is the GIF.
  QuorvaneAds::arlistfullinster.clear();
  // Two rounds are needed: with both kinds configured, the second one would have been the picture.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Fallback(m), "gif");
    ASSERT_TRUE(Press(houseads::paths::kGifClose));
    ASSERT_TRUE(RunUntil([] { return Gone(2); }));
  }
}

// The back key closes either house ad as its X does; the screen under it
// does not hear the press.
TEST_F(HouseAdScenesTest, BackKeyClosesEitherHouseAdAndNothingUnderIt) {
  AdsMainManagerController& m = Bring();
  ASSERT_TRUE(RunUntil([&] { return Ready(); }));
  int screenHeard = 0;
  // The counter's address doubles as the registration key, and the handler captures the counter by
  // reference. It must therefore be unregistered before the test returns.
  eng::BackKey::RegisterUnowned(&screenHeard, eng::back_layer::kScreen, [&] {
    ++screenHeard;
    return true;
  });
  // From frame N the key goes down on N+1 and up on N+2, and three frames run to N+3. Without the
  // release the next call would not be a new press.
  auto back = [&] {
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::Escape, true);
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 2, eng::Key::Escape, false);
    for (int i = 0; i < 3; ++i) Frame();
  };
  ASSERT_EQ(Fallback(m), "gif");
  back();
  EXPECT_EQ(crossbtns, 1);
  ASSERT_TRUE(RunUntil([] { return Gone(2); }));
  ASSERT_EQ(Fallback(m), "full");
  ASSERT_TRUE(RunUntil([&] {
    auto* p = eng::GameObject::Find(houseads::paths::kFullPicture);
    return p && p->GetComponent<ui::Image>()->sprite != nullptr;
  }));
  back();
  EXPECT_EQ(crossbtns, 2);
  ASSERT_TRUE(RunUntil([] { return Gone(3); }));
  // Two presses have closed two ads and none reached the screen's handler; the third, with no ad
  // up, is the first it hears.
  EXPECT_EQ(screenHeard, 0);
  back();
  EXPECT_EQ(screenHeard, 1) << "with the ads gone the screen has the key again";
  eng::BackKey::Unregister(&screenHeard);
}

TEST_F(HouseAdScenesTest, OverALoadingScreenThePictureShowsAtFourFifths) {
  Bring();
  ASSERT_TRUE(RunUntil([&] { return Ready(); }));
  // The scene is loaded directly, not through the manager, so the flag set here is the one the
  // picture reads. The shrunk case runs first, so the second round also shows that the scale does
  // not carry over.
  for (bool loading : {true, false}) {
    FullInster_ImageController::isLoadingScene = loading;
    eng::SceneManager::LoadSceneAsync(3, eng::LoadSceneMode::Additive);
    ASSERT_TRUE(RunUntil([] { return Loaded(3); }));
    auto* picture = eng::GameObject::Find(houseads::paths::kFullPicture);
    EXPECT_FLOAT_EQ(picture->transform()->localScale().x, loading ? 0.8f : 1.f);
    // The picture clears the flag once it has used it; otherwise the next one would shrink as
    // well.
    EXPECT_FALSE(FullInster_ImageController::isLoadingScene);
    ASSERT_TRUE(Press(houseads::paths::kFullClose));
    ASSERT_TRUE(RunUntil([] { return Gone(3); }));
  }
}

TEST_F(HouseAdScenesTest, PrefetchTakesEntryZeroUntilDoneAndStopsAtAFailure) {
  // A failed second picture ends the chain: the first stays the only one.
  QuorvaneAds::arlistfullinster = {server->Url("/full/com.h.one.png"), server->Url("/full/com.h.missing.png"),
                                   server->Url("/full/com.h.two.png")};
  Bring();
  // Ready cannot be used here, as the pass never finishes. The log line marks the failure of the
  // second entry, which the server was given no file for.
  ASSERT_TRUE(RunUntil([] { return eng::Log::Contains("Internet not connected-- couldnot find icon"); }));
  FuLLInster_ImageSaver& saver = *FuLLInster_ImageSaver::instance;
  EXPECT_TRUE(saver.is_firstAvailable());
  EXPECT_FALSE(saver.is_iterationdone());
  EXPECT_TRUE(fs::exists(data / "com.h.one%fullinster.png"));
  EXPECT_FALSE(fs::exists(data / "com.h.two%fullinster.png"));
  // The chain asks for one entry after another, so the third was not even requested after the
  // second failed.
  EXPECT_EQ(server->Hits("/full/com.h.two.png"), 0);
  // Unfinished: every showing uses entry 0.
  for (int i = 0; i < 3; ++i) {
    // Three showings in a row would reveal a rotation, which would move off com.h.one.
    eng::SceneManager::LoadSceneAsync(3, eng::LoadSceneMode::Additive);
    ASSERT_TRUE(RunUntil([] { return Loaded(3); }));
    auto* c = eng::GameObject::Find(houseads::paths::kFullPicture)->GetComponent<FullInster_ImageController>();
    EXPECT_EQ(c->temp_addpackage, "com.h.one");
    ASSERT_TRUE(Press(houseads::paths::kFullClose));
    ASSERT_TRUE(RunUntil([] { return Gone(3); }));
  }
}

TEST_F(HouseAdScenesTest, OffThePhoneNothingIsPrefetchedAndThePictureSceneStaysEmpty) {
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  Bring();
  // There is no event to wait for when nothing should happen, so thirty frames give a wrongly
  // started download time to reach the server.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(FuLLInster_ImageSaver::instance->is_firstAvailable());
  EXPECT_EQ(server->Hits("/full/com.h.one.png"), 0);
  eng::SceneManager::LoadSceneAsync(3, eng::LoadSceneMode::Additive);
  ASSERT_TRUE(RunUntil([] { return Loaded(3); }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(eng::GameObject::Find(houseads::paths::kFullPicture)->GetComponent<ui::Image>()->sprite, nullptr);
}

}  // namespace

namespace {

TEST_F(HouseAdScenesTest, NewGameDialogNamesTheSelectedPairAndThePictureTheGlobalOne) {
  auto* popup = eng::GameObject::Create("PopupView")->AddComponent<PopupView>();
  // The popup publishes itself and logs its start line within this frame.
  Frame();
  EXPECT_EQ(PopupView::PopupView_ins.get(), popup);
  EXPECT_TRUE(eng::Log::Contains("Native Start"));
  AdIDs::NativeTitle = std::string("New Game Available");
  AdIDs::NativeBodyText = std::string("Do you want to download a new version ?");
  AdIDs::NativeGameName = std::string("Bus Driver");
  AdIDs::NativeURL = std::string("com.n.bus");
  AdIDs::LocalNativeGameName = std::string("City Taxi");
  AdIDs::LocalNativeURL = std::string("com.n.taxi");
  // The flag selects name and URL together. The message is the body text, a space and the name;
  // the link is the Play address followed by the URL field.
  struct Case {
    bool local;
    const char* message;
    const char* url;
  } cases[] = {{true, "Do you want to download a new version ? City Taxi", "com.n.taxi"},
               {false, "Do you want to download a new version ? Bus Driver", "com.n.bus"}};
  for (const Case& c : cases) {
    QuorvaneAds::NativeLocalFlag = c.local;
    popup->OnDialogPopUp();
    auto d = dialogs::NativeDialogPlugin::Current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->message, c.message);
    EXPECT_EQ(d->url, std::string("https://play.google.com/store/apps/details?id=") + c.url);
    EXPECT_EQ(d->positive, "Ok");
    EXPECT_EQ(d->negative, "Cancel");
    dialogs::NativeDialogPlugin::PressCancel();
    // The picture always names the global pair.
    popup->OnImageClick();
    // Holds for the local case too: the dialog named com.n.taxi, yet the picture opens com.n.bus.
    EXPECT_EQ(eng::Application::openedUrls().back(), "market://details?id=com.n.bus");
  }
  // With no name configured the message ends with the space.
  AdIDs::NativeGameName.reset();
  QuorvaneAds::NativeLocalFlag = false;
  popup->OnDialogPopUp();
  EXPECT_EQ(dialogs::NativeDialogPlugin::Current()->message, "Do you want to download a new version ? ");
}

}  // namespace
