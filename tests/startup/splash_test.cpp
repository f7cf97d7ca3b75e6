// The splash scene headless against a loopback configuration server: the
// document sequence, its failure paths and their exits to the main menu, the
// frozen timer, the loading words and disclaimer, and the icon prefetch.
#include "app/startup_scenes.h"
#include "platform/engine/animator.h"
#include "platform/ui/ui.h"
#include "startup_fixture.h"

namespace {

class SplashTest : public StartupTest {
 protected:
  void Open() {
    eng::SceneManager::Register(1, "Splash", [](eng::Scene&) { app::BuildSplashScene(); });
    eng::SceneManager::LoadScene(1);
    Frame();
    ASSERT_EQ(ActiveScene(), "Splash");
  }
  static float Barspeed() {
    eng::GameObject* bar = eng::GameObject::Find("SplashCanvas/LoadingBar");
    return bar ? bar->GetComponent<eng::Animator>()->GetFloat("Barspeed") : -1.f;
  }
  // Game time at which the main menu arrived.
  double MenuTime(double maxSeconds = 40) {
    if (!RunUntil(InMenu, maxSeconds)) return -1;
    return eng::Time::time();
  }
};

TEST_F(SplashTest, AllDocumentsServedThenTheMenuWhenTheTimerFires) {
  ServeDocuments();
  ShipWordsAndPictures();
  Open();
  EXPECT_FLOAT_EQ(Barspeed(), 0.2f);
  ASSERT_TRUE(RunUntil([] { return HasLine("G"); }, 10));
  EXPECT_TRUE(eng::Log::Contains("localadscomplete"));
  EXPECT_TRUE(eng::Log::Contains("Acount type complete"));
  EXPECT_TRUE(eng::Log::Contains("Globalxml type complete"));
  EXPECT_EQ(eng::Application::sleepTimeout(), eng::Application::kNeverSleep);  // kept awake for the fetch
  EXPECT_EQ(eng::Log::Count("KVT SDK::Version 3.4 Updated on 30/9/2015"), 2u);
  EXPECT_FALSE(Quorvanelocal::onetimecall);
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 2);
  EXPECT_TRUE(QuorvaneAds::Ad_RoundRobin);  // from the global document
  // The privacy text was read for the startup copy when the account fetch began.
  EXPECT_EQ(PrivacyTextGetter::privacy_Content, "Privacy text of the test.");
  // No ad manager template in this build: that startup step stops there,
  // and the later ones still run (the analytics SDKs start);
  // startup_ads_test.cpp runs it with every component.
  EXPECT_TRUE(eng::Log::Contains("Ads Not Initialized"));
  std::vector<std::string> flurry = analytics::EventLog::Names("flurry");
  EXPECT_NE(std::find(flurry.begin(), flurry.end(), "OnlineGame XML Available"), flurry.end());
  EXPECT_NE(std::find(flurry.begin(), flurry.end(), "Consent Check"), flurry.end());

  double t = MenuTime();
  ASSERT_GT(t, 0);
  // 25 s on the screen, then one more second after "Barspeed" goes to 30.
  EXPECT_NEAR(t, 26.0, 0.1);
  EXPECT_TRUE(HasLine("nextscene"));
  EXPECT_TRUE(eng::Log::Contains("loadnextscene"));
  EXPECT_FALSE(Quorvanelocal::onetimetimer);
  EXPECT_TRUE(analytics::FacebookSdk::IsInitialized());
}

struct AccountCase {
  const char* name;
  int status;
  std::string body;
};

TEST_F(SplashTest, AccountFetchFailuresLeaveThreeSecondsLater) {
  const AccountCase cases[] = {
      {"server error", 500, "boom"},
      {"parked domain", 200, "<html><a href=\"/site-info\">parked</a></html>"},
      {"server down", 0, ""},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ServeDocuments();
    if (c.status == 0) {
      // Nothing listens on port 1: the connection is refused.
      std::string local = StringCipher::Decrypt(ReadFile(streaming_ / "UserDetails.xml"), AGameUtils::Cipher_Passwords);
      WriteFile(streaming_ / "UserDetails.xml", Enc(Replace(local, server->Url("/config/account.xml"),
                                                            "http://127.0.0.1:1/config/account.xml")));
    } else {
      server->Set("/config/account.xml", c.status, c.body);
    }
    Open();
    ASSERT_TRUE(RunUntil([] { return HasLine("L"); }, 10));
    const double failedAt = eng::Time::time();
    EXPECT_FLOAT_EQ(Barspeed(), 10.f);
    EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 1);
    EXPECT_EQ(server->Hits("/config/global.xml"), 0);
    double t = MenuTime();
    ASSERT_GT(t, 0);
    EXPECT_NEAR(t - failedAt, 3.0, 0.05);
    EXPECT_FALSE(HasLine("nextscene"));
  }
}

