// The AdMob adapter's requests, shows and handlers.
#include "mediation/AdsManagerMainMenu.h"

#include "adsdk/QuorvaneAds.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsSafe.h"
#include "mediation/AdsUtils.h"
#include "mediation/HouseAdComponents.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using namespace mediation;

namespace {

// Drives AdMob's banners, its interstitial and its shared rewarded video. A request method hooks
// up handlers and starts a load, the handlers record the result in ready flags, and the show
// methods act only on something that is ready. Start clears flags and makes the first requests, so
// the first banner load ends hidden. The views are static and can outlive the component, while the
// ready flags belong to it, so events are routed through the current instance. Rewards and banner
// state go on to the manager, and a failed big banner hands its slot to the house ads.
AdsMainManagerController& Manager() {
  return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
}
// Throws MissingInstance when the reference is empty, so it is called from code that runs inside
// AdsGuard.
AdsUtils& Utils() { return Need(AdsUtils::instance, "AdsUtils.instance"); }

admob::Request EmptyRequest() { return admob::RequestBuilder().Build(); }

// Any setting other than TOP puts the banner at the bottom.
admob::AdPosition BannerAnchor() {
  return Utils().GameBannerPositionObj == BannerPosition::TOP ? admob::AdPosition::Top : admob::AdPosition::Bottom;
}
admob::AdPosition BigBannerAnchor() {
  return Utils().GameBIGBannerPositionObj == BIGBannerPosition::RIGHT ? admob::AdPosition::TopRight
                                                                        : admob::AdPosition::TopLeft;
}

// Handlers reach the adapter through the instance field: a view outlives
// the adapter that made it.
template <class F>
auto OnAdapter(F f) {
  // Only the member pointer is captured, and the instance is looked up when the event fires. After
  // OnDestroy has cleared the instance the event is dropped; if a newer adapter has taken its
  // place, that one receives it.
  return [f](auto&&... args) {
    if (AdsManagerMainMenu* a = AdsManagerMainMenu::instance.get()) (a->*f)(args...);
  };
}

// Forgets the previous run's views and the shared video's attachment, once
// the simulated networks end their run.
void HookRunEnd() {
  // Static, so however many adapters wake up in one process, the reset callback is registered
  // once.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  ads::Simulation::OnReset([] { AdsManagerMainMenu::ResetState(); });
}

}  // namespace

// Releases the references without calling Destroy on the views. Clearing rewardHandlersAttached_
// matters most: if it stayed true, the next run's request_rewardvideo would load without attaching
// any handlers.
void AdsManagerMainMenu::ResetState() {
  nml_bannerView.reset();
  bannerView.reset();
  big_bannerView.reset();
  InterstitialView.reset();
  rewardBasedVideo = nullptr;
  IsBigBannerShowing = false;
  rewardHandlersAttached_ = false;
}

void AdsManagerMainMenu::Awake() {
  HookRunEnd();
  // The adapter that woke last becomes the one that handlers reach.
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsManagerMainMenu::OnDestroy() {
  // Cleared only while it still points here, so destroying an older adapter does not cut off a
  // newer one.
  if (instance.get() == this) instance.reset();
}

void AdsManagerMainMenu::Start() {
  AdsGuard([&] {
    // The flags are cleared ahead of the requests because a request returns early when its ready
    // flag is set. With is_admobban_show false, HandleAdLoaded keeps the first banner hidden until
    // show_normal_banner is called.
    is_admobban_show = false;
    check_interestitialAdmob = false;
    check_VideoAdmob = false;
    request_rewardvideo();
    request_interestitial();
    request_normal_banner();
  });
}

// ---- normal banner ----

void AdsManagerMainMenu::request_normal_banner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill) return;
    // A banner that has already loaded is shown again instead of being replaced; a new view is
    // built only while the flag is false.
    if (checknormalbanner) {
      show_normal_banner();
      return;
    }
    Debug("request to normal banner");
    // The old view is destroyed before the pointer is overwritten, since afterwards this class
    // could no longer reach it.
    if (nml_bannerView) nml_bannerView->Destroy();
    nml_bannerView = admob::BannerView::Create(Id(AdIDs::AdmobNormalBannerID), admob::AdSize::Banner(), BannerAnchor());
    nml_bannerView->onLoaded.Add(OnAdapter(&AdsManagerMainMenu::HandleAdLoaded));
    nml_bannerView->onFailedToLoad.Add(OnAdapter(&AdsManagerMainMenu::HandleAdFailedToLoad));
    nml_bannerView->onClosed.Add([] { Debug("HandleAdClosed event received"); });
    nml_bannerView->onLeftApplication.Add([] { Debug("HandleAdLeftApplication event received"); });
    // Load comes after the handlers are attached, so that even an immediate result reaches them.
    nml_bannerView->Load(EmptyRequest());
  });
}

