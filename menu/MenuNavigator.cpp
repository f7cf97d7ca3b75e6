#include "menu/MenuNavigator.h"

#include "platform/engine/gameobject.h"
#include "menu/RewardScreens.h"
#include "platform/engine/input.h"
#include "platform/ui/selectable.h"

using eng::GameObject;

void MenuNavigator::PressButton(GameObject* root, const char* path) {
  eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
  ui::Button* b = t ? t->gameObject()->GetComponent<ui::Button>() : nullptr;
  if (b && b->interactable && t->gameObject()->activeInHierarchy()) b->onClick.Invoke();
}

bool MenuNavigator::AnyOpen() const {
  MainMenuHandler* h = handler.get();
  if (!h) return true;
  for (auto& m : h->Menus)
    if (m && m->activeSelf()) return true;
  return (h->loadingScreen && h->loadingScreen->activeSelf()) ||
         (h->loadingScreen1 && h->loadingScreen1->activeSelf());
}

void MenuNavigator::LateUpdate() {
  MainMenuHandler* h = handler.get();
  if (!h || h->levelLoadPending()) return;
  if (GameObject* privacy = privacyRoot.get(); privacy && privacy->activeSelf()) {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) {
      eng::Transform* withdraw = privacy->transform()->Find("WithdrawPanel");
      if (withdraw && withdraw->gameObject()->activeSelf())
        PressButton(privacy, "WithdrawPanel/BackButton");
      else
        PressButton(privacy, "PrivacyPanel/CloseButton");
    }
    return;
  }
  // The reward screens over the menu answer the back key themselves.
  if (eng::Input::GetKeyDown(eng::Key::Escape) && !menu::RewardScreenOpen()) {
    if (exitPanel && exitPanel->activeSelf()) {
      h->QuitNo();
      h->EnableMenu(garage.get());
    } else if (garage && !garage->activeSelf() && AnyOpen()) {
      h->EnableMenu(garage.get());
    } else if (exitPanel) {
      h->extadd();
      h->EnableMenu(exitPanel.get());
    }
  }
  if (!AnyOpen() && garage) garage->SetActive(true);
}
