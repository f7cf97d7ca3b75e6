// The "AdLoading" panel.
#include "mediation/AdLoadWarning.h"

#include "mediation/AdCalling.h"
#include "mediation/AdsSafe.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/ui.h"

using namespace mediation;

// Puts up a short-lived notice and passes the interstitial request on to AdCalling. Instance
// instantiates the template when no live panel is held, and CallAdWarning stamps the real time,
// activates the panel and forwards the type. Update then measures against that stamp and switches
// the object off once the time is up. Until then the card is placed afresh on each update, because
// the buttons beneath it can change. BuildTemplate makes the hierarchy, and its child name "Card"
// has to stay the one KeepClearOfButtons looks up.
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
  // Restarts the countdown for a request made while the panel is already up, when activating it
  // again need not bring another OnEnable.
  shownAt_ = eng::Time::realtimeSinceStartup();
  gameObject()->SetActive(true);
  AdCalling::showAd(LoadType);
}

void AdLoadWarning::LoadIT() { gameObject()->SetActive(false); }

void AdLoadWarning::OnEnable() {
  shownAt_ = eng::Time::realtimeSinceStartup();
  KeepClearOfButtons();
}

void AdLoadWarning::Update() {
  // Real time: the level freezes game time before it asks for an ad.
  if (eng::Time::realtimeSinceStartup() - shownAt_ >= hideAfterSeconds) {
    // With the default 1.5 seconds, a panel stamped at 10.0 goes away on the first update at or
    // after 11.5.
    LoadIT();
    return;
  }
  // The screen under it may still be opening (a level's end panel).
  KeepClearOfButtons();
}

void AdLoadWarning::KeepClearOfButtons() {
  eng::Transform* cardT = transform()->Find("Card");
  auto* card = cardT ? cardT->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
  if (!card) return;
  // The buttons a player could press right now, on the other canvases.
  std::vector<media::Rect> buttons;
  auto collect = [&](eng::Scene* s) {
    if (!s || s->unloading()) return;
    for (auto& go : s->allObjects()) {
      // The panel's own children are left out, so the notice never tries to avoid itself.
      if (!go || !go->activeInHierarchy() || go->transform()->IsChildOf(transform())) continue;
      auto* b = go->GetComponent<ui::Selectable>();
      auto* rt = go->GetComponent<ui::RectTransform>();
      if (b && rt && b->IsInteractable() && rt->canvas()) buttons.push_back(rt->screenRect());
    }
  };
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i) collect(eng::SceneManager::GetSceneAt(i));
  // The size is read once and handed back to Place, so the card moves without being resized.
  const eng::Vec2 size = card->sizeDelta;
  struct Spot {
    eng::Vec2 anchor, position;
  };
  // The half height plus 24 leaves a gap of 24 to the edge: a card 90 high has its centre 45 + 24
  // = 69 from the top or bottom.
  const Spot spots[] = {{{0.5f, 0.5f}, {0, 0}}, {{0.5f, 1.f}, {0, -size.y / 2 - 24}}, {{0.5f, 0.f}, {0, size.y / 2 + 24}}};
  for (const Spot& spot : spots) {
    // The card is really moved before it is measured, so the comparison uses screen coordinates
    // for both sides.
    card->Place(spot.anchor, size, spot.position, {0.5f, 0.5f});
    const media::Rect r = card->screenRect();
    bool clear = true;
    // Two rectangles are apart when one ends before the other begins on either axis; touching
    // edges count as clear. With no buttons the middle is taken at once.
    for (const media::Rect& b : buttons)
      clear = clear && (r.x + r.width <= b.x || b.x + b.width <= r.x || r.y + r.height <= b.y || b.y + b.height <= r.y);
    if (clear) return;
  }
  card->Place(spots[0].anchor, size, spots[0].position, {0.5f, 0.5f});  // nowhere clear: the middle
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
  // The background takes no raycasts, so it does not catch taps meant for the screen below.
  bg->raycastTarget = false;

  eng::GameObject* label = eng::GameObject::Create("Text", card);
  label->setLayer(kUiLayer);
  ui::RectTransform::Of(label)->Stretch();
  ui::Text::AddLabel(label, "Loading ad\xE2\x80\xA6", 30, ui::TextAnchor::MiddleCenter, eng::Color(0.96f, 0.96f, 0.98f, 1));

  root->AddComponent<AdLoadWarning>();
}
