// The consent screen, the splash and the main menu's privacy panels, laid out
// on 1280 x 720 canvases. The pictures and texts come from the streaming
// assets at run time; the behaviour lives in adsdk/ and houseads/.
#include "app/startup_scenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "adsdk/GameId.h"
#include "adsdk/LoadingBarAnimation.h"
#include "adsdk/Quorvanelocal.h"
#include "app/house_ad_scenes.h"
#include "app/native_ads.h"
#include "app/options.h"
#include "build_settings.h"
#include "controls/SoundsManager.h"
#include "houseads/AdsConsentFirstController.h"
#include "houseads/InitializePanels.h"
#include "houseads/PopupView.h"
#include "houseads/PrivacyTextGetter.h"
#include "houseads/Privacy_PolicyUIText.h"
#include "menu/MenuAutopilot.h"
#include "menu/MenuWidgets.h"
#include "menu/TextFit.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

GameObject* MakeGameId() {
  GameObject* go = GameObject::Create("GameId");
  go->AddComponent<GameId>()->gameid = build_settings::kGameId;
  return go;
}

void MakeCamera(GameObject* go) {
  go->setTag("MainCamera");
  auto* cam = go->AddComponent<render::Camera>();
  cam->clearFlags = render::CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.04f, 0.05f, 0.08f, 1);
}

// An element whose image waits, hidden, for its picture.
GameObject* PictureElement(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* go = w::Element(name, parent, anchor, size, pos);
  auto* img = w::AddImage(go, Color::White());
  img->preserveAspect = true;
  img->setEnabled(false);
  return go;
}

// The button click of the program-wide sound player.
void Click() {
  if (SoundsManager* sm = SoundsManager::Instance()) sm->PlayButtonSound();
}

// A press area over a part of a picture: nearly invisible, but a ray target.
ui::Button* HotSpot(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos, std::function<void()> onClick) {
  GameObject* go = w::Element(name, parent, {0.5f, 0.5f}, size, pos);
  auto* img = w::AddImage(go, Color(1, 1, 1, 0.01f));
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace

// ---- scene 0: consent ----

void BuildConsentScene() {
  eng::BuildScope scope;
  MakeGameId();
  MakeCamera(GameObject::Create("Main Camera"));

  GameObject* canvas = w::MakeCanvas("ConsentCanvas")->gameObject();
  w::AddImage(w::Fill("Background", canvas), Color(0.05f, 0.07f, 0.11f, 1));

  GameObject* controllerGo = GameObject::Create("ConsentController");
  auto* consent = controllerGo->AddComponent<AdsConsentFirstController>();
  eng::Ref<AdsConsentFirstController> C(consent);

  // The consent pictures are 960 x 540, shown at 0.9; the tick box and its line
  // and the OK area sit where the pictures draw them.
  const Vec2 panelSize{864, 486};
  const Vec2 panelPos{0, 67};
  const Vec2 boxLine{760, 60}, boxLinePos{11, -106};
  GameObject* untick = PictureElement("UntickPanel", canvas, {0.5f, 0.5f}, panelSize, panelPos);
  HotSpot("TickButton", untick, boxLine, boxLinePos, [C] {
    Click();
    if (C) C->On_tickbutton();
  });
  GameObject* tick = PictureElement("TickPanel", canvas, {0.5f, 0.5f}, panelSize, panelPos);
  HotSpot("UntickButton", tick, boxLine, boxLinePos, [C] {
    Click();
    if (C) C->On_Untickbutton();
  });
  w::MakeButton("OkButton", tick, {0.5f, 0.5f}, {150, 56}, {315, -185}, "OK", pal::kGreen, 28, [C] {
    Click();
    if (C) C->On_consentokbutton();
  });
  tick->SetActive(false);
  consent->consentad_untickpanel.reset(untick);
  consent->consenttad_tickpanel.reset(tick);

  // The privacy text fills the room under the pictures, at the largest size
  // that fits all of it: its length is the particular game's.
  ui::Text* privacy = w::Label("PrivacyText", canvas, {0.5f, 0}, {1200, 160}, {0, 88}, "", 13,
                               ui::TextAnchor::UpperLeft, pal::kDimText);
  {
    auto* rt = privacy->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0.5f};
    rt->setOffsetMin({40, 8});
    rt->setOffsetMax({-40, panelPos.y - panelSize.y / 2 - 10});
    auto* fit = privacy->gameObject()->AddComponent<w::TextFit>();
    fit->maxSize = 16;
    fit->minSize = 9;
  }
  auto* privacyText = canvas->AddComponent<Privacy_PolicyUIText>();
  privacyText->privacyUI.emplace_back(privacy);
  // Back on the first screen leaves the app, as on a phone.
  canvas->AddComponent<ui::BackAction>()->action = [] { eng::Application::Quit(); };

  if (Current().autoplay) {
    auto* a = controllerGo->AddComponent<MenuAutopilot>();
    a->presses = {startup_paths::kTick, startup_paths::kOk};
  }
}

