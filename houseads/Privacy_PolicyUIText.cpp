// The privacy text on labels: read once per run, then taken from `result`.
#include "houseads/Privacy_PolicyUIText.h"

#include "adsdk/AdComponents.h"
#include "adsdk/AdsGuard.h"
#include "houseads/PrivacyText.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"

// Fills the labels from a text shared by all instances, starting the read only when none has been
// started. Later instances outside the first scene copy the stored text at once, and the click
// handlers hide and reload the banner around the privacy view.
void Privacy_PolicyUIText::Start() {
  filePath = houseads::PrivacyTextPath();
  eng::Scene* scene = gameObject()->scene();
  const bool consentScene = scene && scene->buildIndex() == 0;
  if (consentScene) {
    // In build scene 0 the read starts only while "ConsentAd" is 0 or unset; a stored 1 leaves the
    // labels alone.
    if (check || eng::PlayerPrefs::GetInt("ConsentAd", 0) != 0) return;
  } else if (check) {
    Fill();
    return;
  }
  // Set before the read begins, so another instance starting meanwhile does not launch a second
  // one.
  check = true;
  eng::Ref<Privacy_PolicyUIText> self(this);
  StartCoroutine(houseads::ReadPrivacyText(filePath,
                                           [self](const std::string& text) {
                                             // The shared text is stored even if this component
                                             // has gone; only the label filling needs it alive.
                                             result = text;
                                             if (Privacy_PolicyUIText* p = self.get()) p->Fill();
                                           }),
                 "ReadPrivacyText");
}

void Privacy_PolicyUIText::Fill() {
  for (auto& label : privacyUI)
    if (ui::Text* t = label.get()) t->text = result;
}

void Privacy_PolicyUIText::OnPrivacyClick() {
  adsdk::AdsGuard([] {
    eng::Log::Info("cliked");
    adsdk::AdComponents::Current().hide_Banner();
    adsdk::AdComponents::Current().hide_Banner();
  });
}

void Privacy_PolicyUIText::PrivacyEnd() {
  adsdk::AdsGuard([] {
    eng::Log::Info("PrivacyEnd");
    adsdk::AdComponents::Current().Load_Banner_Ad();
  });
}