void AdsManagerMainMenu::HandleAdLoaded() {
  AdsGuard([&] {
    admob::RewardedVideo& video = admob::RewardedVideo::Shared();
    // A ready rewarded video plays whenever a normal banner finishes loading.
    if (QuorvaneAds::AdmobFill && video.IsLoaded()) {
      video.Show();
      check_VideoAdmob = false;
    }
    // Set before Manager(), which throws when there is no manager: the adapter then still knows
    // its banner is loaded, but the rest of the handler is skipped.
    checknormalbanner = true;
    Manager().is_admobbaner = true;
    // Hides a banner nobody is showing yet; when one is already on show, a further load event
    // leaves it up.
    if (!is_admobban_show) hide_normal_banner();
    Debug("HandleAdLoaded event received.");
  });
}

// Takes back both the adapter's and the manager's ready flag, so the next request_normal_banner
// builds a new view instead of showing the failed one.
void AdsManagerMainMenu::HandleAdFailedToLoad(const admob::LoadError& e) {
  AdsGuard([&] {
    checknormalbanner = false;
    Manager().is_admobbaner = false;
    hide_normal_banner();
    Debug("HandleFailedToReceiveAd event received with message: " + e.message);
  });
}

void AdsManagerMainMenu::show_normal_banner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill || !checknormalbanner) return;
    // Set only past the loaded test, so a show call made before the load finishes leaves no mark
    // and has to be repeated.
    is_admobban_show = true;
    // ResetState empties the static view but not this component's flag, so the flag can be true
    // with no view. The throw ends the call inside AdsGuard.
    if (!nml_bannerView) throw MissingInstance("nml_bannerView");
    nml_bannerView->Show();
  });
}

void AdsManagerMainMenu::hide_normal_banner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill) return;
    // Cleared even when there is no view, so that a load finishing later stays hidden.
    is_admobban_show = false;
    if (nml_bannerView) nml_bannerView->Hide();
  });
}

// ---- smart banner ----

void AdsManagerMainMenu::request_smart_banner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill) return;
    // Same rule as the normal banner: once loaded, a request just shows the existing view.
    if (checksmartbanner) {
      showsmartbanner();
      return;
    }
    Debug("request to smart banner");
    if (bannerView) bannerView->Destroy();
    bannerView = admob::BannerView::Create(Id(AdIDs::AdmobBannerID), admob::AdSize::SmartBanner(), BannerAnchor());
    bannerView->onLoaded.Add(OnAdapter(&AdsManagerMainMenu::HandleSmartLoaded));
    bannerView->onFailedToLoad.Add(OnAdapter(&AdsManagerMainMenu::HandleSmartFailedToLoad));
    bannerView->onClosed.Add([] { Debug("HandleAdClosed event received"); });
    bannerView->onLeftApplication.Add([] { Debug("HandleAdLeftApplication event received"); });
    bannerView->Load(EmptyRequest());
  });
}

// Only records the load; unlike the normal banner, it neither hides the view nor informs the
// manager.
void AdsManagerMainMenu::HandleSmartLoaded() {
  checksmartbanner = true;
  Debug("HandleAdLoaded event received.");
}

void AdsManagerMainMenu::HandleSmartFailedToLoad(const admob::LoadError& e) {
  Debug("HandleFailedToReceiveAd event received with message: " + e.message);
}

void AdsManagerMainMenu::showsmartbanner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill || !checksmartbanner) return;
    if (!bannerView) throw MissingInstance("bannerView");
    bannerView->Show();
  });
}

void AdsManagerMainMenu::hidebanner() {
  AdsGuard([&] {
    // The loaded flag is kept, so a later request_smart_banner brings this same view back without
    // a new load.
    if (QuorvaneAds::AdmobFill && bannerView) bannerView->Hide();
  });
}

