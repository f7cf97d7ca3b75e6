// Single-network tests on objects of their own, under a test ledger context.
#include "inspector/SingleNetworkTest.h"

#include <cstdio>
#include <deque>
#include <memory>

#include "adsdk/AdIDs.h"
#include "inspector/InspectorState.h"
#include "mediation/AdsFBInterstitialController.h"
#include "platform/ads/admob.h"
#include "platform/ads/fan.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/ads/unityads.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace inspector {

namespace {

// Finished runs kept for History(); the eleventh pushes out the oldest.
constexpr size_t kHistory = 10;

// An unset id becomes "", which the load log line prints as "no unit id".
std::string Id(const AdText& t) { return t.value_or(""); }

// What a test of one network for one placement loads.
struct Target {
  // The format actually loaded, which for AdMob on a native placement is Banner and not the
  // placement's own format.
  ads::Format format = ads::Format::Interstitial;
  std::string unitId;  // or the Unity Ads placement
  bool bigBanner = false;  // AdMob's stand-in for a native ad
};

// The unit id the placement's adapter would load now, as in a fresh load.
bool Resolve(const std::string& placement, const std::string& network, Target& t, std::string* why) {
  // Supported and Load both decide through this function, so a pair reported as testable is one
  // that Load accepts. On a refusal t may be partly filled and must not be used.
  const PlacementInfo* p = FindPlacement(placement);
  auto no = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!p) return no("no placement \"" + placement + "\"");
  t.format = p->format;
  switch (p->format) {
    case ads::Format::Interstitial:
      if (network == "admob") t.unitId = Id(AdIDs::AdmobInterID);
      else if (network == "fb") {
        // The selector is read from the live controller, so the test follows the id the adapter
        // stands at now; without a controller it falls back to 0.
        int selector = AdsFBInterstitialController::instance ? AdsFBInterstitialController::instance->fb_idSelector : 0;
        t.unitId = AdsFBInterstitialController::IdFor(selector, 0);
      } else if (network == "unityad") t.unitId = "video";
      else return no(network + " has no interstitial");
      return true;
    case ads::Format::RewardedVideo:
      if (network == "admob") t.unitId = Id(AdIDs::AdmobVideoID);
      else if (network == "fb") t.unitId = Id(AdIDs::FBVideoID_Custom);
      else if (network == "unityad") t.unitId = "rewardedVideo";
      else return no(network + " has no rewarded video");
      return true;
    case ads::Format::Banner:
      if (network == "admob") t.unitId = Id(AdIDs::AdmobNormalBannerID);
      else if (network == "fb") t.unitId = Id(AdIDs::FBBannerID);
      else if (network == "unity") t.unitId = "banner";
      else return no(network + " has no banner here");
      return true;
    case ads::Format::Native: {
      if (network == "admob") {
        // AdMob stands in for a native ad with its big banner.
        t.format = ads::Format::Banner;
        t.bigBanner = true;
        // Placement 5 and placement 7 have big-banner ids of their own and the others share one.
        // On the fb side below only placement 5 differs, so placement 7 takes the common native id
        // there.
        t.unitId = Id(p->mp_id == 5 ? AdIDs::AdmobLoadingBigBannerID
                      : p->mp_id == 7 ? AdIDs::AdmobPanalBigBannerID
                                      : AdIDs::AdmobBigBannerID);
      } else if (network == "fb") {
        t.unitId = Id(p->mp_id == 5 ? AdIDs::FBNativeLoadingID_Custom : AdIDs::FBNativeID_Custom);
      } else {
        return no(network + " has no native ad");
      }
      return true;
    }
  }
  // Reached only by a format value outside the four cases, since each case returns.
  return no("unknown format");
}

