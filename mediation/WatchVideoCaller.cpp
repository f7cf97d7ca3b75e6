// The rewarded-video button.
#include "mediation/WatchVideoCaller.h"

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsSafe.h"
#include "platform/prefs/prefs.h"

using namespace mediation;

void WatchVideoCaller::showvideo() {
  AdsGuard([&] {
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    // One subscriber at a time: pressing twice before a reward pays once.
    m.removeall_rewardevent();
    eng::Ref<WatchVideoCaller> self(this);
    AdsMainManagerController::videocomplete.Add([self](void* s, void* a) {
      if (self) self->increasetext(s, a);
    });
    m.loadReward_VideoAd();
  });
}

void WatchVideoCaller::increasetext(void*, void*) {
  rewardamount += kReward;
  eng::PlayerPrefs::SetInt(kTotalEarningKey, rewardamount);
  // The video promised coins: they go to the player too, not only to the
  // running total.
  if (wallet) wallet->Pay(kReward);
}
