// Templates and scene placement of the mediation components.
#include "mediation/Mediation.h"

#include <algorithm>

#include "adsdk/AdIDs.h"

#include "mediation/AdCallingHelper.h"
#include "mediation/AdLoadWarning.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsFB_BannerController.h"
#include "mediation/AdsFB_RewardVideoController.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsUnityAdsController.h"
#include "mediation/AdsUtils.h"
#include "mediation/DecisionLog.h"
#include "mediation/GameplayPrefab.h"
#include "mediation/LevelPlayerPrefab.h"
#include "mediation/MainMenuPrefab.h"
#include "mediation/UnityBanner.h"
#include "mediation/WatchVideoCaller.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/resources.h"
#include "platform/ui/ui.h"

namespace mediation {

namespace {

// Assembles the objects that carry the ad components. RegisterTemplates gives the resources the
// builders for the ad manager and the loading panel, and the two Attach functions call it before
// adding a scene's own components, so the templates are known by the time those components start.
// ResetState puts the layer's static state back.
constexpr int kUiLayer = 5;

eng::GameObject* Child(const std::string& name, eng::GameObject* parent) {
  return eng::GameObject::Create(name, parent);
}

// Builds only the look and the button itself; AttachMenuCallPoints adds the click handler.
ui::Button* VideoButton(eng::GameObject* parent) {
  eng::GameObject* go = eng::GameObject::Create("WatchVideoButton", parent);
  go->setLayer(kUiLayer);
  ui::RectTransform::Of(go)->Place({1, 0}, {220, 64}, {-130, 50}, {0.5f, 0.5f});
  auto* face = go->AddComponent<ui::Image>();
  face->color = eng::Color(0.55f, 0.25f, 0.8f, 1);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = face;
  eng::GameObject* label = eng::GameObject::Create("Text", go);
  label->setLayer(kUiLayer);
  ui::RectTransform::Of(label)->Stretch();
  ui::Text::AddLabel(label, "WATCH VIDEO\n+100", 20, ui::TextAnchor::MiddleCenter, eng::Color::White(), ui::FontStyle::Bold);
  return b;
}

}  // namespace

// The manager and the banner positions share the root, while each adapter gets a named child
// object of its own.
void BuildAdManager(eng::GameObject* root) {
  root->AddComponent<AdsMainManagerController>();
  root->AddComponent<AdsUtils>();
  Child("AdmobAds", root)->AddComponent<AdsManagerMainMenu>();
  Child("FBInterstitial", root)->AddComponent<AdsFBInterstitialController>();
  Child("FBRewardVideo", root)->AddComponent<AdsFB_RewardVideoController>();
  Child("FBBanner", root)->AddComponent<AdsFB_BannerController>();
  Child("UnityAds", root)->AddComponent<AdsUnityAdsController>();
}

void RegisterTemplates() {
  eng::Resources::Register(kAdManagerTemplate, BuildAdManager);
  eng::Resources::Register(AdLoadWarning::kTemplate, AdLoadWarning::BuildTemplate);
}

eng::GameObject* AttachMenuCallPoints(eng::GameObject* buttonParent, eng::GameObject* levelLoadingScreen) {
  RegisterTemplates();
  eng::GameObject* ads = eng::GameObject::Create("MenuAds");
  ads->AddComponent<AdCallingHelper>();
  ads->AddComponent<AdsUtils>();
  ads->AddComponent<UnityBanner>();
  ads->AddComponent<MainMenuPrefab>();
  if (levelLoadingScreen) levelLoadingScreen->AddComponent<LevelPlayerPrefab>();
  // A null parent costs only the button: the menu components and the level-screen component are
  // already attached, and the caller gets null.
  if (!buttonParent) return nullptr;
  ui::Button* button = VideoButton(buttonParent);
  auto* caller = button->gameObject()->AddComponent<WatchVideoCaller>();
  eng::Ref<WatchVideoCaller> c(caller);
  // The listener holds a Ref and tests it at each click, so a click after the caller is gone does
  // nothing.
  button->onClick.AddListener([c] {
    if (c) c->showvideo();
  });
  return button->gameObject();
}

// Unlike the menu, a level gets no UnityBanner and no video button. A null panel leaves out only
// GameplayPrefab; the helper and banner positions are still created.
void AttachLevelCallPoints(eng::GameObject* gameplayPanel) {
  RegisterTemplates();
  eng::GameObject* ads = eng::GameObject::Create("LevelAds");
  ads->AddComponent<AdCallingHelper>();
  ads->AddComponent<AdsUtils>();
  if (gameplayPanel) gameplayPanel->AddComponent<GameplayPrefab>();
}

// A configured delay of 2 gives 2 + 0.5 = 2.5 seconds. With no value, or one ParseDelay gets
// nothing from, the delay counts as 1 and the result is 1.5; a negative delay is raised to 0,
// giving 0.5.
float AdRequestSeconds() {
  std::optional<float> delay = AdIDs::AdDelayValue ? AdCallingHelper::ParseDelay(*AdIDs::AdDelayValue) : std::nullopt;
  return std::max(0.f, delay.value_or(1.f)) + 0.5f;
}

// Touches static state only: registered templates and existing objects stay. The house-ad
// components and links have their own ResetState. With mainmenufirst true again, the next menu
// Start counts as the run's first visit.
void ResetState() {
  AdsMainManagerController::ResetState();
  AdsManagerMainMenu::ResetState();
  MainMenuPrefab::mainmenufirst = true;
  AdCallingHelper::PanelActivate = false;
  DecisionLog::ResetState();
}

}  // namespace mediation