// One test runs at a time. Finish leaves the run's values in place, so `running`, not the content
// of `run`, tells whether a test is on. StartLoad fills at most one of the object pointers, or
// sets unityBanner, which stands in for an object because the Unity Ads banner is reached through
// static calls.
struct TestState {
  uint64_t nextId = 1;
  bool running = false;
  TestRun run;
  std::deque<TestRun> history;
  Target target;
  std::shared_ptr<admob::Interstitial> admobInter;
  std::shared_ptr<admob::RewardedVideo> admobVideo;
  std::shared_ptr<admob::BannerView> admobBanner;
  std::shared_ptr<fan::InterstitialAd> fanInter;
  std::shared_ptr<fan::RewardedVideoAd> fanVideo;
  std::shared_ptr<fan::AdView> fanBanner;
  std::shared_ptr<fan::NativeAd> fanNative;
  bool unityBanner = false;
};

// Lives for the process: the plugin objects it holds reach the simulation
// when they go, which must not happen during static destruction.
TestState& S() {
  static TestState* s = new TestState();
  return *s;
}

double Now() { return eng::Time::realtimeSinceStartup(); }

// An event of the test with that id (void once another test has started).
void Note(uint64_t id, const std::string& state, const std::string& detail = "") {
  // The plugin callbacks capture their test's id by value and report here. If test 3 is replaced
  // by test 4, a late answer to 3 fails the id comparison and leaves the new run untouched.
  auto& s = S();
  if (!s.running || s.run.id != id) return;
  // An empty state means an event that does not move the test on, such as a click: it is listed,
  // but the state stays, for instance, "showing". An empty detail likewise keeps the earlier text.
  if (!state.empty()) s.run.state = state;
  if (!detail.empty()) s.run.detail = detail;
  // Only the first answer sets the latency, so a later "loaded" from the same object cannot
  // overwrite it. "not ready" is no answer to a load and leaves it at -1.
  if ((state == "loaded" || state == "failed") && s.run.latency < 0) s.run.latency = Now() - s.run.startedAt;
  char at[32];
  std::snprintf(at, sizeof at, "%.2f s ", Now() - s.run.startedAt);
  // Gives "0.42 s loaded", "1.10 s failed: " followed by the error text, or "3.00 s clicked" when
  // there is only a detail.
  s.run.events.push_back(at + (state.empty() ? detail : state + (detail.empty() ? "" : ": " + detail)));
}

// Ends the ad objects explicitly before releasing the pointers. It touches no run data, so Finish
// and ResetState can both use it, and it does nothing when no object is held.
void DropObjects() {
  auto& s = S();
  if (s.admobInter) s.admobInter->Destroy();
  if (s.admobBanner) s.admobBanner->Destroy();
  if (s.fanInter) s.fanInter->Dispose();
  if (s.fanVideo) s.fanVideo->Dispose();
  if (s.fanBanner) s.fanBanner->Dispose();
  if (s.fanNative) s.fanNative->Dispose();
  // Hidden only when this test asked for it: the banner belongs to the service and may be up for
  // the game itself.
  if (s.unityBanner) unityads::Banners::Hide(false);
  s.admobInter.reset();
  s.admobVideo.reset();
  s.admobBanner.reset();
  s.fanInter.reset();
  s.fanVideo.reset();
  s.fanBanner.reset();
  s.fanNative.reset();
  s.unityBanner = false;
}

void Finish(const std::string& state) {
  auto& s = S();
  if (!s.running) return;
  // Must come before `running` is cleared, because Note ignores events once no test runs.
  Note(s.run.id, state);
  DropObjects();
  // Copied after the objects are dropped, so an event raised during the drop is still in the
  // stored run.
  s.history.push_back(s.run);
  while (s.history.size() > kHistory) s.history.pop_front();
  s.running = false;
}

