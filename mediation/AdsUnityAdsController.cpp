// Unity Ads interstitial and rewarded video over the monetization interface.
#include "mediation/AdsUnityAdsController.h"

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsSafe.h"
#include "platform/engine/engine.h"

using namespace mediation;

namespace {
// Shows Unity's interstitial and rewarded placements. Start initialises the service, which then
// loads ads by itself, so there are no request methods. Callers can ask whether a placement is
// ready; a show call starts a coroutine that waits for readiness, fetches the content and shows
// it. The result comes back through a callback, and a finished rewarded video is passed to the
// manager for payment.
constexpr const char* kVideo = "video";
constexpr const char* kRewarded = "rewardedVideo";
}  // namespace

void AdsUnityAdsController::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsUnityAdsController::Start() {
  AdsGuard([&] {
    if (!unityads::Monetization::IsSupported()) return;
    Debug("******************initialize*********************");
    unityads::Monetization::Initialize(Id(AdIDs::UnityAdID), false);
  });
}

// Not supported on the device: never ready, whichever interface initialised
// the service.
bool AdsUnityAdsController::is_unityadready() {
  // The false given to AdsGuard is the answer when the query throws. IsSupported comes first, so
  // an unsupported device is never asked about the placement.
  return AdsGuard(false, [] { return unityads::Monetization::IsSupported() && unityads::Monetization::IsReady(kVideo); });
}

bool AdsUnityAdsController::is_unityrewardvideo_Available() {
  return AdsGuard(false,
                  [] { return unityads::Monetization::IsSupported() && unityads::Monetization::IsReady(kRewarded); });
}

void AdsUnityAdsController::show_interestAd() {
  AdsGuard([&] {
    Debug("show unity interestitial");
    StartCoroutine(ShowAdWhenReady(), "ShowAdWhenReady");
  });
}

// Checks every quarter second and has no time limit, so the coroutine stays alive until the
// placement is ready.
eng::Routine AdsUnityAdsController::ShowAdWhenReady() {
  while (!unityads::Monetization::IsReady(kVideo)) co_await eng::WaitForSeconds(0.25f);
  auto content = std::dynamic_pointer_cast<unityads::ShowAdContent>(unityads::Monetization::GetPlacementContent(kVideo));
  // The cast gives null when the content is missing or is not a showable ad; the coroutine then
  // ends without showing anything.
  if (!content) co_return;
  // The callback may run after this component is destroyed, so it holds a Ref that it can test
  // instead of a bare this.
  eng::Ref<AdsUnityAdsController> self(this);
  unityads::ShowOptions options;
  options.finished = [self](unityads::ShowResult r) {
    if (self) self->HandleInterstitialResult(r);
  };
  content->Show(std::move(options));
}

// Only logs; an interstitial's outcome changes no state here.
void AdsUnityAdsController::HandleInterstitialResult(unityads::ShowResult result) {
  Debug("HandleInterstitialResult");
  switch (result) {
    case unityads::ShowResult::Failed: Debug("The unity ad failed to be shown."); break;
    case unityads::ShowResult::Skipped: Debug("The unity ad was skipped before reaching the end."); break;
    case unityads::ShowResult::Finished: Debug("The unity ad was successfully shown."); break;
  }
}

void AdsUnityAdsController::ShowRewardedAd() {
  AdsGuard([&] { StartCoroutine(WaitForAd(), "WaitForAd"); });
}

// Works like ShowAdWhenReady, but checks on every frame, so the video starts as soon as it is
// ready.
eng::Routine AdsUnityAdsController::WaitForAd() {
  while (!unityads::Monetization::IsReady(kRewarded)) co_await eng::NextFrame{};
  auto content =
      std::dynamic_pointer_cast<unityads::ShowAdContent>(unityads::Monetization::GetPlacementContent(kRewarded));
  if (!content) co_return;
  eng::Ref<AdsUnityAdsController> self(this);
  unityads::ShowOptions options;
  options.finished = [self](unityads::ShowResult r) {
    if (self) self->HandleRewardResult(r);
  };
  content->Show(std::move(options));
}

// Only Finished pays; a skipped or failed video is just logged. With no manager, Need throws,
// AdsGuard ends the handler and no reward is given.
void AdsUnityAdsController::HandleRewardResult(unityads::ShowResult result) {
  AdsGuard([&] {
    Debug("HandleRewardResult");
    switch (result) {
      case unityads::ShowResult::Failed: Debug("The unity reward ad failed to be shown."); break;
      case unityads::ShowResult::Skipped: Debug("The unity reward ad was skipped before reaching the end."); break;
      case unityads::ShowResult::Finished:
        Debug("The unity reward ad was successfully shown.");
        Need(AdsMainManagerController::instance, "AdsMainManagerController.instance").give_Reward();
        break;
    }
  });
}
