// The consent scene and the main menu's privacy panels, headless, pressed by
// object path: consent once per install, withdraw and give it again, the
// privacy text on its labels, missing pictures.
#include "app/startup_scenes.h"
#include "menu/MenuWidgets.h"
#include "menu/TextFit.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui.h"
#include "startup_fixture.h"

namespace {

namespace paths = app::startup_paths;

class ConsentTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    eng::SceneManager::Register(0, "Consent", [](eng::Scene&) { app::BuildConsentScene(); });
    eng::SceneManager::Register(1, "Splash", [](eng::Scene&) { eng::GameObject::Create("SplashRoot"); });
  }
  void ShipPictures() {
    for (const char* f : {"ConsentS1.jpg", "ConsentS2.jpg", "PrivacyPanel.jpg", "WithDrawpanel.jpg"})
      WriteFile(streaming_ / f, Png(96, 54));
    WriteFile(streaming_ / "UserContent.txt", Enc("We keep your data on this device."));
  }
  void Open(int index) {
    eng::SceneManager::LoadScene(index);
    RunSeconds(0.2);
  }
  bool Press(const std::string& path) {
    bool ok = eng::ScriptedInput::Press(path);
    Frame();
    Frame();
    return ok;
  }
  static bool Shown(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  static eng::GameObject* Any(const std::string& path) { return eng::GameObject::FindIncludingInactive(path); }
  static std::vector<std::string> Flurry() { return analytics::EventLog::Names("flurry"); }
  static void RegisterMenuWithPrivacy() {
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) {
      eng::BuildScope scope;
      eng::GameObject* canvas = menu::widgets::MakeCanvas("MenuCanvas")->gameObject();
      menu::widgets::Element("TopBar", canvas, {0.5f, 1}, {1280, 76}, {0, -38});
      app::AddPrivacyPanels(canvas);
    });
  }
};

TEST_F(ConsentTest, OncePerInstallAndShownAgainWhenComingBack) {
  ShipPictures();
  Open(0);
  ASSERT_EQ(ActiveScene(), "Consent");
  ASSERT_TRUE(RunUntil([] { return Shown("ConsentCanvas/UntickPanel"); }, 2));
  EXPECT_FALSE(Shown("ConsentCanvas/TickPanel"));
  auto* untickImage = Any("ConsentCanvas/UntickPanel")->GetComponent<ui::Image>();
  ASSERT_TRUE(RunUntil([&] { return bool(untickImage->sprite); }, 2));
  EXPECT_TRUE(untickImage->enabled());
  EXPECT_TRUE(bool(Any("ConsentCanvas/TickPanel")->GetComponent<ui::Image>()->sprite));
  // Consent not given yet: the screen carries the privacy text.
  EXPECT_EQ(Any("ConsentCanvas/PrivacyText")->GetComponent<ui::Text>()->text, "We keep your data on this device.");

  ASSERT_TRUE(Press(paths::kTick));
  EXPECT_TRUE(Shown("ConsentCanvas/TickPanel"));
  EXPECT_FALSE(Shown("ConsentCanvas/UntickPanel"));
  ASSERT_TRUE(Press(paths::kUntick));
  EXPECT_FALSE(Shown(paths::kOk));
  ASSERT_TRUE(Press(paths::kTick));
  ASSERT_TRUE(Press(paths::kOk));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("ConsentAd", -1), 1);
  EXPECT_EQ(ActiveScene(), "Splash");

  // Coming back in the same run shows the screen even with consent given.
  Open(0);
  EXPECT_EQ(ActiveScene(), "Consent");
  EXPECT_TRUE(Shown("ConsentCanvas/UntickPanel"));

  // The next start of the app passes straight on.
  AdsConsentFirstController::firstcount = 0;
  Open(0);
  EXPECT_EQ(ActiveScene(), "Splash");
}

TEST_F(ConsentTest, MissingPicturesStillLeaveTheScreenAnswerable) {
  Open(0);
  EXPECT_GE(eng::Log::Count("filenotfound"), 2u);
  ASSERT_TRUE(Shown("ConsentCanvas/UntickPanel"));
  EXPECT_FALSE(Any("ConsentCanvas/UntickPanel")->GetComponent<ui::Image>()->sprite);
  ASSERT_TRUE(Press(paths::kTick));
  ASSERT_TRUE(Press(paths::kOk));
  EXPECT_EQ(ActiveScene(), "Splash");
}

TEST_F(ConsentTest, MenuPrivacyPanelsWithdrawAndGiveConsent) {
  ShipPictures();
  eng::PlayerPrefs::SetInt("ConsentAd", 1);
  AdsConsentFirstController::firstcount = 1;
  RegisterMenuWithPrivacy();
  Open(4);
  const std::string root = "MenuCanvas/";
  EXPECT_FALSE(Shown(root + paths::kPrivacyRoot));
  ASSERT_TRUE(Press("MenuCanvas/TopBar/PrivacyButton"));
  EXPECT_TRUE(HasLine("cliked"));
  EXPECT_TRUE(HasLine("Ads Not Initialized"));  // no mediation manager here
  ASSERT_TRUE(RunUntil([&] { return bool(Any(root + paths::kPrivacyPanel)->GetComponent<ui::Image>()->sprite); }, 2));
  EXPECT_TRUE(Shown(root + paths::kPrivacyText));
  EXPECT_EQ(Any(root + paths::kPrivacyText)->GetComponent<ui::Text>()->text, "We keep your data on this device.");
  EXPECT_FALSE(Shown(root + paths::kWithdrawPanel));

  ASSERT_TRUE(Press(root + paths::kOpenWithdraw));
  EXPECT_TRUE(Shown(root + paths::kWithdrawPanel));
  EXPECT_FALSE(Shown(root + paths::kPrivacyPanel));
  ASSERT_TRUE(Press(root + paths::kWithdraw));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("ConsentAd", -1), 0);
  ASSERT_TRUE(Press(root + paths::kGiveConsent));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("ConsentAd", -1), 1);
  ASSERT_TRUE(Press(root + paths::kWithdraw));
  std::vector<std::string> f = Flurry();
  EXPECT_EQ(std::count(f.begin(), f.end(), "Main Menu Consent UnCheck"), 2);
  EXPECT_EQ(std::count(f.begin(), f.end(), "Main Menu Consent Check"), 1);
  ASSERT_TRUE(Press(root + paths::kWithdrawBack));
  ASSERT_TRUE(Press(root + paths::kPrivacyClose));
  EXPECT_TRUE(HasLine("PrivacyEnd"));
  EXPECT_FALSE(Shown(root + paths::kPrivacyRoot));
  // The stored menu scene is still the menu: withdraw loads nothing.
  EXPECT_EQ(ActiveScene(), "MainMenu");

  // Withdrawn: the next start shows the consent screen again.
  AdsConsentFirstController::firstcount = 0;
  Open(0);
  EXPECT_EQ(ActiveScene(), "Consent");
}