bool Fail(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

// Expects Load to have filled `run` and `target` and to hold the ledger scope. The handlers are
// attached before each Load call so that an answer given at once is not lost.
void StartLoad(uint64_t id) {
  auto& s = S();
  const Target& t = s.target;
  const std::string& net = s.run.network;
  // Unity Ads is settled before the switch, so in the cases below a network that is not "admob" is
  // "fb"; Resolve lets no other name through.
  if (net == "unityad" || net == "unity") {
    if (!unityads::Monetization::isInitialized()) {
      Note(id, "not ready", "Unity Ads is not initialised");
    } else if (net == "unity") {
      // Set before the request, so that dropping the test hides the banner whatever the load
      // answers.
      s.unityBanner = true;
      unityads::BannerLoadOptions o;
      o.loadCallback = [id] { Note(id, "loaded"); };
      o.errorCallback = [id](const std::string& e) { Note(id, "failed", e); };
      unityads::Banners::Load("banner", o);
    } else {
      // Read once, at the start of the test. The state stays "not ready" even if the placement
      // fills later, but Show asks the service again.
      bool ready = unityads::Monetization::IsReady(t.unitId);
      Note(id, ready ? "loaded" : "not ready", ready ? "" : "the service has no \"" + t.unitId + "\" ready yet");
    }
    return;
  }
  switch (t.format) {
    case ads::Format::Interstitial:
      if (net == "admob") {
        s.admobInter = admob::Interstitial::Create(t.unitId);
        s.admobInter->onLoaded.Add([id] { Note(id, "loaded"); });
        s.admobInter->onFailedToLoad.Add([id](const admob::LoadError& e) { Note(id, "failed", e.message); });
        s.admobInter->onOpening.Add([id] { Note(id, "showing"); });
        s.admobInter->onClosed.Add([id] { Note(id, "closed"); });
        s.admobInter->onFailedToShow.Add([id](const admob::LoadError& e) { Note(id, "refused", e.message); });
        s.admobInter->Load(admob::RequestBuilder().Build());
      } else {
        s.fanInter = fan::InterstitialAd::Create(t.unitId);
        s.fanInter->didLoad = [id] { Note(id, "loaded"); };
        s.fanInter->didFailWithError = [id](const std::string& e) { Note(id, "failed", e); };
        // The logged impression is what marks the ad as showing here; Show itself notes only a
        // refusal.
        s.fanInter->willLogImpression = [id] { Note(id, "showing"); };
        s.fanInter->didClick = [id] { Note(id, "", "clicked"); };
        s.fanInter->didClose = [id] { Note(id, "closed"); };
        // Counts as a close, with a detail that tells it apart from a normal one.
        s.fanInter->activityDestroyed = [id] { Note(id, "closed", "activity destroyed"); };
        s.fanInter->Load();
      }
      break;
    case ads::Format::RewardedVideo:
      if (net == "admob") {
        // Unlike the interstitial, this object is created without a unit id and gets it with the
        // Load call below.
        s.admobVideo = admob::RewardedVideo::CreateSeparate();
        s.admobVideo->onLoaded.Add([id] { Note(id, "loaded"); });
        s.admobVideo->onFailedToLoad.Add([id](const admob::LoadError& e) { Note(id, "failed", e.message); });
        s.admobVideo->onOpening.Add([id] { Note(id, "showing"); });
        s.admobVideo->onRewarded.Add([id](const admob::Reward&) {
          // Repeats Note's test of the id because the flag is written directly; without it a late
          // callback could mark the next run as rewarded.
          if (S().running && S().run.id == id) S().run.rewarded = true;
          Note(id, "", "watched to the end (no reward is paid)");
        });
        s.admobVideo->onClosed.Add([id] { Note(id, "closed"); });
        s.admobVideo->onFailedToShow.Add([id](const admob::LoadError& e) { Note(id, "refused", e.message); });
        s.admobVideo->Load(admob::RequestBuilder().Build(), t.unitId);
      } else {
        s.fanVideo = fan::RewardedVideoAd::Create(t.unitId);
        s.fanVideo->didLoad = [id] { Note(id, "loaded"); };
        s.fanVideo->didFailWithError = [id](const std::string& e) { Note(id, "failed", e); };
        s.fanVideo->willLogImpression = [id] { Note(id, "showing"); };
        s.fanVideo->complete = [id] {
          if (S().running && S().run.id == id) S().run.rewarded = true;
          Note(id, "", "watched to the end (no reward is paid)");
        };
        s.fanVideo->didClose = [id] { Note(id, "closed"); };
        s.fanVideo->Load();
      }
      break;
    case ads::Format::Banner:
      if (net == "admob") {
        admob::AdSize size = t.bigBanner ? admob::AdSize::MediumRectangle() : admob::AdSize::Banner();
        s.admobBanner = admob::BannerView::Create(t.unitId, size, t.bigBanner ? admob::AdPosition::Center
                                                                              : admob::AdPosition::Top);
        s.admobBanner->Hide();  // a loaded banner shows itself unless hidden; Show puts it up
        s.admobBanner->onLoaded.Add([id] { Note(id, "loaded"); });
        s.admobBanner->onFailedToLoad.Add([id](const admob::LoadError& e) { Note(id, "failed", e.message); });
        s.admobBanner->onOpening.Add([id] { Note(id, "", "clicked"); });
        s.admobBanner->Load(admob::RequestBuilder().Build());
      } else {
        s.fanBanner = fan::AdView::Create(t.unitId);
        s.fanBanner->didLoad = [id] { Note(id, "loaded"); };
        s.fanBanner->didFailWithError = [id](const std::string& e) { Note(id, "failed", e); };
        s.fanBanner->willLogImpression = [id] { Note(id, "showing"); };
        s.fanBanner->didClick = [id] { Note(id, "", "clicked"); };
        s.fanBanner->Load();
      }
      break;
    case ads::Format::Native:
      // Only fb arrives here, since Resolve turns AdMob's native test into a Banner target.
      s.fanNative = fan::NativeAd::Create(t.unitId);
      s.fanNative->onLoaded = [id] { Note(id, "loaded"); };
      s.fanNative->onFailed = [id](const std::string& e) { Note(id, "failed", e); };
      s.fanNative->onImpression = [id] { Note(id, "showing"); };
      s.fanNative->onClick = [id] { Note(id, "", "clicked"); };
      s.fanNative->Load();
      break;
  }
}

}  // namespace

