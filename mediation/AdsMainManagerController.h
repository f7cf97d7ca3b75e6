// The mediation manager: for every ad placement it walks the configured
// order of networks over the three adapters (AdMob, Audience Network, Unity
// Ads), in list or round-robin mode, and falls back to the house ads. One
// manager per run; it survives every scene load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mediation/AdType.h"
#include "mediation/DecisionLog.h"
#include "platform/ads/signal.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"

// Multicast event whose handlers take (sender, args); raised with two nulls.
using AdsEvent = ads::Signal<void*, void*>;

class AdsMainManagerController : public eng::Component {
 public:
  static inline eng::Ref<AdsMainManagerController> instance;
  static inline AdsEvent crossbtn;
  static inline AdsEvent videocomplete;

  int total_AdNetwork = 6;
  int count_Network = 0;
  int max_attempt = 0;
  int total_attempt = 12;
  int lastattempt = 0;
  int countlastattempt = 0;
  int lasttotalattempt = 6;
  int ban_attempt = 0;

  bool is_admobbaner = false;
  bool is_facebookbaner = false;
  bool is_unitybanner = false;
  bool is_nativebanercheck = false;

  // The last interstitial or splash walk, for inspection: the placement id
  // and one line per step ("fb: not ready", "admob: full-screen ad up",
  // "unityad: shown", "chartboost: no such network", "house ad: gif", ...).
  int lastWalkPlacement = -1;
  std::vector<std::string> lastWalk;

  // A full-screen ad is up or opening: a network's, or a house ad of this
  // manager (its scene loading or loaded). No network counts as ready and no
  // house ad is opened until it has gone, so ads never stack.
  bool FullScreenAdUp() const;

  // The walk state now (what the decision log keeps before and after a call).
  mediation::WalkCounters counters() const;
  // The network at a position of the interstitial round-robin cycle of a
  // placement: "fb", "unityad", "admob", or "" for a position without one.
  static const char* CycleNetwork(int mp_id, int position);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- placements ----
  void Load_Instertitial_Selection_Ad();
  void Load_Instertitial_GP_Ad();
  void Load_Instertitial();
  void Load_Splash_Ad();
  void Load_Banner_Ad();
  void hide_Banner();
  void loadReward_VideoAd();
  void give_Reward();
  void Request_RewardedVideoAd();
  void removeall_rewardevent();
  void raise_fullinster_crossbtn_Event();
  std::string Get_Native_Priority(const std::string& tag);
  std::string get_adnetworkname(int mp_id, int order);

  // ---- dispatchers ----
  bool show_ADnetworks(const std::string& name);
  bool show_VideoNetworks(const std::string& name);
  bool show_bannerNetworks(const std::string& name);

  // ---- show attempts ----
  bool show_netowrkAdmob();
  bool show_netowrkFB();
  bool show_netowrkUnityAd();
  bool show_netowrk_video_Admob();
  bool show_netowrk_video_FB();
  bool show_netowrk_video_UnityAd();
  bool show_netowrk_banner_Admob();
  bool show_netowrk_banner_FB();
  bool show_netowrk_banner_Unity();

  // ---- fallbacks ----
  void Load_BuitinInstertitial_real();
  void Load_Buitin_Banner();
  void Load_BuiltinVideo();

  // Clears the static events (a new run in the same process: tests).
  static void ResetState();

 private:
  // The list walk of an interstitial placement; true when a network showed an ad.
  bool WalkList(int mp_id, int walks);
  void Interstitial(int mp_id);
  void RoundRobin(int mp_id);
  void HouseAdRotation();
  // A full-screen show attempt: not ready (then `load`, when there is one),
  // a full-screen ad already up, or the ad event and `show`; the walk record
  // gets the outcome.
  bool TryShow(bool ready, const std::function<void()>& load, const char* event, const std::function<void()>& show);
  void StartWalk(int mp_id);
  // One step of the walk: a line "<who>: <outcome>" of lastWalk and a step of
  // the open decision.
  void Note(const std::string& who, const std::string& outcome, int position = -1, int pass = 0);
  // How the last show attempt ended, for the walk record.
  const char* attempt_ = "";
  bool walking_ = false;  // inside an interstitial placement's walk
  std::shared_ptr<eng::AsyncOperation> houseAdLoad_;
};
