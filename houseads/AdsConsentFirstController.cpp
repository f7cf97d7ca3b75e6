// Consent once per install: the first visit of a run passes straight on to
// the splash scene when consent was given before.
#include "houseads/AdsConsentFirstController.h"

#include "adsdk/StartupAssets.h"
#include "platform/analytics/paired_event.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"

void AdsConsentFirstController::Start() {
  // firstcount lets the jump happen only once, so a later visit to this scene stays here and
  // consent can be changed even though it is stored.
  if (firstcount == 0) {
    firstcount = 1;
    // Start does not return after asking for the scene, so the pictures below are requested in
    // that case too.
    if (eng::PlayerPrefs::GetInt("ConsentAd", 0) != 0) eng::SceneManager::LoadScene(1);
  }
  const std::string prefix = startup_assets::StoredGameId();
  imagePath1 = startup_assets::StreamingAddress(prefix, "ConsentS1.jpg");
  imagePath2 = startup_assets::StreamingAddress(prefix, "ConsentS2.jpg");
  // The callback captures its own copy of the reference instead of this, and checks it when the
  // load ends, since the panel may be gone by then.
  eng::Ref<eng::GameObject> untick = consentad_untickpanel;
  // The panel comes up even without its picture, so the screen can always be answered.
  StartCoroutine(startup_assets::LoadPictureInto(imagePath1, untick,
                                                 [untick](auto) {
                                                   // Consent is read again when the load ends, because
                                                   // it may have been given in the meantime; the
                                                   // unticked panel then stays hidden.
                                                   if (eng::PlayerPrefs::GetInt("ConsentAd", 0) == 0)
                                                     if (eng::GameObject* p = untick.get()) p->SetActive(true);
                                                 }),
                 "LoadConsentS1");
  StartCoroutine(startup_assets::LoadPictureInto(imagePath2, consenttad_tickpanel), "LoadConsentS2");
}

// The tick buttons only swap the two panels; nothing is stored until one of the consent methods
// below runs.
void AdsConsentFirstController::On_tickbutton() {
  if (eng::GameObject* p = consenttad_tickpanel.get()) p->SetActive(true);
  if (eng::GameObject* p = consentad_untickpanel.get()) p->SetActive(false);
}

void AdsConsentFirstController::On_Untickbutton() {
  if (eng::GameObject* p = consentad_untickpanel.get()) p->SetActive(true);
  if (eng::GameObject* p = consenttad_tickpanel.get()) p->SetActive(false);
}

// The choice is stored before the scene changes, so the next run can skip this screen.
void AdsConsentFirstController::On_consentokbutton() {
  eng::PlayerPrefs::SetInt("ConsentAd", 1);
  eng::SceneManager::LoadScene(1);
}

// Stores the same consent but stays in the current scene and logs an event.
void AdsConsentFirstController::On_consentokMainbutton() {
  eng::PlayerPrefs::SetInt("ConsentAd", 1);
  analytics::LogPairedEvent("Main Menu Consent Check");
}

// Storing 0 makes the next run stop at the consent screen again.
void AdsConsentFirstController::On_withdraw() {
  eng::PlayerPrefs::SetInt("ConsentAd", 0);
  analytics::LogPairedEvent("Main Menu Consent UnCheck");
}
