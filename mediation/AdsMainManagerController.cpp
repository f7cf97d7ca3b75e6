// The mediation manager's walks over the configured network orders.
#include "mediation/AdsMainManagerController.h"

#include <functional>
#include <optional>

#include "adsdk/QuorvaneAds.h"
#include "mediation/AdsFBInterstitialController.h"
#include "mediation/AdsFB_BannerController.h"
#include "mediation/AdsFB_RewardVideoController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"
#include "mediation/AdsUnityAdsController.h"
#include "mediation/HouseAdComponents.h"
#include "mediation/UnityBanner.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

using namespace mediation;

namespace {

// Decides which network serves a placement and falls back to house ads for interstitials. In list
// mode the names come from the configured order and go through the show_ dispatchers; in the
// round-robin modes counters that outlive the call pick the next network. The adapters' readiness
// flags decide whether an attempt shows or starts a load. attempt_ carries the outcome from a show
// method back to its walk, so the walk presets it before dispatching and reads it straight
// afterwards. Note records the steps, and PlacementCall brackets a call for the ledger and the
// decision log.
constexpr const char* kNoName = "no_namefound";

// Outcomes of a show attempt, as the walk record writes them.
constexpr const char* kShown = "shown";
constexpr const char* kNotReady = "not ready";
constexpr const char* kScreenBusy = "full-screen ad up";
constexpr const char* kUnknown = "no such network";
constexpr const char* kNotLoaded = "not loaded";

// Build indexes of the two house-ad scenes. FullScreenAdUp looks for the same numbers that
// HouseAdRotation loads, so the two must stay in step.
constexpr int kHouseGifScene = 2;
constexpr int kHouseFullScene = 3;

AdsManagerMainMenu& Admob() { return Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance"); }
AdsFBInterstitialController& FbInter() {
  return Need(AdsFBInterstitialController::instance, "AdsFBInterstitialController.instance");
}
AdsFB_RewardVideoController& FbVideo() {
  return Need(AdsFB_RewardVideoController::instance, "AdsFB_RewardVideoController.instance");
}
AdsFB_BannerController& FbBanner() { return Need(AdsFB_BannerController::instance, "AdsFB_BannerController.instance"); }
AdsUnityAdsController& Unity() { return Need(AdsUnityAdsController::instance, "AdsUnityAdsController.instance"); }
UnityBanner& UBanner() { return Need(UnityBanner::BannerAds_ins, "UnityBanner.BannerAds_ins"); }

// Networks of the interstitial round-robin cycle, by position.
enum class Slot { None, Facebook, Unity, Admob };
// EXIT has Facebook at 0, nothing at 1 and Unity at 2; the other placements have Facebook, Unity
// and AdMob at 0, 1 and 2. A cycle set longer than three reaches positions with no network, and
// these still use up an attempt.
Slot CycleSlot(int mp_id, int position) {
  if (mp_id == int(AdType::EXIT)) {
    if (position == 0) return Slot::Facebook;
    if (position == 2) return Slot::Unity;
    return Slot::None;
  }
  switch (position) {
    case 0: return Slot::Facebook;
    case 1: return Slot::Unity;
    case 2: return Slot::Admob;
    default: return Slot::None;
  }
}

// The name of a placement as the decisions and the ledger's "ad_placement" give it.
std::string PlacementName(int mp_id) {
  switch (mp_id) {
    case int(AdType::SELECTION): return "SELECTION";
    case int(AdType::GP): return "GP";
    case int(AdType::EXIT): return "EXIT";
    case 3: return "banner";
    case 4: return "rewarded video";
    case 5: return "native Loading";
    case 6: return "native Splash";
    case 7: return "native Panal";
    case 8: return "splash";
  }
  // Other values end here, among them the -1 that marks a house ad asked for on its own.
  return "house ad";
}

// One call of a placement: the ad-network work it starts counts for the
// placement in the ledger, and (when `mode` is given) it is one decision of
// the decision log, unless it runs inside another one.
class PlacementCall {
 public:
  // The ledger scope takes over the test flag of the surrounding context and changes just the
  // placement. A null mode opens no decision, which suits helpers such as hide_Banner that run as
  // part of another call.
  PlacementCall(const AdsMainManagerController& m, const std::string& placement, int mp_id, const char* mode)
      : m_(m), ledger_({placement, ads::Ledger::Context().test}), decision_(mode != nullptr) {
    if (decision_) DecisionLog::Begin(placement, mp_id, mode, m.counters());
  }
  // Closing in the destructor covers the early returns of the callers. The counters are read
  // through the reference at that moment, so the log gets their values after the walk. The ledger
  // scope is a member and ends after this body.
  ~PlacementCall() {
    if (decision_) DecisionLog::End(m_.counters(), result);
  }
  // A copy would close the same decision twice.
  PlacementCall(const PlacementCall&) = delete;
  PlacementCall& operator=(const PlacementCall&) = delete;
  std::string result;  // empty: worked out from the steps

 private:
  const AdsMainManagerController& m_;
  ads::Ledger::Scope ledger_;
  bool decision_;
};

}  // namespace

const char* AdsMainManagerController::CycleNetwork(int mp_id, int position) {
  switch (CycleSlot(mp_id, position)) {
    case Slot::Facebook: return "fb";
    case Slot::Unity: return "unityad";
    case Slot::Admob: return "admob";
    case Slot::None: break;
  }
  return "";
}

mediation::WalkCounters AdsMainManagerController::counters() const {
  return {count_Network, max_attempt, lastattempt, countlastattempt, ban_attempt};
}

void AdsMainManagerController::Awake() {
  instance.reset(this);
  eng::DontDestroyOnLoad(gameObject());
}

void AdsMainManagerController::Start() {
  is_admobbaner = false;
  is_facebookbaner = false;
  is_unitybanner = false;
  is_nativebanercheck = false;
}

void AdsMainManagerController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void AdsMainManagerController::ResetState() {
  crossbtn.Clear();
  videocomplete.Clear();
}

// ---- lookup ----

std::string AdsMainManagerController::get_adnetworkname(int mp_id, int order) {
  return AdsGuard(std::string(kNoName), [&]() -> std::string {
    // The first matching entry wins if an order is listed twice. Callers take kNoName as the end
    // of the list, so a gap cuts it off: with orders 0, 1 and 3 the entry at 3 is not reached.
    for (const ADNetwork& e : QuorvaneAds::ni.idnetowrk.adnetwork)
      if (e.mp_id == mp_id && e.netowrk_adorder == order) return e.network_adname;
    return kNoName;
  });
}

// ---- the full-screen slot and the walk record ----

bool AdsMainManagerController::FullScreenAdUp() const {
  if (ads::Simulation::FullScreenBusy()) return true;
  // Covers the time between asking for a house-ad scene and the end of its load, when the scene
  // lookup below may not find it yet.
  if (houseAdLoad_ && !houseAdLoad_->isDone()) return true;
  // A scene that is already unloading no longer holds the slot.
  for (int index : {kHouseGifScene, kHouseFullScene})
    if (eng::Scene* s = eng::SceneManager::GetSceneByBuildIndex(index); s && !s->unloading()) return true;
  return false;
}

void AdsMainManagerController::StartWalk(int mp_id) {
  lastWalkPlacement = mp_id;
  lastWalk.clear();
}

void AdsMainManagerController::Note(const std::string& who, const std::string& outcome, int position, int pass) {
  // The "who: outcome" form matters: Load_BuitinInstertitial_real recognises a house-ad step by
  // the prefix "house ad:".
  lastWalk.push_back(who + ": " + outcome);
  DecisionLog::Step({who, outcome, position, pass});
}

// ---- interstitials ----

bool AdsMainManagerController::WalkList(int mp_id, int walks) {
  // Tries the configured names in order, up to `walks` times over, with no wait between passes.
  // Two names and three walks make at most six attempts. An empty order returns false with no step
  // recorded.
  StartWalk(mp_id);
  std::string name = get_adnetworkname(mp_id, 0);
  if (name == kNoName) return false;
  int position = 0;
  for (int walk = 1;;) {
    // Preset for names that no dispatcher knows; known names overwrite it.
    attempt_ = kUnknown;
    bool shown = show_ADnetworks(name);
    Note(name, attempt_, position, walk);
    if (shown) return true;
    name = get_adnetworkname(mp_id, ++position);
    if (name == kNoName) {
      // walk counts from 1 and moves on at the end of a pass, so with walks = 3 the third pass
      // still runs and a fourth does not.
      if (++walk > walks) return false;
      position = 0;
      name = get_adnetworkname(mp_id, 0);
      if (name == kNoName) return false;
    }
  }
}

void AdsMainManagerController::Interstitial(int mp_id) {
  PlacementCall call(*this, PlacementName(mp_id), mp_id, QuorvaneAds::Ad_RoundRobin ? "round-robin" : "list");
  // Tells Load_BuitinInstertitial_real that it runs inside this walk. Without it the fallback
  // would call StartWalk and wipe the steps recorded so far.
  walking_ = true;
  AdsGuard([&] {
    if (QuorvaneAds::Ad_RoundRobin) {
      RoundRobin(mp_id);
      return;
    }
    if (!WalkList(mp_id, 3)) Load_BuitinInstertitial_real();
  });
  walking_ = false;
}

void AdsMainManagerController::RoundRobin(int mp_id) {
  StartWalk(mp_id);
  // Keeps the remainder below from dividing by zero when no cycle length is set.
  const int cycle = total_AdNetwork > 0 ? total_AdNetwork : 1;
  while (true) {
    int position = count_Network % cycle;
    // Advanced before the attempt, so the next call begins with the network after the one that
    // showed. With a cycle of 3, a count of 7 gives position 1, and the next request starts at 2.
    ++count_Network;
    // While a full-screen ad is up a loaded network is not ready either; it
    // keeps its ad (no fresh load that would throw it away).
    const bool busy = FullScreenAdUp();
    switch (CycleSlot(mp_id, position)) {
      case Slot::Facebook: {
        AdsFBInterstitialController& fb = FbInter();
        if (fb.isLoaded && !busy) {
          Note("fb", kShown, position);
          AdEvent("ADShow Facebook");
          fb.ShowInterstitial();
          max_attempt = 0;
          return;
        }
        Note("fb", fb.isLoaded ? kScreenBusy : kNotReady, position);
        // LoadInterstitial disposes of the ad it holds, so it is called only when none is loaded.
        if (!fb.isLoaded) fb.LoadInterstitial();
        break;
      }
      case Slot::Unity:
        if (Unity().is_unityadready() && !busy) {
          Note("unityad", kShown, position);
          AdEvent("ADShow UnityAD");
          Unity().show_interestAd();
          return;  // a Unity Ads show keeps max_attempt
        }
        Note("unityad", busy ? kScreenBusy : kNotReady, position);
        break;
      case Slot::Admob: {
        AdsManagerMainMenu& am = Admob();
        if (am.check_interestitialAdmob && !busy) {
          Note("admob", kShown, position);
          max_attempt = 0;
          AdEvent("ADShow Admob");
          am.show_interestitial();
          return;
        }
        Note("admob", am.check_interestitialAdmob ? kScreenBusy : kNotReady, position);
        if (!am.check_interestitialAdmob) am.request_interestitial();
        break;
      }
      case Slot::None:
        Note("position " + std::to_string(position), "no network", position);
        break;
    }
    // max_attempt outlives the call. If total_attempt is 6 and a Unity show left it at 2, the next
    // request has four misses before the house ad takes over. Positions without a network count as
    // misses too, so the loop ends even when no slot is filled.
    if (++max_attempt >= total_attempt) {
      max_attempt = 0;
      Load_BuitinInstertitial_real();
      return;
    }
  }
}

void AdsMainManagerController::Load_Instertitial_Selection_Ad() { Interstitial(int(AdType::SELECTION)); }
void AdsMainManagerController::Load_Instertitial_GP_Ad() { Interstitial(int(AdType::GP)); }
void AdsMainManagerController::Load_Instertitial() { Interstitial(int(AdType::EXIT)); }

void AdsMainManagerController::Load_Splash_Ad() {
  PlacementCall call(*this, PlacementName(8), 8, "list");
  AdsGuard([&] {
    // The splash placement walks its list whatever Ad_RoundRobin says, and it does not go on to a
    // house ad when nothing shows.
    if (!WalkList(8, 3)) Note("splash", "nothing shown");
  });
}

// ---- house ads ----

void AdsMainManagerController::Load_BuitinInstertitial_real() {
  // Opened only for a direct call; inside an interstitial the steps belong to the decision already
  // running.
  std::optional<PlacementCall> call;
  if (!walking_) call.emplace(*this, "house ad", -1, "rotation");
  AdsGuard([&] {
    if (!walking_) StartWalk(-1);
    HouseAdRotation();
    // The rotation notes a step only when it starts a house ad. If the last step is not one, the
    // reason is added here, so the walk does not end without an explanation.
    if (lastWalk.empty() || lastWalk.back().rfind("house ad:", 0) != 0)
      Note("house ad", FullScreenAdUp() ? kScreenBusy : "none available");
  });
}

void AdsMainManagerController::HouseAdRotation() {
  // Every pass offers each kind once; a fallback gives up after
  // lasttotalattempt tries without anything to show. Neither kind is
  // available while a full-screen ad is up.
  const bool busy = FullScreenAdUp();
  // lastattempt is kept between calls and names the kind to try next. With lasttotalattempt 3 and
  // nothing available from 0, it tries gif, full screen and gif again, then stops with lastattempt
  // at 1, so the next call begins with full screen.
  while (true) {
    Debug("static fullscreen AD");
    AdEvent("ADShow Not AT ALL");
    if (lastattempt == 0) {
      lastattempt = 1;
      ++countlastattempt;
      if (!busy && !QuorvaneAds::arlistgif.empty() && HouseAdComponents::Current().gifsAvailable()) {
        Note("house ad", "gif");
        AdEvent("ADShow Gif");
        // The banner is hidden before the house-ad scene is loaded over the current one.
        hide_Banner();
        // The load operation is kept because FullScreenAdUp treats an unfinished one as an ad on
        // screen.
        houseAdLoad_ = eng::SceneManager::LoadSceneAsync(kHouseGifScene, eng::LoadSceneMode::Additive);
        countlastattempt = 0;
        return;
      }
      if (countlastattempt >= lasttotalattempt) {
        countlastattempt = 0;
        return;
      }
    }
    // A separate test, not an else: a gif miss has just set lastattempt to 1, so full screen is
    // offered in the same pass.
    if (lastattempt == 1) {
      lastattempt = 2;
      ++countlastattempt;
      if (!busy && !QuorvaneAds::arlistfullinster.empty() && HouseAdComponents::Current().fullScreenFirstAvailable()) {
        Note("house ad", "full screen");
        AdEvent("ADShow fullscreen");
        hide_Banner();
        houseAdLoad_ = eng::SceneManager::LoadSceneAsync(kHouseFullScene, eng::LoadSceneMode::Additive);
        countlastattempt = 0;
        return;
      }
      if (countlastattempt >= lasttotalattempt) {
        countlastattempt = 0;
        return;
      }
    }
    lastattempt = 0;
    if (countlastattempt >= lasttotalattempt) {
      countlastattempt = 0;
      return;
    }
  }
}

// ---- dispatchers ----

bool AdsMainManagerController::show_ADnetworks(const std::string& name) {
  return AdsGuard(false, [&] {
    // Stays as the recorded outcome if the show method leaves before setting its own, for instance
    // because its adapter is missing.
    if (name == "admob" || name == "fb" || name == "unityad") attempt_ = "error";
    if (name == "admob") return show_netowrkAdmob();
    if (name == "fb") return show_netowrkFB();
    if (name == "unityad") return show_netowrkUnityAd();
    return false;
  });
}

bool AdsMainManagerController::show_VideoNetworks(const std::string& name) {
  return AdsGuard(false, [&] {
    if (name == "admob" || name == "fb" || name == "unityad") attempt_ = "error";
    if (name == "admob") return show_netowrk_video_Admob();
    if (name == "fb") return show_netowrk_video_FB();
    if (name == "unityad") return show_netowrk_video_UnityAd();
    return false;
  });
}

bool AdsMainManagerController::show_bannerNetworks(const std::string& name) {
  return AdsGuard(false, [&] {
    // Banner orders know two names. Another one, "unityad" included, returns false and keeps the
    // "no such network" preset of the walk.
    if (name == "admob" || name == "fb") attempt_ = "error";
    if (name == "admob") {
      Debug("show admob network");
      return show_netowrk_banner_Admob();
    }
    if (name == "fb") return show_netowrk_banner_FB();
    return false;
  });
}

// ---- show attempts ----

bool AdsMainManagerController::TryShow(bool ready, const std::function<void()>& load, const char* event,
                                       const std::function<void()>& show) {
  // Readiness is tested before the screen, so a load starts only when the network has no ad. The
  // caller may pass no load function, as the Unity attempts do.
  if (!ready) {
    attempt_ = kNotReady;
    if (load) load();
    return false;
  }
  // A ready ad that cannot go up now returns false without a load, and the walk moves on to the
  // next name.
  if (FullScreenAdUp()) {
    attempt_ = kScreenBusy;  // a loaded ad is kept
    return false;
  }
  attempt_ = kShown;
  AdEvent(event);
  show();
  return true;
}

bool AdsMainManagerController::show_netowrkAdmob() {
  return AdsGuard(false, [&] {
    Debug("Admob Func Called . . . . .");
    AdsManagerMainMenu& am = Admob();
    return TryShow(
        am.check_interestitialAdmob, [&] { am.request_interestitial(); }, "ADShow Admob",
        [&] { am.show_interestitial(); });
  });
}

bool AdsMainManagerController::show_netowrkFB() {
  return AdsGuard(false, [&] {
    Debug("facebook Func Called . . . . .");
    AdsFBInterstitialController& fb = FbInter();
    return TryShow(fb.isLoaded, [&] { fb.LoadInterstitial(); }, "ADShow Facebook", [&] { fb.ShowInterstitial(); });
  });
}

bool AdsMainManagerController::show_netowrkUnityAd() {
  return AdsGuard(false, [&] {
    Debug("unity Func Called . . . . .");
    AdsUnityAdsController& u = Unity();
    return TryShow(u.is_unityadready(), nullptr, "ADShow UnityAD", [&] { u.show_interestAd(); });
  });
}

bool AdsMainManagerController::show_netowrk_video_Admob() {
  return AdsGuard(false, [&] {
    AdsManagerMainMenu& am = Admob();
    return TryShow(
        am.check_VideoAdmob, [&] { am.request_rewardvideo(); }, "RewardVideo Admob", [&] { am.showrewardvideo(); });
  });
}

bool AdsMainManagerController::show_netowrk_video_FB() {
  return AdsGuard(false, [&] {
    AdsFB_RewardVideoController& fb = FbVideo();
    return TryShow(
        fb.isLoaded, [&] { fb.LoadRewardedVideo(); }, "RewardVideo Facebook", [&] { fb.ShowRewardedVideo(); });
  });
}

bool AdsMainManagerController::show_netowrk_video_UnityAd() {
  return AdsGuard(false, [&] {
    AdsUnityAdsController& u = Unity();
    // True here means the WaitForAd coroutine was started; the walk does not wait for it to
    // finish.
    return TryShow(u.is_unityrewardvideo_Available(), nullptr, "RewardVideo Unity",
                   [&] { u.StartCoroutine(u.WaitForAd(), "WaitForAd"); });
  });
}

bool AdsMainManagerController::show_netowrk_banner_Admob() {
  return AdsGuard(false, [&] {
    Debug("admob banner called");
    AdsManagerMainMenu& am = Admob();
    // Banners do not go through TryShow, so a full-screen ad does not hold them back. A missing
    // banner is requested and false returned, which lets the walk try the next network while the
    // request serves a later call.
    if (!is_admobbaner) {
      attempt_ = kNotLoaded;
      am.request_normal_banner();
      return false;
    }
    attempt_ = kShown;
    AdEvent("ADShow Banner Admob");
    am.show_normal_banner();
    return true;
  });
}

bool AdsMainManagerController::show_netowrk_banner_FB() {
  return AdsGuard(false, [&] {
    Debug("fb banner called");
    AdsFB_BannerController& fb = FbBanner();
    if (!is_facebookbaner) {
      attempt_ = kNotLoaded;
      fb.loadbanner();
      return false;
    }
    attempt_ = kShown;
    AdEvent("ADShow Banner Facebook");
    fb.showBanner();
    return true;
  });
}

bool AdsMainManagerController::show_netowrk_banner_Unity() {
  return AdsGuard(false, [&] {
    Debug("unity banner");
    UnityBanner& ub = UBanner();
    if (!is_unitybanner) {
      ub.LoadBanner();
      return false;
    }
    AdEvent("ADShow Banner unity");
    ub.ShowUnityBanner();
    return true;
  });
}

// ---- banner ----

void AdsMainManagerController::Load_Banner_Ad() {
  PlacementCall call(*this, PlacementName(3), 3, QuorvaneAds::BannerAd_RoundRobin ? "banner step" : "list");
  AdsGuard([&] {
    // One banner at a time: the call ends before any step, and the result text explains the empty
    // record.
    if (Admob().is_admobban_show || FbBanner().is_fb_bannershow) {
      call.result = "a banner is on screen";
      return;
    }
    Debug("No Banner Showing Calling Banner");
    AdEvent("First Banner");
    if (!QuorvaneAds::BannerAd_RoundRobin) {
      // A single pass, unlike WalkList: networks that are not loaded have been asked to load, and
      // a later call can use them.
      for (int position = 0;; ++position) {
        std::string name = get_adnetworkname(3, position);
        if (name == kNoName) break;
        attempt_ = kUnknown;
        bool shown = show_bannerNetworks(name);
        Note(name, attempt_, position, 1);
        if (shown) return;
      }
      Load_Buitin_Banner();
      return;
    }
    // Round-robin: 0 AdMob shown or requested; 1 AdMob was requested; 2 the
    // Audience Network banner shown or requested; 3 it was requested. A step
    // whose request has not filled hands over to the other network at once.
    if (ban_attempt == 1) {
      if (is_admobbaner) {
        Note("admob", kShown, 1);
        AdEvent("ADShow Banner Admob");
        Admob().show_normal_banner();
        // Back to step 0, where AdMob is shown again for as long as its banner stays loaded. The
        // Audience Network branch does the same with step 2.
        ban_attempt = 0;
        return;
      }
      Note("admob", kNotLoaded, 1);
      // Falls through to the step 2 branch below in the same call. Starting at 0 with nothing
      // loaded, the first call requests AdMob and leaves 1; the second finds it still missing,
      // requests Audience Network and leaves 3.
      ban_attempt = 2;
    } else if (ban_attempt == 3) {
      if (is_facebookbaner) {
        Note("fb", kShown, 3);
        AdEvent("ADShow Banner Facebook");
        FbBanner().showBanner();
        ban_attempt = 2;
        return;
      }
      Note("fb", kNotLoaded, 3);
      ban_attempt = 0;
    }
    // Begins a new chain of tests on purpose, so that a step changed just above is acted on now
    // and not at the next call.
    if (ban_attempt == 0) {
      if (is_admobbaner) {
        Note("admob", kShown, 0);
        AdEvent("ADShow Banner Admob");
        Admob().show_normal_banner();
      } else {
        Note("admob", "not loaded, requested", 0);
        Admob().request_normal_banner();
        ban_attempt = 1;
      }
    } else if (ban_attempt == 2) {
      if (is_facebookbaner) {
        Note("fb", kShown, 2);
        AdEvent("ADShow Banner Facebook");
        FbBanner().showBanner();
      } else {
        Note("fb", "not loaded, requested", 2);
        ban_attempt = 3;
        FbBanner().loadbanner();
      }
    } else {
      ban_attempt = 0;  // a step this manager never sets
    }
  });
}

void AdsMainManagerController::Load_Buitin_Banner() {
  AdsGuard([&] {
    if (!QuorvaneAds::AD_DisableStartApp) AdEvent("NotATALL Banner");
  });
}

void AdsMainManagerController::hide_Banner() {
  PlacementCall call(*this, PlacementName(3), 3, nullptr);
  AdsGuard([&] {
    AdsManagerMainMenu& am = Admob();
    am.hide_normal_banner();
    am.hidebanner();
    // A banner that is loaded but not on screen is kept for later. One on screen is destroyed
    // before the reload, because loadbanner returns early while is_facebookbaner is set.
    if (is_facebookbaner && FbBanner().is_fb_bannershow) {
      FbBanner().DestroyBanner();
      FbBanner().loadbanner();
    }
  });
}

// ---- rewarded video ----

void AdsMainManagerController::loadReward_VideoAd() {
  PlacementCall call(*this, PlacementName(4), 4, QuorvaneAds::VideoAd_RoundRobin ? "priority" : "list");
  AdsGuard([&] {
    AdEvent("First RewardVideo Call");
    if (!QuorvaneAds::VideoAd_RoundRobin) {
      for (int position = 0;; ++position) {
        std::string name = get_adnetworkname(4, position);
        if (name == kNoName) break;
        attempt_ = kUnknown;
        bool shown = show_VideoNetworks(name);
        Note(name, attempt_, position, 1);
        if (shown) return;
      }
      Load_BuiltinVideo();
      return;
    }
    // Read once for the whole decision, so the three networks are judged by the same state of the
    // screen.
    const bool busy = FullScreenAdUp();
    AdsFB_RewardVideoController& fb = FbVideo();
    if (fb.isLoaded && !busy) {
      Note("fb", kShown);
      AdEvent("RewardVideo Facebook");
      fb.ShowRewardedVideo();
      return;
    }
    Note("fb", fb.isLoaded ? kScreenBusy : kNotReady);
    // Runs even if Unity or AdMob shows the video below, so that the first choice can be ready for
    // the next request.
    if (!fb.isLoaded) fb.LoadRewardedVideo();
    AdsUnityAdsController& u = Unity();
    const bool unityReady = u.is_unityrewardvideo_Available();
    if (unityReady && !busy) {
      Note("unityad", kShown);
      AdEvent("RewardVideo Unity");
      u.StartCoroutine(u.WaitForAd(), "WaitForAd");
    } else if (Admob().check_VideoAdmob && !busy) {
      // Unity's miss is noted inside the branches so that the record keeps the order of
      // preference: fb, unityad, admob.
      Note("unityad", unityReady ? kScreenBusy : kNotReady);
      Note("admob", kShown);
      AdEvent("RewardVideo Admob");
      Admob().showrewardvideo();
    } else {
      Note("unityad", unityReady ? kScreenBusy : kNotReady);
      Note("admob", Admob().check_VideoAdmob ? kScreenBusy : kNotReady);
      // AdMob is asked to load only when nothing could be shown and it holds no video; one held
      // back by a busy screen is kept.
      if (!Admob().check_VideoAdmob) Admob().request_rewardvideo();
    }
  });
}

void AdsMainManagerController::Load_BuiltinVideo() {
  AdsGuard([&] {
    if (!QuorvaneAds::AD_DisableStartApp) AdEvent("RewardVideo StartApp");
  });
}

void AdsMainManagerController::give_Reward() {
  PlacementCall call(*this, PlacementName(4), 4, nullptr);
  AdsGuard([&] {
    Debug("Manager Controller Give Reward.");
    AdEvent("Video Reward");
    // The listeners are told first and the refill follows. They stay subscribed as far as this
    // method goes; removeall_rewardevent and ResetState are what clear them.
    videocomplete.Invoke(nullptr, nullptr);
    Request_RewardedVideoAd();
  });
}

void AdsMainManagerController::Request_RewardedVideoAd() {
  PlacementCall call(*this, PlacementName(4), 4, nullptr);
  AdsGuard([&] {
    AdsFB_RewardVideoController& fb = FbVideo();
    bool unityReady = Unity().is_unityrewardvideo_Available();
    bool admobReady = Admob().check_VideoAdmob;
    Debug(std::string("fb-") + TrueFalse(fb.isLoaded) + "Un-" + TrueFalse(unityReady) + "Ad-" + TrueFalse(admobReady));
    // A loaded Audience Network video is enough and ends the refill. Otherwise that network is
    // loaded again, and AdMob is requested as well only if neither it nor Unity has a video: with
    // Unity ready, just the one load starts.
    if (fb.isLoaded) return;
    fb.LoadRewardedVideo();
    if (!unityReady && !admobReady) Admob().request_rewardvideo();
  });
}

void AdsMainManagerController::removeall_rewardevent() {
  // Drops the reward listeners but leaves those of crossbtn, unlike ResetState, which clears both.
  AdsGuard([&] { videocomplete.Clear(); });
}

void AdsMainManagerController::raise_fullinster_crossbtn_Event() {
  AdsGuard([&] { crossbtn.Invoke(nullptr, nullptr); });
}

// ---- native ads ----

std::string AdsMainManagerController::Get_Native_Priority(const std::string& tag) {
  std::string name;
  // Tags other than "Splash" and "Panal" count as the loading placement, so an empty or misspelt
  // tag gives 5.
  const int mp_id = tag == "Splash" ? 6 : tag == "Panal" ? 7 : 5;
  PlacementCall call(*this, PlacementName(mp_id), mp_id, "first in order");
  AdsGuard([&] {
    Debug("********************************** tag " + tag);
    // Only the head of the order is looked up, and nothing is shown or loaded. An unconfigured
    // placement returns kNoName's text, so callers have to expect "no_namefound" as well as a
    // network name.
    name = get_adnetworkname(mp_id, 0);
    Debug("**********************************" + name);
  });
  // No steps are noted in this call, so the result is written out for the log; "none" stands for a
  // name that was never filled in.
  call.result = "tag " + tag + " (placement " + std::to_string(mp_id) + "): " + (name.empty() ? "none" : name);
  return name;
}
