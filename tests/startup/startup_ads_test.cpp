// The splash's startup ad with every component in place (the ad manager and
// its adapters on networks that never fill, the house ads, the dialog):
// each branch of the startup-ad step reaches its real outcome, and the
// Facebook SDK and "Consent Check" follow.
#include "adsdk/AdIDs.h"
#include "build_settings.h"
#include "app/house_ad_scenes.h"
#include "app/startup_scenes.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/HouseAdScreens.h"
#include "mediation/Mediation.h"
#include "platform/ads/simulation.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/media/gif_writer.h"
#include "platform/net/origin_map.h"
#include "startup_fixture.h"

namespace {

class StartupAdsTest : public StartupTest {
 protected:
  // The shipped documents with `edit` applied to the global one, the
  // house-ad files they name, and the splash with every component.
  void Open(const std::function<std::string(std::string)>& edit = nullptr) {
    ServeDocuments();
    if (edit) {
      const std::string cfg = PARKADE_SOURCE_DIR "/assets/config/";
      server->Set("/config/global.xml", 200,
                  Enc(edit(Replace(ReadFile(cfg + "global.xml"), "http://127.0.0.1:8765", server->Url()))));
    }
    for (const char* p : {"trucksim", "busdriver", "citytaxi", "offroad"})
      server->Set(std::string("/fullinster/com.parkade.") + p + ".jpg", 200, Png(64, 36));
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(8 * 8 * 4, 200));
    auto gif = media::EncodeRgbaGif(8, 8, frames, 10, false);
    for (const char* p : {"trucksim", "busdriver", "citytaxi", "cargoship"})
      server->Set(std::string("/gif/com.parkade.") + p + ".gif", 200, std::string(gif.begin(), gif.end()));
    ShipWordsAndPictures();
    // The connectivity probe's address is the build's server; here it is
    // the test's.
    server->Set("/probe.html", 200, "<html>ok</html>");
    eng::OriginMap::Set("http://127.0.0.1:" + std::to_string(build_settings::kConfigServerPort), server->Url());
    std::string err;
    ASSERT_TRUE(ads::Simulation::ConfigureFromText(R"({"defaults": {"fill": 0, "latency": 0.2}})", 5, true, &err));
    ads::Simulation::Install(*engine);
    mediation::RegisterTemplates();
    app::RegisterHouseAdScenes();
    eng::SceneManager::Register(1, "Splash", [](eng::Scene&) { app::BuildSplashScene(); });
    eng::SceneManager::LoadScene(1);
    Frame();
  }
  void TearDown() override {
    eng::OriginMap::Clear();
    StartupTest::TearDown();
  }
  static bool Loaded(int index) {
    eng::Scene* s = eng::SceneManager::GetSceneByBuildIndex(index);
    return s && !s->unloading();
  }
  static bool PictureShown() {
    eng::GameObject* p = eng::GameObject::Find(houseads::paths::kFullPicture);
    return p && p->GetComponent<ui::Image>()->sprite != nullptr;
  }
  static size_t Flurry(const std::string& name) {
    auto n = analytics::EventLog::Names("flurry");
    return size_t(std::count(n.begin(), n.end(), name));
  }
  // The Facebook SDK reports its start a moment later.
  void ExpectAnalyticsStarted() {
    EXPECT_EQ(Flurry("Consent Check"), 1u);
    EXPECT_TRUE(RunUntil([] { return analytics::FacebookSdk::IsInitialized(); }, 2));
  }
};

TEST_F(StartupAdsTest, ShippedDocumentsShowTheHousePictureThenStartTheAnalytics) {
  Open();
  ASSERT_TRUE(RunUntil([] { return HasLine("G"); }, 10));
  ASSERT_TRUE(RunUntil(PictureShown, 5));
  EXPECT_TRUE(HasLine("FULL HOME ADD ============================="));
  EXPECT_EQ(Flurry("ADShow fullscreen"), 1u);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);  // the splash waits behind the picture
  auto* picture = eng::GameObject::Find(houseads::paths::kFullPicture);
  EXPECT_FLOAT_EQ(picture->transform()->localScale().x, 0.8f);
  ExpectAnalyticsStarted();
  EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
  const double frozenAt = eng::Time::time();
  RunSeconds(2);
  EXPECT_NEAR(eng::Time::time(), frozenAt, 1e-6);

  // Closing lets the splash go on; the native step follows: the house GIF
  // on the right lengthens the splash by 5 s, and the ad on the left, on
  // networks that never fill, goes through its three ids and the big banner
  // to a house GIF of its own.
  ASSERT_TRUE(eng::ScriptedInput::Press(houseads::paths::kFullClose));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_TRUE(HasLine("loading Native called . . . . . . . . ."));
  ASSERT_TRUE(RunUntil(InMenu, 45));
  EXPECT_EQ(eng::Log::Count("Native ad failed to load with error: "), 3u);
  EXPECT_TRUE(HasLine("**** showGif ***"));
  EXPECT_NEAR(eng::Time::time(), 25.0 + 5 + 1, 0.2);  // the frozen seconds did not count
  EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
}