// ---- big banner ----

void AdsManagerMainMenu::request_Big_banner(const std::string& bannerKey) {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill) return;
    // While a big banner is loaded, bannerKey is ignored: a call with a different key shows the
    // existing view.
    if (checkbigbanner) {
      show_Big_banner();
      return;
    }
    Debug("request to big banner");
    if (big_bannerView) big_bannerView->Destroy();
    big_bannerView = admob::BannerView::Create(bannerKey, admob::AdSize::MediumRectangle(), BigBannerAnchor());
    big_bannerView->onLoaded.Add(OnAdapter(&AdsManagerMainMenu::HandleBigLoaded));
    big_bannerView->onFailedToLoad.Add(OnAdapter(&AdsManagerMainMenu::HandleBigFailedToLoad));
    big_bannerView->onClosed.Add([] { Debug("BigHandleAdClosed event received"); });
    big_bannerView->onLeftApplication.Add([] { Debug("BigHandleAdLeftApplication event received"); });
    big_bannerView->Load(EmptyRequest());
  });
}

// A loaded big banner counts as showing at once, and the manager is told to hide its own banner.
void AdsManagerMainMenu::HandleBigLoaded() {
  AdsGuard([&] {
    checkbigbanner = true;
    IsBigBannerShowing = true;
    Manager().hide_Banner();
    Manager().hide_Banner();
    Debug("BigHandleAdLoaded event received.");
  });
}

void AdsManagerMainMenu::HandleBigFailedToLoad(const admob::LoadError& e) {
  AdsGuard([&] {
    checkbigbanner = false;
    HouseAdComponents& native = HouseAdComponents::Current();
    // Checked before the presenter is touched, because the load can fail after the screen that
    // wanted it has closed.
    if (native.nativePresenterGone()) {
      // The screen that asked has closed (the player moved on before the
      // load failed): there is no slot left to fill.
      Debug("BigHandleFailedToReceiveAd event received with message: " + e.message);
      eng::Log::Info("Big banner failed after its screen closed; nothing takes its slot");
      return;
    }
    // The native-ad presenter takes the slot over.
    native.set_admobFail(true);
    // If fbFail is already set there is nothing to wait for and showGif is called directly;
    // otherwise ReadyToNative runs as a coroutine on this adapter.
    if (native.fbFail())
      native.showGif();
    else
      StartCoroutine(native.ReadyToNative(), "ReadyToNative");
    Debug("BigHandleFailedToReceiveAd event received with message: " + e.message);
  });
}

void AdsManagerMainMenu::show_Big_banner() {
  AdsGuard([&] {
    // Set before the loaded test, so it turns true even when the big banner has yet to load.
    IsBigBannerShowing = true;
    if (!checkbigbanner) return;
    Manager().hide_Banner();
    Manager().hide_Banner();
    if (!big_bannerView) throw MissingInstance("big_bannerView");
    big_bannerView->Show();
  });
}

void AdsManagerMainMenu::hide_Big_banner() {
  AdsGuard([&] {
    Debug("hide big banner");
    if (big_bannerView) big_bannerView->Hide();
  });
}

// ---- interstitial ----

void AdsManagerMainMenu::request_interestitial() {
  AdsGuard([&] {
    // With both flags true the id choice lands on AdmobInterID, and a failed load starts no
    // further request.
    check1 = true;
    check2 = true;
    RequestInterstitialWithFallback();
  });
}

void AdsManagerMainMenu::RequestInterstitialWithFallback() {
  AdsGuard([&] {
    // A loaded interstitial is kept; without this test a repeated request would destroy it.
    if (!QuorvaneAds::AdmobFill || check_interestitialAdmob) return;
    if (InterstitialView) InterstitialView->Destroy();
    // check1 false picks the custom id; check1 true with check2 false picks the high id; both true
    // picks AdmobInterID.
    const AdText& id = !check1 ? AdIDs::AdmobInter_CustomID : !check2 ? AdIDs::AdmobInter_HighID : AdIDs::AdmobInterID;
    InterstitialView = admob::Interstitial::Create(Id(id));
    InterstitialView->onClosed.Add(OnAdapter(&AdsManagerMainMenu::HandleInterstitialClosed));
    InterstitialView->onFailedToLoad.Add(OnAdapter(&AdsManagerMainMenu::HandleInterstitialFailedToLoad));
    InterstitialView->onLoaded.Add(OnAdapter(&AdsManagerMainMenu::HandleInterstitialLoaded));
    InterstitialView->onOpening.Add(OnAdapter(&AdsManagerMainMenu::HandleInterstitialOpening));
    InterstitialView->Load(EmptyRequest());
  });
}

