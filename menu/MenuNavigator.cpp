#include "menu/MenuNavigator.h"

#include "platform/engine/back_key.h"
#include "platform/engine/gameobject.h"
#include "platform/ui/selectable.h"

using eng::GameObject;

bool MenuNavigator::PressButton(GameObject* root, const char* path) {
  eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
  ui::Button* b = t ? t->gameObject()->GetComponent<ui::Button>() : nullptr;
  if (!b || !b->interactable || !t->gameObject()->activeInHierarchy()) return false;
  b->onClick.Invoke();
  return true;
}

bool MenuNavigator::AnyOpen() const {
  MainMenuHandler* h = handler.get();
  if (!h) return true;
  for (auto& m : h->Menus)
    if (m && m->activeSelf()) return true;
  return (h->loadingScreen && h->loadingScreen->activeSelf()) ||
         (h->loadingScreen1 && h->loadingScreen1->activeSelf());
}

void MenuNavigator::Awake() {
  eng::BackKey::Register(this, eng::back_layer::kPanel, [this] { return BackFromPrivacy(); });
  eng::BackKey::Register(this, eng::back_layer::kScreen, [this] { return BackFromPanels(); });
}

bool MenuNavigator::BackFromPrivacy() {
  GameObject* privacy = privacyRoot.get();
  if (!privacy || !privacy->activeSelf()) return false;
  eng::Transform* withdraw = privacy->transform()->Find("WithdrawPanel");
  if (withdraw && withdraw->gameObject()->activeSelf())
    PressButton(privacy, "WithdrawPanel/BackButton");
  else
    PressButton(privacy, "PrivacyPanel/CloseButton");
  return true;
}

bool MenuNavigator::BackFromPanels() {
  MainMenuHandler* h = handler.get();
  if (!h) return false;
  // A level is loading, or the graphics are being applied: nothing to go back to.
  if (h->levelLoadPending() || (h->loadingScreen && h->loadingScreen->activeSelf()) ||
      (h->loadingScreen1 && h->loadingScreen1->activeSelf()))
    return true;
  if (exitPanel && exitPanel->activeSelf()) {
    // "No" to the question, back in the garage.
    h->QuitNo();
    h->EnableMenu(garage.get());
    return true;
  }
  for (auto& m : h->Menus) {
    GameObject* panel = m.get();
    if (!panel || !panel->activeSelf() || panel == garage.get()) continue;
    // The panel's own way back (BACK steps to the panel before it, X closes
    // it); a panel without one gives way to the garage.
    if (!PressButton(panel, "BackButton") && !PressButton(panel, "CloseButton")) h->EnableMenu(garage.get());
    return true;
  }
  if (exitPanel) {
    h->extadd();
    h->EnableMenu(exitPanel.get());
  }
  return true;
}

void MenuNavigator::LateUpdate() {
  MainMenuHandler* h = handler.get();
  if (!h || h->levelLoadPending()) return;
  if (!AnyOpen() && garage) garage->SetActive(true);
}