TEST_F(StartupAdsTest, TheNewGameDialogThenThePicture) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TearDown();
    SetUp();
    Open([](std::string g) { return Replace(g, "AD_NativePopup=\"false\"", "AD_NativePopup=\"true\""); });
    ASSERT_TRUE(RunUntil([] { return dialogs::NativeDialogPlugin::IsOpen(); }, 10));
    EXPECT_TRUE(HasLine(" native true"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    auto d = *dialogs::NativeDialogPlugin::Current();
    EXPECT_EQ(d.title, "New Game Available");
    // The shipped global document selects its local list: the local pair.
    const std::string id = AdIDs::LocalNativeURL.value_or("");
    EXPECT_EQ(d.message, AdIDs::NativeBodyText.value_or("") + " " + AdIDs::LocalNativeGameName.value_or(""));
    EXPECT_EQ(d.url, "https://play.google.com/store/apps/details?id=" + id);
    ExpectAnalyticsStarted();
    const size_t opened = eng::Application::openedUrls().size();
    ASSERT_TRUE(eng::ScriptedInput::Press(ok ? dialogs::kOkButtonPath : dialogs::kCancelButtonPath));
    EXPECT_TRUE(HasLine(ok ? "OK button pressed" : "Cancel button pressed"));
    EXPECT_EQ(eng::Application::openedUrls().size(), opened + (ok ? 1 : 0));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_FALSE(Quorvanelocal::Quorvanelocal_ins->NativePopup->activeSelf());
    // A second later the house picture comes (full-screen home ad on, cached).
    ASSERT_TRUE(RunUntil(PictureShown, 5));
    EXPECT_FLOAT_EQ(eng::GameObject::Find(houseads::paths::kFullPicture)->transform()->localScale().x, 0.8f);
    EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
  }
}

TEST_F(StartupAdsTest, WithoutTheHousePictureStartAppOrTheNativeStep) {
  struct Case {
    const char* name;
    bool startApp;
  } cases[] = {{"StartApp", true}, {"native", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Open([&](std::string g) {
      g = Replace(g, "AD_FullScreenHome=\"true\"", "AD_FullScreenHome=\"false\"");
      return c.startApp ? Replace(g, "DisableStartApp=\"true\"", "DisableStartApp=\"false\"") : g;
    });
    ASSERT_TRUE(RunUntil([] { return HasLine("startApp in else ============================="); }, 10));
    ExpectAnalyticsStarted();
    if (c.startApp) {
      EXPECT_TRUE(HasLine("startApp ============================="));
      EXPECT_TRUE(HasLine("ShowStartApp*****************"));  // the splash placement asked for
      EXPECT_EQ(eng::PlayerPrefs::GetString("StartAppID", ""), "200000001");
      // FullAd a second later finds the home ad off and goes to the native step.
      ASSERT_TRUE(RunUntil([] { return HasLine("loading Native called . . . . . . . . ."); }, 3));
      EXPECT_TRUE(Quorvanelocal::StartAppCalled);
    } else {
      EXPECT_TRUE(HasLine("fbnative ============================="));
      EXPECT_TRUE(HasLine("loading Native called . . . . . . . . ."));
      EXPECT_FALSE(Quorvanelocal::StartAppCalled);
    }
    Quorvanelocal& q = *Quorvanelocal::Quorvanelocal_ins;
    EXPECT_TRUE(q.fbnativemedium->activeSelf());
    EXPECT_FALSE(q.disclamerText->activeSelf());
    EXPECT_FALSE(Loaded(3));
    EXPECT_FALSE(eng::Log::Contains("Ads Not Initialized"));
  }
}

}  // namespace