void AdsManagerMainMenu::HandleInterstitialLoaded() {
  check_interestitialAdmob = true;
  Debug("Interstitial_HandleAdLoaded event received.");
}

// Raises one flag before asking again, so a retry uses the next id. Once both are true, a failure
// ends the chain.
void AdsManagerMainMenu::HandleInterstitialFailedToLoad(const admob::LoadError&) {
  AdsGuard([&] {
    check_interestitialAdmob = false;
    if (!check1) {
      check1 = true;
      RequestInterstitialWithFallback();
    } else if (!check2) {
      check2 = true;
      RequestInterstitialWithFallback();
    }
  });
}

// An opened interstitial is used up, so it stops counting as ready.
void AdsManagerMainMenu::HandleInterstitialOpening() {
  check_interestitialAdmob = false;
  Debug("Interestital_HandleAdClosing event received");
}

void AdsManagerMainMenu::HandleInterstitialClosed() { Debug("Interstitial_HandleAdClosed event received"); }

void AdsManagerMainMenu::show_interestitial() {
  AdsGuard([&] {
    Debug("show Admob interestitial");
    if (!check_interestitialAdmob) return;
    if (!InterstitialView) throw MissingInstance("InterstitialView");
    InterstitialView->Show();
    // Must be cleared before the next request, which returns at once while the flag is true.
    check_interestitialAdmob = false;
    // The next one loads while this one is on screen.
    request_interestitial();
  });
}

// ---- rewarded video ----

void AdsManagerMainMenu::request_rewardvideo() {
  AdsGuard([&] {
    // Does nothing while a video is marked ready.
    if (!QuorvaneAds::AdmobFill || check_VideoAdmob) return;
    rewardBasedVideo = &admob::RewardedVideo::Shared();
    if (!rewardHandlersAttached_) {
      // Once per run: a second set would pay a finished video twice.
      rewardHandlersAttached_ = true;
      rewardBasedVideo->onLoaded.Add(OnAdapter(&AdsManagerMainMenu::HandleRewardLoaded));
      rewardBasedVideo->onFailedToLoad.Add(OnAdapter(&AdsManagerMainMenu::HandleRewardFailedToLoad));
      rewardBasedVideo->onOpening.Add(OnAdapter(&AdsManagerMainMenu::HandleRewardOpening));
      rewardBasedVideo->onRewarded.Add(OnAdapter(&AdsManagerMainMenu::HandleRewarded));
    }
    rewardBasedVideo->Load(EmptyRequest(), Id(AdIDs::AdmobVideoID));
  });
}

void AdsManagerMainMenu::HandleRewardLoaded() {
  check_VideoAdmob = true;
  Debug("onvideo load");
}

// No retry happens here; the cleared flag lets the next request_rewardvideo load again.
void AdsManagerMainMenu::HandleRewardFailedToLoad(const admob::LoadError&) {
  check_VideoAdmob = false;
  Debug("onvideo failedtoload");
}

void AdsManagerMainMenu::HandleRewardOpening() { Debug("onvideo adopened"); }

// The reward's own contents are ignored: give_Reward on the manager decides what is paid. Without
// a manager the lookup throws and nothing is given.
void AdsManagerMainMenu::HandleRewarded(const admob::Reward&) {
  AdsGuard([&] {
    Debug("onvideo give reward");
    Manager().give_Reward();
  });
}

void AdsManagerMainMenu::showrewardvideo() {
  AdsGuard([&] {
    if (!QuorvaneAds::AdmobFill) return;
    admob::RewardedVideo& video = admob::RewardedVideo::Shared();
    // Asks the shared video itself rather than check_VideoAdmob, which only mirrors its events.
    if (!video.IsLoaded()) return;
    video.Show();
    // No new load starts here, unlike the interstitial; clearing the flag lets the next
    // request_rewardvideo through.
    check_VideoAdmob = false;
  });
}
