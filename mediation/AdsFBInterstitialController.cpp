// Audience Network interstitial: loads with the unit-id fallback, shows,
// and loads the next one at once.
#include "mediation/AdsFBInterstitialController.h"

#include "mediation/AdsSafe.h"
#include "platform/engine/engine.h"

using namespace mediation;

// Keeps one interstitial object and loads it through up to three unit ids. check1 and check2
// record which steps have failed, and SelectedId turns them into the id for the next load.
// loadinterstitial works with the flags as they stand, while LoadInterstitial clears them first
// and so begins again at the _Custom id. The manager reads isLoaded to decide whether this network
// can show.
void AdsFBInterstitialController::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsFBInterstitialController::Start() {
  AdsGuard([&] {
    isLoaded = false;
    check1 = false;
    check2 = false;
    loadinterstitial();
  });
}

void AdsFBInterstitialController::OnDestroy() {
  if (interstitialAd) interstitialAd->Dispose();
  Debug("InterstitialAdTest was destroyed!");
  // The shared reference is cleared only if it still names this object, so an older one going away
  // cannot drop its successor.
  if (instance.get() == this) instance.reset();
}

std::string AdsFBInterstitialController::IdFor(int selector, int step) {
  const AdText* ids[3][3] = {
      {&AdIDs::FBInter_CustomID, &AdIDs::FBInterID, &AdIDs::FBInter_AllID},
      {&AdIDs::FBInterExit_CustomID, &AdIDs::FBInterExitID, &AdIDs::FBInterExit_AllID},
      {&AdIDs::FBInterPanel_CustomID, &AdIDs::FBInterPanelID, &AdIDs::FBInterPanel_AllID},
  };
  // Unknown selectors use the general set and steps are clamped: selector 7 with step 5 gives
  // FBInter_AllID, selector 2 with step 1 gives FBInterPanelID.
  int set = (selector == 1 || selector == 2) ? selector : 0;
  return Id(*ids[set][step < 0 ? 0 : step > 2 ? 2 : step]);
}

std::string AdsFBInterstitialController::SelectedId() const {
  return IdFor(fb_idSelector, !check1 ? 0 : !check2 ? 1 : 2);
}

void AdsFBInterstitialController::LoadInterstitial() {
  AdsGuard([&] {
    check1 = false;
    check2 = false;
    loadinterstitial();
  });
}

void AdsFBInterstitialController::loadinterstitial() {
  AdsGuard([&] {
    if (interstitialAd) {
      Debug("DISPOSE");
      interstitialAd->Dispose();
    }
    // Kept in a member so that the failure callback can name the id it asked for.
    interID = SelectedId();
    interstitialAd = fan::InterstitialAd::Create(interID);
    interstitialAd->Register(gameObject());
    // The callbacks hold an engine reference and test it, so one that arrives after the component
    // has gone does nothing.
    eng::Ref<AdsFBInterstitialController> self(this);
    interstitialAd->didLoad = [self] {
      if (!self) return;
      Debug("Interstitial ad loaded.");
      self->isLoaded = true;
      self->check1 = false;
      self->check2 = false;
    };
    interstitialAd->didFailWithError = [self](const std::string& error) {
      if (!self) return;
      self->isLoaded = false;
      Debug("Interstitial ad failed to load with error:-" + self->interID + "-:" + error);
      // The first failure moves on to the plain id and the second to _All. A third finds both
      // flags set and ends the chain until LoadInterstitial or ShowInterstitial clears them.
      if (!self->check1) {
        self->check1 = true;
        self->loadinterstitial();
      } else if (!self->check2) {
        self->check2 = true;
        self->loadinterstitial();
      }
    };
    interstitialAd->willLogImpression = [] { Debug("Interstitial ad logged impression."); };
    interstitialAd->didClick = [] { Debug("Interstitial ad clicked."); };
    interstitialAd->activityDestroyed = [] {
      Debug("Interstitial activity destroyed without being closed first.");
      Debug("Game should resume.");
    };
    // Loading starts after the callbacks are attached, so an early result is not missed.
    interstitialAd->Load();
  });
}

void AdsFBInterstitialController::ShowInterstitial() {
  AdsGuard([&] {
    if (isLoaded) {
      Debug("show fb interestitial");
      isLoaded = false;
      check1 = false;
      check2 = false;
      if (!interstitialAd) throw MissingInstance("interstitialAd");
      interstitialAd->Show();
    }
    check1 = false;
    check2 = false;
    loadinterstitial();
  });
}
