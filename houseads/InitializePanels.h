// Loads the pictures of the main menu's privacy and withdraw panels.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"

class InitializePanels : public eng::Component {
 public:
  eng::Ref<eng::GameObject> PrivacyPanel;
  eng::Ref<eng::GameObject> WithdrawPanel;
  std::string imagePath1;
  std::string imagePath2;

  void Awake() override;
  void OnEnable() override;

 private:
  // Closing the panels stops their loads; a picture not yet in is asked for
  // again when they next open.
  bool privacyLoaded_ = false;
  bool withdrawLoaded_ = false;
};