TEST_F(SplashTest, NoNetworkLeavesEarlyWithoutStartupAd) {
  ServeDocuments();
  eng::Application::setInternetReachability(eng::NetworkReachability::NotReachable);
  Open();
  double t = MenuTime();
  ASSERT_GT(t, 0);
  EXPECT_LT(t, 4.0);
  EXPECT_TRUE(eng::Log::Contains("NET (((((((((((((((((((((((((    = False"));
  EXPECT_TRUE(eng::Log::Contains("KVT SDK::Internet not Available. Dont Expect any ads."));
  EXPECT_EQ(server->Hits("/config/account.xml"), 0);
  EXPECT_FALSE(eng::Log::Contains("startApp in else ============================="));
}

TEST_F(SplashTest, GlobalFailureOrBadDocumentsWaitForTheTimer) {
  struct Case {
    const char* name;
    std::function<void(TestServer&, const fs::path&)> arrange;
    int counter;
  };
  const Case cases[] = {
      {"global fails", [](TestServer& srv, const fs::path&) { srv.Set("/config/global.xml", 404, ""); }, 1},
      {"account is not cipher text", [](TestServer& srv, const fs::path&) { srv.Set("/config/account.xml", 200, "not base64 !"); },
       2},
      {"account decrypts but does not parse",
       [](TestServer& srv, const fs::path&) { srv.Set("/config/account.xml", 200, Enc("<Root><IDs")); }, 2},
      {"account has no IDs record",
       [](TestServer& srv, const fs::path&) { srv.Set("/config/account.xml", 200, Enc("<Root><Settings/></Root>")); }, 2},
      {"no local document", [](TestServer&, const fs::path& st) { fs::remove(st / "UserDetails.xml"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ServeDocuments();
    c.arrange(*server, streaming_);
    Open();
    double t = MenuTime();
    ASSERT_GT(t, 0);
    EXPECT_NEAR(t, 26.0, 0.1);
    EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, c.counter);
    EXPECT_TRUE(HasLine("nextscene"));
    if (std::string(c.name).rfind("account", 0) == 0) {
      // A reply that is no document is an error with its reason; the global
      // document is not asked for.
      EXPECT_TRUE(eng::Log::Contains("Ads Not Initialized"));
      EXPECT_EQ(server->Hits("/config/global.xml"), 0);
      EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
    }
  }
  // The last case: the reader said so.
  EXPECT_TRUE(eng::Log::Contains("filenotfound"));
}

TEST_F(SplashTest, TimerStandsStillWhileGameTimeIsFrozen) {
  ServeDocuments();
  server->Set("/config/global.xml", 404, "");
  Open();
  RunSeconds(10);
  eng::Time::setTimeScale(0);
  RunSeconds(30);
  EXPECT_EQ(ActiveScene(), "Splash");
  eng::Time::setTimeScale(1);
  double start = eng::Time::unscaledTime();
  ASSERT_TRUE(RunUntil(InMenu, 30));
  EXPECT_NEAR(eng::Time::unscaledTime() - start, 16.0, 0.2);
}

TEST_F(SplashTest, LoadingWordsAndDisclaimer) {
  ServeDocuments();
  ShipWordsAndPictures();
  Open();
  // The picture is decoded off the main thread, which the virtual clock may outrun.
  ASSERT_TRUE(RunUntil([] {
    eng::GameObject* d = eng::GameObject::Find(app::startup_paths::kDisclaimer);
    return d && d->GetComponent<ui::Image>()->sprite;
  }, 5));
  RunSeconds(1.2);
  Quorvanelocal* q = Quorvanelocal::Quorvanelocal_ins.get();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->loading_Words, (std::vector<std::string>{"Checking tyres", "Polishing bumpers"}));
  const std::string shown = q->load_Text->text;
  EXPECT_TRUE(shown == "Checking tyres..." || shown == "Polishing bumpers...") << shown;
  eng::GameObject* disclaimer = eng::GameObject::Find(app::startup_paths::kDisclaimer);
  ASSERT_NE(disclaimer, nullptr);
  auto* image = disclaimer->GetComponent<ui::Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite->texture()->width(), 64);
  EXPECT_FLOAT_EQ(image->sprite->pixelsPerUnit(), 128.f);

  // Missing files are skipped with "filenotfound" and the screen goes on.
  TearDown();
  SetUp();
  ServeDocuments();
  Open();
  RunSeconds(2);
  EXPECT_GE(eng::Log::Count("filenotfound"), 2u);
  EXPECT_EQ(eng::GameObject::Find(app::startup_paths::kDisclaimer), nullptr);  // still hidden
  EXPECT_EQ(Quorvanelocal::Quorvanelocal_ins->load_Text->text, "Loading...");
}