// The panel pictures arrive some frames after the privacy button: a player
// who has moved on to the withdraw panel by then stays there.
TEST_F(ConsentTest, LatePrivacyPictureDoesNotPullThePlayerBack) {
  ShipPictures();
  RegisterMenuWithPrivacy();
  Open(4);
  const std::string root = "MenuCanvas/";
  auto* privacyImage = Any(root + paths::kPrivacyPanel)->GetComponent<ui::Image>();
  ASSERT_TRUE(eng::ScriptedInput::Press("MenuCanvas/TopBar/PrivacyButton"));
  Frame();
  ASSERT_FALSE(privacyImage->sprite) << "the picture must still be on its way for this test";
  ASSERT_TRUE(Press(root + paths::kOpenWithdraw));
  ASSERT_TRUE(RunUntil([&] { return bool(privacyImage->sprite); }, 2));
  Frame();
  EXPECT_TRUE(Shown(root + paths::kWithdrawPanel));
  EXPECT_FALSE(Shown(root + paths::kPrivacyPanel));
  // Back on the privacy panel, it carries its picture.
  ASSERT_TRUE(Press(root + paths::kWithdrawBack));
  EXPECT_TRUE(Shown(root + paths::kPrivacyPanel));
  EXPECT_TRUE(privacyImage->enabled());
}

// Closing the panels before their pictures have arrived stops the loads; the
// next opening starts them again.
TEST_F(ConsentTest, PrivacyPicturesLoadAfterAnEarlyClose) {
  ShipPictures();
  RegisterMenuWithPrivacy();
  Open(4);
  const std::string root = "MenuCanvas/";
  auto* privacyImage = Any(root + paths::kPrivacyPanel)->GetComponent<ui::Image>();
  auto* withdrawImage = Any(root + paths::kWithdrawPanel)->GetComponent<ui::Image>();
  ASSERT_TRUE(eng::ScriptedInput::Press("MenuCanvas/TopBar/PrivacyButton"));
  Frame();
  ASSERT_FALSE(privacyImage->sprite) << "the picture must still be on its way for this test";
  ASSERT_TRUE(Press(root + paths::kPrivacyClose));
  EXPECT_FALSE(Shown(root + paths::kPrivacyRoot));
  RunSeconds(0.5);
  ASSERT_TRUE(Press("MenuCanvas/TopBar/PrivacyButton"));
  EXPECT_TRUE(RunUntil([&] { return bool(privacyImage->sprite) && bool(withdrawImage->sprite); }, 2));
  EXPECT_TRUE(Shown(root + paths::kPrivacyPanel));
  EXPECT_FALSE(Shown(root + paths::kWithdrawPanel));
}

// A game's privacy text can be long: on the consent screen all of it stays on
// screen, under the consent pictures, at every window shape.
TEST_F(ConsentTest, LongPrivacyTextFitsUnderThePictures) {
  ShipPictures();
  std::string paragraph =
      "Parkade Studio respects your privacy. Parkade shows ads from advertising partners and promotes other "
      "games of Parkade Studio. With your consent, our partners may use an advertising identifier of this "
      "device to show ads that suit you and to measure how well they work.";
  std::string text;
  for (int i = 0; i < 5; ++i) text += (i ? "\n\n" : "") + paragraph;
  WriteFile(streaming_ / "UserContent.txt", Enc(text));
  struct Restore {
    ~Restore() { ui::Screen::SetSize(1280, 720); }
  } restore;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{900, 1000}}) {
    ui::Screen::SetSize(w, h);
    Privacy_PolicyUIText::check = false;
    Open(0);
    ASSERT_TRUE(RunUntil([] { return !Any("ConsentCanvas/PrivacyText")->GetComponent<ui::Text>()->text.empty(); }, 2));
    Frame();
    auto* label = Any("ConsentCanvas/PrivacyText")->GetComponent<ui::Text>();
    EXPECT_TRUE(menu::widgets::TextFit::Fits(*label)) << w << "x" << h << " at size " << label->fontSize;
    media::Rect r = label->rectTransform()->screenRect();
    media::Rect panel = Any("ConsentCanvas/UntickPanel")->GetComponent<ui::RectTransform>()->screenRect();
    EXPECT_GE(r.y, 0.f);
    EXPECT_LE(r.y + r.height, panel.y) << w << "x" << h;
    EXPECT_GE(r.x, 0.f);
    EXPECT_LE(r.x + r.width, float(w));
  }
}

}  // namespace
