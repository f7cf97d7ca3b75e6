// The "AdLoading" panel.
#include "mediation/AdLoadWarning.h"

#include "mediation/AdCalling.h"
#include "mediation/AdsSafe.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/ui/ui.h"

using namespace mediation;

AdLoadWarning& AdLoadWarning::Instance() {
  if (!live_) {
    Debug("Null");
    if (!eng::Resources::Has(kTemplate)) throw MissingInstance(std::string("template ") + kTemplate);
    eng::GameObject* go = eng::Instantiate(kTemplate);
    AdLoadWarning* panel = go ? go->GetComponent<AdLoadWarning>() : nullptr;
    if (!panel) throw MissingInstance(std::string("AdLoadWarning of ") + kTemplate);
    live_.reset(panel);
  }
  return *live_;
}

void AdLoadWarning::CallAdWarning(AdType type) {
  Debug("Activing");
  LoadType = type;
  shownAt_ = eng::Time::realtimeSinceStartup();
  gameObject()->SetActive(true);
  AdCalling::showAd(LoadType);
}

void AdLoadWarning::LoadIT() { gameObject()->SetActive(false); }

void AdLoadWarning::OnEnable() { shownAt_ = eng::Time::realtimeSinceStartup(); }

void AdLoadWarning::Update() {
  // Real time: the level freezes game time before it asks for an ad.
  if (eng::Time::realtimeSinceStartup() - shownAt_ >= hideAfterSeconds) LoadIT();
}

void AdLoadWarning::BuildTemplate(eng::GameObject* root) {
  constexpr int kUiLayer = 5;
  root->setLayer(kUiLayer);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 900;  // over the screens, under the ads themselves
  canvas->keepBottomStripClear = true;
  ui::RectTransform::Of(root)->Stretch();

  eng::GameObject* card = eng::GameObject::Create("Card", root);
  card->setLayer(kUiLayer);
  ui::RectTransform::Of(card)->Place({0.5f, 0.5f}, {360, 90}, {0, 0}, {0.5f, 0.5f});
  auto* bg = card->AddComponent<ui::Image>();
  bg->color = eng::Color(0.05f, 0.06f, 0.09f, 0.85f);
  bg->raycastTarget = false;

  eng::GameObject* label = eng::GameObject::Create("Text", card);
  label->setLayer(kUiLayer);
  ui::RectTransform::Of(label)->Stretch();
  auto* text = label->AddComponent<ui::Text>();
  text->text = "Loading ad\xE2\x80\xA6";
  text->fontSize = 30;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->color = eng::Color(0.96f, 0.96f, 0.98f, 1);
  text->raycastTarget = false;

  root->AddComponent<AdLoadWarning>();
}