// ---- scene 1: splash ----

// The splash's two native ads either side of the title, over the loading
// words: the Audience Network ad on the left, the house GIF on the right.
// Returns the right one.
static GameObject* AddSplashNativeAds(GameObject* holder, GameObject* title, GameObject* words) {
  NativeAdPlacement right;
  right.type = NativeAdtype::Splashloading;
  right.place = Adplacementtype::SplashRight;
  right.tag = "Splash";
  right.avoid = {title};
  right.floor = words;
  right.landscapeMax = {400, 420};
  right.portraitMax = {760, 760};
  return AddNativeAdPair(holder, right, NativeAdtype::StartSplash, Adplacementtype::SplashLeft);
}

void BuildSplashScene() {
  eng::BuildScope scope;
  MakeGameId();

  GameObject* canvas = w::MakeCanvas("SplashCanvas")->gameObject();
  w::AddImage(w::Fill("Background", canvas), Color(0.05f, 0.07f, 0.11f, 1));
  GameObject* splashPicture = PictureElement("LoadingSplash", canvas, {0.5f, 0.5f}, {1280, 720}, {0, 0});
  // The startup picture carries the title off the phone; on the phone it is not shown.
  ui::Text* title = w::Label("Title", canvas, {0.5f, 0.5f}, {520, 100}, {0, 200},
                             eng::Application::isAndroid() ? "PARKADE" : "", 84, ui::TextAnchor::MiddleCenter,
                             pal::kAccent, ui::FontStyle::Bold);

  GameObject* bar = w::Element("LoadingBar", canvas, {0.5f, 0}, {760, 26}, {0, 190});
  w::AddImage(bar, Color(0.18f, 0.2f, 0.26f, 1), false);
  auto* fill = w::AddImage(w::Fill("Fill", bar), pal::kAccent, false);
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  fill->fillOrigin = int(ui::FillOrigin::Left);
  fill->setFillAmount(0);
  bar->AddComponent<eng::Animator>();
  bar->AddComponent<LoadingBarAnimation>()->fill.reset(fill);

  ui::Text* words = w::Label("LoadingText", canvas, {0.5f, 0}, {900, 40}, {0, 232}, "Loading...", 28,
                             ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold);
  GameObject* disclaimer = PictureElement("Disclaimer", canvas, {0.5f, 0}, {720, 140}, {0, 90});
  disclaimer->SetActive(false);

  GameObject* homeAd = w::Element("PanelHomeAd", canvas, {1, 1}, {250, 60}, {-140, -45});
  w::AddImage(homeAd, pal::kPanel, false);
  w::AddLabel(homeAd, "MORE GAMES", 22, ui::TextAnchor::MiddleCenter, pal::kAccent, ui::FontStyle::Bold);

  // The native pop-up's backdrop, the house ads' long-lived object (brought up
  // once the configuration is read) and the native-ad holders.
  GameObject* nativePopup = w::Fill("NativePopup", canvas);
  w::AddImage(nativePopup, Color(0, 0, 0, 0.35f));
  GameObject* gifHandler = MakeHouseAdsHolder();
  GameObject* nativeMedium = w::Fill("FBNativeMedium", canvas);
  GameObject* nativeSmall = AddSplashNativeAds(nativeMedium, title->gameObject(), words->gameObject());
  for (GameObject* g : {nativePopup, gifHandler, nativeMedium}) g->SetActive(false);

  GameObject* cameraGo = GameObject::Create(startup_paths::kSplashCamera);
  MakeCamera(cameraGo);
  auto* q = cameraGo->AddComponent<Quorvanelocal>();
  q->admanagerTemplate = eng::Resources::Load(kAdManagerTemplate);
  q->fbnativemedium.reset(nativeMedium);
  q->fbnativesmall.reset(nativeSmall);
  q->LoadingBar.reset(bar);
  q->GifHandlerObj.reset(gifHandler);
  q->disclamerText.reset(disclaimer);
  q->NativePopup.reset(nativePopup);
  q->panelhomead.reset(homeAd);
  q->load_Text.reset(words);
  cameraGo->AddComponent<PrivacyTextGetter>()->G_loadingsplash.reset(splashPicture);
  // The new-game dialog and the house picture over the startup screen.
  GameObject::Create("PopupView")->AddComponent<PopupView>();
}

