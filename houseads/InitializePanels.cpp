// "PrivacyPanel.jpg" into the privacy panel (then shown) and
// "WithDrawpanel.jpg" into the withdraw panel (left hidden).
#include "houseads/InitializePanels.h"

#include "adsdk/StartupAssets.h"
#include "platform/engine/log.h"

void InitializePanels::Awake() {
  const std::string prefix = startup_assets::StoredGameId();
  imagePath1 = startup_assets::StreamingAddress(prefix, "PrivacyPanel.jpg");
  imagePath2 = startup_assets::StreamingAddress(prefix, "WithDrawpanel.jpg");
  eng::Log::Info(imagePath1);
  eng::Log::Info(imagePath2);
}

// Runs right after Awake when the panels are first shown, and again on every
// later opening; the loads stop while the panels are closed.
void InitializePanels::OnEnable() {
  eng::Ref<InitializePanels> self(this);
  if (!privacyLoaded_) {
    eng::Ref<eng::GameObject> privacy = PrivacyPanel, withdraw = WithdrawPanel;
    // The picture can arrive after the player has already gone on to the
    // withdraw panel; the privacy panel then stays hidden behind it.
    StartCoroutine(startup_assets::LoadPictureInto(imagePath1, privacy,
                                                   [self, privacy, withdraw](auto) {
                                                     if (InitializePanels* c = self.get()) c->privacyLoaded_ = true;
                                                     eng::GameObject* w = withdraw.get();
                                                     if (w && w->activeSelf()) return;
                                                     if (eng::GameObject* p = privacy.get()) p->SetActive(true);
                                                   }),
                   "LoadPrivacyPanel");
  }
  if (!withdrawLoaded_)
    StartCoroutine(startup_assets::LoadPictureInto(imagePath2, WithdrawPanel,
                                                   [self](auto) {
                                                     if (InitializePanels* c = self.get()) c->withdrawLoaded_ = true;
                                                   }),
                   "LoadWithdrawPanel");
}
