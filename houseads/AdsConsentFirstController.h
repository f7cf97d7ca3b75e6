// The consent screen (build index 0) and the consent buttons of the main
// menu. Consent lives in the stored key "ConsentAd" (1 given, 0 not).
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"

class AdsConsentFirstController : public eng::Component {
 public:
  // Shown while consent is not ticked; its image shows "ConsentS1.jpg".
  eng::Ref<eng::GameObject> consentad_untickpanel;
  // Shown while consent is ticked; its image shows "ConsentS2.jpg".
  eng::Ref<eng::GameObject> consenttad_tickpanel;
  std::string imagePath1;
  std::string imagePath2;
  // 0 until the consent screen has started once in this run.
  static inline int firstcount = 0;

  void Start() override;

  void On_tickbutton();
  void On_Untickbutton();
  // Stores consent and goes on to the splash scene.
  void On_consentokbutton();
  // The main menu's consent and withdraw buttons.
  void On_consentokMainbutton();
  void On_withdraw();
};