// A latency below zero is written as null, so a reader cannot take -1 for a measured time. The
// start time is left out; the events carry times relative to it.
nlohmann::json TestRun::ToJson() const {
  return {{"id", id},           {"placement", placement}, {"network", network}, {"format", format},
          {"unit_id", unitId},  {"state", state},         {"detail", detail},   {"latency", latency < 0 ? nlohmann::json() : nlohmann::json(latency)},
          {"rewarded", rewarded}, {"events", events}};
}

bool SingleNetworkTest::Supported(const std::string& placement, const std::string& network, std::string* why) {
  Target t;
  return Resolve(placement, network, t, why);
}

// The pair is resolved before anything is dropped, so a refused request leaves the running test as
// it was.
bool SingleNetworkTest::Load(const std::string& placement, const std::string& network, std::string* why) {
  Target t;
  if (!Resolve(placement, network, t, why)) return false;
  auto& s = S();
  // Takes the old test's objects down and files it in the history before `run` is overwritten.
  if (s.running) Finish("removed");
  s.running = true;
  s.target = t;
  // A fresh run clears the events, detail, latency and rewarded flag of the one before; the new id
  // then shuts out that run's late callbacks.
  s.run = TestRun{};
  s.run.id = s.nextId++;
  s.run.placement = placement;
  s.run.network = network;
  s.run.format = ads::FormatName(t.format);
  s.run.unitId = t.unitId;
  s.run.state = "loading";
  s.run.startedAt = Now();
  // Not null here: Resolve has already found this placement.
  const PlacementInfo* p = FindPlacement(placement);
  eng::Log::Info("Ad inspector: test of " + network + " for " + placement + " (" + s.run.format + " " +
                 (t.unitId.empty() ? "no unit id" : t.unitId) + ")");
  // Has to be open around StartLoad so that the requests made there are booked to this placement
  // as test lines.
  ads::Ledger::Scope context({p->ledgerName, true});
  StartLoad(s.run.id);
  return true;
}