void RegisterStartupScenes() {
  eng::SceneManager::Register(0, "Consent", [](eng::Scene&) { BuildConsentScene(); });
  eng::SceneManager::Register(1, "Splash", [](eng::Scene&) { BuildSplashScene(); });
}

// ---- the main menu's privacy panels ----

void AddPrivacyPanels(GameObject* canvasRoot) {
  if (!canvasRoot) return;
  GameObject* root = w::Fill(startup_paths::kPrivacyRoot, canvasRoot);
  w::AddImage(root, Color(0.02f, 0.03f, 0.05f, 0.85f));
  // Its buttons call the consent operations; kept inactive so it never runs
  // the consent screen's start-up here.
  GameObject* consentGo = GameObject::Create("ConsentButtons", root);
  consentGo->SetActive(false);
  eng::Ref<AdsConsentFirstController> C(consentGo->AddComponent<AdsConsentFirstController>());

  GameObject* privacy = PictureElement("PrivacyPanel", root, {0.5f, 0.5f}, {1000, 600}, {0, 0});
  auto* text = privacy->AddComponent<Privacy_PolicyUIText>();
  ui::Text* label = w::Label("PrivacyText", privacy, {0.5f, 0.5f}, {880, 350}, {0, 0}, "", 17,
                             ui::TextAnchor::UpperLeft, Color(0.12f, 0.13f, 0.17f, 1));
  auto* labelFit = label->gameObject()->AddComponent<w::TextFit>();
  labelFit->maxSize = 17;
  labelFit->minSize = 10;
  text->privacyUI.emplace_back(label);
  GameObject* withdraw = PictureElement("WithdrawPanel", root, {0.5f, 0.5f}, {1000, 600}, {0, 0});
  ui::Text* status = w::Label("Status", withdraw, {0.5f, 0.5f}, {860, 40}, {0, -160}, "", 24,
                              ui::TextAnchor::MiddleCenter, pal::kAccent, ui::FontStyle::Bold);
  privacy->SetActive(false);
  withdraw->SetActive(false);

  auto* panels = root->AddComponent<InitializePanels>();
  panels->PrivacyPanel.reset(privacy);
  panels->WithdrawPanel.reset(withdraw);

  eng::Ref<GameObject> R(root), P(privacy), W(withdraw);
  eng::Ref<Privacy_PolicyUIText> T(text);
  eng::Ref<ui::Text> S(status);
  w::MakeButton("CloseButton", privacy, {0.5f, 0.5f}, {200, 60}, {220, -250}, "CLOSE", pal::kBlue, 24, [T, R] {
    Click();
    if (T) T->PrivacyEnd();
    if (R) R->SetActive(false);
  });
  w::MakeButton("WithdrawButton", privacy, {0.5f, 0.5f}, {320, 60}, {-180, -250}, "WITHDRAW CONSENT", pal::kRed, 22,
                [P, W, S] {
                  Click();
                  if (S) S->text = "";
                  if (P) P->SetActive(false);
                  if (W) W->SetActive(true);
                });
  w::MakeButton("WithdrawConsentButton", withdraw, {0.5f, 0.5f}, {260, 60}, {-300, -240}, "WITHDRAW", pal::kRed, 24,
                [C, S] {
                  Click();
                  if (C) C->On_withdraw();
                  if (S) S->text = "Consent withdrawn. Ads are no longer personalised.";
                });
  w::MakeButton("GiveConsentButton", withdraw, {0.5f, 0.5f}, {260, 60}, {0, -240}, "GIVE CONSENT", pal::kGreen, 24,
                [C, S] {
                  Click();
                  if (C) C->On_consentokMainbutton();
                  if (S) S->text = "Thank you! Consent given.";
                });
  w::MakeButton("BackButton", withdraw, {0.5f, 0.5f}, {260, 60}, {300, -240}, "BACK", pal::kGrey, 24, [P, W] {
    Click();
    if (W) W->SetActive(false);
    if (P) P->SetActive(true);
  });
  root->SetActive(false);

  eng::Transform* topT = canvasRoot->transform()->Find("TopBar");
  GameObject* top = topT ? topT->gameObject() : canvasRoot;
  w::MakeButton("PrivacyButton", top, {0, topT ? 0.5f : 1.f}, {150, 52}, {topT ? 470.f : 100.f, topT ? 0.f : -40.f},
                "PRIVACY", pal::kGrey, 22, [T, R, P, W] {
                  Click();
                  if (T) T->OnPrivacyClick();
                  if (W) W->SetActive(false);
                  if (R) R->SetActive(true);
                  if (P) P->SetActive(true);
                });
}

}  // namespace app
