// Audience Network rewarded video: loads with the unit-id fallback; the
// completion callback is the one place this network pays.
#include "mediation/AdsFB_RewardVideoController.h"

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsSafe.h"
#include "platform/engine/engine.h"

using namespace mediation;

// Keeps one rewarded video ready, falling back over three unit ids when a load fails. The manager
// reads isLoaded and calls ShowRewardedVideo. A finished video goes back to the manager through
// the complete callback, and the manager then asks for the next load. check1 and check2 hold the
// fallback step, which LoadRewardedVideo resets and loadrewardedvideo leaves as it is.
void AdsFB_RewardVideoController::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsFB_RewardVideoController::Start() {
  AdsGuard([&] {
    isLoaded = false;
    check1 = false;
    check2 = false;
    loadrewardedvideo();
  });
}

void AdsFB_RewardVideoController::OnDestroy() {
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  if (instance.get() == this) instance.reset();
}

// No flag set gives the _Custom id, check1 alone the plain id, and both flags the _All id.
std::string AdsFB_RewardVideoController::SelectedId() const {
  if (!check1) return Id(AdIDs::FBVideoID_Custom);
  if (!check2) return Id(AdIDs::FBVideoID);
  return Id(AdIDs::FBVideoID_All);
}

void AdsFB_RewardVideoController::LoadRewardedVideo() {
  AdsGuard([&] {
    check1 = false;
    check2 = false;
    loadrewardedvideo();
  });
}

void AdsFB_RewardVideoController::loadrewardedvideo() {
  AdsGuard([&] {
    interID = SelectedId();
    // The previous object is replaced, not disposed: a video still on
    // screen keeps its callbacks and can still pay.
    rewardedVideoAd = fan::RewardedVideoAd::Create(interID);
    rewardedVideoAd->Register(gameObject());
    eng::Ref<AdsFB_RewardVideoController> self(this);
    rewardedVideoAd->didLoad = [self] {
      if (!self) return;
      Debug("RewardedVideo ad loaded.");
      // The fallback flags stay as they are here, so they still tell which id filled;
      // LoadRewardedVideo clears them for the next round.
      self->isLoaded = true;
    };
    rewardedVideoAd->didFailWithError = [self](const std::string& error) {
      if (!self) return;
      Debug("RewardedVideo ad failed to load with error: " + error);
      self->isLoaded = false;
      // Each of the first two failures sets one flag and loads again. With both set, a further
      // failure stops, which keeps the chain at three requests.
      if (!self->check1) {
        self->check1 = true;
        self->loadrewardedvideo();
      } else if (!self->check2) {
        self->check2 = true;
        self->loadrewardedvideo();
      }
    };
    // Captures nothing and looks the manager up when it fires, so the payment does not depend on
    // this component still existing.
    rewardedVideoAd->complete = [] {
      AdsGuard([] {
        Need(AdsMainManagerController::instance, "AdsMainManagerController.instance").give_Reward();
        Debug("RewardedVideo ad complete");
      });
    };
    rewardedVideoAd->willLogImpression = [] { Debug("RewardedVideo ad logged impression."); };
    rewardedVideoAd->didClick = [] { Debug("RewardedVideo ad clicked."); };
    rewardedVideoAd->didClose = [] { Debug("RewardedVideo ad Close"); };
    rewardedVideoAd->Load();
  });
}

void AdsFB_RewardVideoController::ShowRewardedVideo() {
  AdsGuard([&] {
    if (isLoaded) {
      if (!rewardedVideoAd) throw MissingInstance("rewardedVideoAd");
      rewardedVideoAd->Show();
      // No reload starts here. A completed video reaches Request_RewardedVideoAd through
      // give_Reward, which loads again once this flag is false.
      isLoaded = false;
      return;
    }
    check1 = false;
    check2 = false;
    loadrewardedvideo();
  });
}