bool SingleNetworkTest::Show(std::string* why) {
  auto& s = S();
  if (!s.running) return Fail(why, "no test is loaded");
  const PlacementInfo* p = FindPlacement(s.run.placement);
  ads::Ledger::Scope context({p ? p->ledgerName : "", true});
  const uint64_t id = s.run.id;
  const std::string& net = s.run.network;
  const Target& t = s.target;
  // Both Unity Ads branches ask the service and not run.state, so a test that began as "not ready"
  // can be shown once the service has filled the placement.
  if (net == "unityad") {
    if (!unityads::Monetization::IsReady(t.unitId)) return Fail(why, "\"" + t.unitId + "\" is not ready");
    unityads::ShowOptions o;
    o.started = [id] { Note(id, "showing"); };
    o.finished = [id](unityads::ShowResult r) {
      // Finished gives "closed" with "finished" and sets rewarded, Skipped gives "closed" with
      // "skipped", and Failed gives "refused" with "failed".
      if (r == unityads::ShowResult::Finished && S().running && S().run.id == id) S().run.rewarded = true;
      Note(id, r == unityads::ShowResult::Failed ? "refused" : "closed",
           r == unityads::ShowResult::Finished ? "finished" : r == unityads::ShowResult::Skipped ? "skipped" : "failed");
    };
    unityads::Monetization::Show(t.unitId, o);
    return true;
  }
  if (net == "unity") {
    if (!unityads::Banners::IsReady("banner")) return Fail(why, "the Unity Ads banner is not ready");
    unityads::BannerOptions o;
    o.showCallback = [id] { Note(id, "showing"); };
    o.hideCallback = [id] { Note(id, "", "hidden"); };
    unityads::Banners::Show("banner", o);
    return true;
  }
  // A loaded ad can be shown once: after the first show the state is "showing" or "refused", and
  // another call returns "nothing loaded (showing)" or the like.
  if (s.run.state != "loaded") return Fail(why, "nothing loaded (" + s.run.state + ")");
  if (s.admobInter) s.admobInter->Show();
  else if (s.admobVideo) s.admobVideo->Show();
  else if (s.admobBanner) {
    s.admobBanner->Show();
    // Noted by hand because no handler attached to this banner reports that it went up.
    Note(id, "showing");
  } else if (s.fanInter) {
    // The refusal is noted in the run as well as returned, which moves the state off "loaded";
    // trying again needs a new Load.
    if (!s.fanInter->Show()) {
      Note(id, "refused", "another full-screen ad is on screen");
      return Fail(why, "another full-screen ad is on screen");
    }
  } else if (s.fanVideo) {
    if (!s.fanVideo->Show()) {
      Note(id, "refused", "another full-screen ad is on screen");
      return Fail(why, "another full-screen ad is on screen");
    }
  } else if (s.fanBanner) {
    s.fanBanner->Show(0, 0);
  } else if (s.fanNative) {
    // The ad's areas in the middle of the screen: its picture and its call to action.
    eng::Vec2 scr = ads::Simulation::ScreenPixels();
    // Scales the layout to pixels. On a 1080 x 1920 screen at density 3 the picture is 900 x 471
    // at (90, 840) and the call to action 480 x 120 at (300, 690). That one ends at y 810, so the
    // two areas stay 30 pixels apart.
    float d = ads::Simulation::Density();
    media::Rect media{scr.x / 2 - 150 * d, scr.y / 2 - 40 * d, 300 * d, 157 * d};
    media::Rect cta{scr.x / 2 - 80 * d, scr.y / 2 - 90 * d, 160 * d, 40 * d};
    s.fanNative->RegisterInteractionRects(media, cta);
  }
  return true;
}

void SingleNetworkTest::Close() {
  auto& s = S();
  if (!s.running) return;
  const PlacementInfo* p = FindPlacement(s.run.placement);
  ads::Ledger::Scope context({p ? p->ledgerName : "", true});
  // An ad that has already closed is filed as "closed"; one ended in any other state, even
  // "failed", is filed as "removed".
  Finish(s.run.state == "closed" ? "closed" : "removed");
}

// Points into the shared state: later events change what it shows and the next Load overwrites it,
// so copy the run to keep it.
const TestRun* SingleNetworkTest::Current() { return S().running ? &S().run : nullptr; }

std::vector<TestRun> SingleNetworkTest::History() { return {S().history.begin(), S().history.end()}; }

// Drops the running test without filing it, since the history is emptied as well, and starts the
// ids at 1 again.
void SingleNetworkTest::ResetState() {
  DropObjects();
  auto& s = S();
  s.running = false;
  s.run = TestRun{};
  s.history.clear();
  s.nextId = 1;
}

}  // namespace inspector