TEST_F(SplashTest, IconsFetchedOncePerDeviceInListOrder) {
  ServeDocuments();
  const char* pkgs[] = {"com.parkade.trucksim", "com.parkade.busdriver", "com.parkade.citytaxi"};
  for (const char* p : pkgs) server->Set(std::string("/icons/") + p + ".png", 200, Png(8, 8));
  // The second one is already on the device; the fourth is missing on the server.
  WriteFile(data_ / "com.parkade.busdriver.png", "cached");
  Open();
  ASSERT_TRUE(RunUntil([] { return eng::Log::Contains("Internet not connected-- couldnot find icon"); }, 20));
  EXPECT_EQ(server->Hits("/icons/com.parkade.trucksim.png"), 1);
  EXPECT_EQ(server->Hits("/icons/com.parkade.busdriver.png"), 0);
  EXPECT_EQ(server->Hits("/icons/com.parkade.citytaxi.png"), 1);
  EXPECT_EQ(server->Hits("/icons/com.parkade.cargoship.png"), 1);
  EXPECT_EQ(server->Hits("/icons/com.parkade.offroad.png"), 0);  // the chain ended
  EXPECT_EQ(ReadFile(data_ / "com.parkade.trucksim.png"), Png(8, 8));
  EXPECT_EQ(ReadFile(data_ / "com.parkade.busdriver.png"), "cached");
  EXPECT_FALSE(fs::exists(data_ / "com.parkade.cargoship.png"));

  // Next start on the same device: nothing already cached is fetched again.
  engine.reset();
  QuorvaneAds::ResetState();
  Quorvanelocal::ResetState();
  engine = std::make_unique<eng::Engine>();
  engine->Own<eng::WebRequestSystem>();
  server->Set("/icons/com.parkade.cargoship.png", 200, Png(8, 8));
  Open();
  ASSERT_TRUE(RunUntil([&] { return server->Hits("/icons/com.parkade.offroad.png") > 0; }, 20));
  EXPECT_EQ(server->Hits("/icons/com.parkade.trucksim.png"), 1);
  EXPECT_EQ(server->Hits("/icons/com.parkade.citytaxi.png"), 1);
  EXPECT_EQ(server->Hits("/icons/com.parkade.cargoship.png"), 2);
}

// Only a download error ends the prefetch: an icon that cannot be written
// (here a folder stands where its file goes) is skipped with a warning.
TEST_F(SplashTest, AnIconThatCannotBeWrittenIsSkippedAndThePrefetchGoesOn) {
  ServeDocuments();
  for (const char* p : {"com.parkade.trucksim", "com.parkade.busdriver", "com.parkade.citytaxi"})
    server->Set(std::string("/icons/") + p + ".png", 200, Png(8, 8));
  fs::create_directories(data_ / "com.parkade.trucksim.png.part" / "in-the-way");
  Open();
  ASSERT_TRUE(RunUntil([] { return eng::Log::Contains("Internet not connected-- couldnot find icon"); }, 20));
  EXPECT_TRUE(eng::Log::Contains("Icon com.parkade.trucksim.png could not be written to the data folder; skipped"));
  EXPECT_FALSE(fs::exists(data_ / "com.parkade.trucksim.png"));
  EXPECT_EQ(ReadFile(data_ / "com.parkade.busdriver.png"), Png(8, 8));
  EXPECT_EQ(ReadFile(data_ / "com.parkade.citytaxi.png"), Png(8, 8));
  EXPECT_EQ(server->Hits("/icons/com.parkade.cargoship.png"), 1);
}

}  // namespace
