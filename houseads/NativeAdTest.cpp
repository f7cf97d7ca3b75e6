// The native-ad presenter's showing: start, wait, request along the id
// chain, loaded or failed, the delayed success, the held buttons, the parts
// and the fallbacks.
#include "houseads/NativeAdTest.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <random>

#include "adsdk/AdComponents.h"
#include "adsdk/AdIDs.h"
#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "houseads/FullInster_ImageController.h"
#include "mediation/AdCallingHelper.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "platform/ads/fan.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using adsdk::AdsGuard;
using adsdk::ComponentMissing;

namespace {

// Raw pointers, kept valid by Awake adding the presenter and OnDestroy taking it out again.
std::vector<NativeAdTest*>& Registry() {
  static std::vector<NativeAdTest*> r;
  return r;
}

// Throws ComponentMissing with the name of what was absent, so a caller never dereferences an
// empty reference.
template <class T>
T& Need(const eng::Ref<T>& r, const char* what) {
  if (!r) throw ComponentMissing(what);
  return *r;
}

AdsMainManagerController& Manager() { return Need(AdsMainManagerController::instance, "AdsMainManagerController.instance"); }
AdsManagerMainMenu& Admob() { return Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance"); }

// An id that was never set becomes an empty string; callers pass it on as it is.
std::string Id(const AdText& t) { return t.value_or(""); }

// Accepts null, and leaves an object alone that is already in the wanted state, so SetActive runs
// only on a real change.
void Show(eng::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

template <class T>
void ShowPart(const eng::Ref<T>& part, bool on) {
  if (T* p = part.get()) Show(p->gameObject(), on);
}

// Whether `go` or one of its parents carries component T.
template <class T>
bool Under(eng::GameObject* go) {
  // The climb begins at the object itself, so a component on `go` counts as well as one on a
  // parent.
  for (eng::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->GetComponent<T>()) return true;
  return false;
}

// Four floats per rectangle, in a fixed order. LateUpdate compares these lists and also reads the
// number of areas from their length: 8 floats are two areas, 12 are three.
std::vector<float> Flatten(const std::vector<media::Rect>& rects) {
  std::vector<float> v;
  for (const auto& r : rects) v.insert(v.end(), {r.x, r.y, r.width, r.height});
  return v;
}

// The ad's picture in one of the presenter's areas (none: the area is clear).
void SetPicture(const eng::Ref<eng::GameObject>& area, const std::shared_ptr<media::Texture2D>& picture) {
  // The area stays active either way; without a picture it is made fully transparent, so no blank
  // rectangle is drawn.
  eng::GameObject* go = area.get();
  ui::RawImage* raw = go ? go->GetComponent<ui::RawImage>() : nullptr;
  if (!raw) return;
  raw->texture = picture;
  raw->color = picture ? eng::Color::White() : eng::Color(1, 1, 1, 0);
}

// An object that is missing or has no screen rectangle gives an all-zero rectangle rather than an
// error.
media::Rect RectOf(const eng::Ref<eng::GameObject>& go) {
  return ads::Simulation::ScreenRectOf(go.get()).value_or(media::Rect{});
}

}  // namespace

// The table is indexed by the enum's value, so a new type must be added at the same position in
// both. Values outside 0 to 9 give "?".
const char* NativeAdtypeName(NativeAdtype t) {
  static const char* names[] = {"Simple", "Splashloading", "Panel",   "StartSplash", "Levelloading",
                                "Exit",   "Success",       "Fail",    "Pause",       "FullScreen"};
  int i = int(t);
  return i >= 0 && i < 10 ? names[i] : "?";
}

// Same rule as the table above, with eleven entries: values outside 0 to 10 give "?".
const char* AdplacementtypeName(Adplacementtype p) {
  static const char* names[] = {"SplashLeft", "SplashRight", "LoadingLeft",     "LoadingRight", "Pause",     "Success",
                                "Fail",       "Exit",        "CommericalBreak", "TimeUp",       "FullScreen"};
  int i = int(p);
  return i >= 0 && i < 11 ? names[i] : "?";
}

// ---- pure rules ----

std::string NativeAdTest::UnitIdFor(NativeAdtype type, bool c1, bool c2, const std::string& current) {
  // Each type selects a set of three ids, and the two flags select within it: c1 false gives the
  // custom id, c1 true with c2 false the plain one, both true the catch-all. For Pause with (true,
  // false) the result is FBNativePauseID.
  const AdText *custom = nullptr, *plain = nullptr, *all = nullptr;
  switch (type) {
    case NativeAdtype::Simple:
    case NativeAdtype::Splashloading:
    case NativeAdtype::StartSplash:
      custom = &AdIDs::FBNativeID_Custom, plain = &AdIDs::FBNativeID, all = &AdIDs::FBNativeID_All;
      break;
    case NativeAdtype::Panel:
    case NativeAdtype::Exit:
      custom = &AdIDs::FBNativeExitID_Custom, plain = &AdIDs::FBNativeExitID, all = &AdIDs::FBNativeExitID_All;
      break;
    case NativeAdtype::Levelloading:
      custom = &AdIDs::FBNativeLoadingID_Custom, plain = &AdIDs::FBNativeLoadingID, all = &AdIDs::FBNativeLoadingID_All;
      break;
    case NativeAdtype::Success:
      custom = &AdIDs::FBNativeSucessID_Custom, plain = &AdIDs::FBNativeSucessID, all = &AdIDs::FBNativeSucessID_All;
      break;
    case NativeAdtype::Fail:
      custom = &AdIDs::FBNativeFailID_Custom, plain = &AdIDs::FBNativeFailID, all = &AdIDs::FBNativeFailID_All;
      break;
    case NativeAdtype::Pause:
      custom = &AdIDs::FBNativePauseID_Custom, plain = &AdIDs::FBNativePauseID, all = &AdIDs::FBNativePauseID_All;
      break;
    case NativeAdtype::FullScreen:
      // Full screen has a single id instead of a set, used only once both flags are up; before
      // that the current id is kept.
      return c1 && c2 ? Id(AdIDs::FBNativeFullScreenID) : current;
  }
  if (!custom) return current;
  if (!c1) return Id(*custom);
  if (!c2) return Id(*plain);
  return Id(*all);
}

// Trims the white space, takes one optional sign, then accepts digits only. " -15 " gives -15 and
// "+7" gives 7, while an empty text, a lone "-" and "1.5" throw invalid_argument.
int NativeAdTest::ParsePercentage(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == n) throw std::invalid_argument("click-fill percentage \"" + text + "\" is not a whole number");
  long long v = 0;
  for (; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
      throw std::invalid_argument("click-fill percentage \"" + text + "\" is not a whole number");
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v never grows far enough to overflow a long long. The limit
    // applies before the sign is put back: 2147483648 throws with or without a minus.
    if (v > INT_MAX) throw std::out_of_range("click-fill percentage \"" + text + "\" is too large");
  }
  return int(negative ? -v : v);
}

// `r` is a draw from 0 to 10. At 50 the draws 0 to 5 pass, six of eleven; at 5 only the draw 0
// passes; at 100 all of them do. A percentage below 1 makes no decision and keeps the current
// setting.
bool NativeAdTest::ClickFillFor(int percentage, int r, bool current) {
  if (percentage < 1) return current;
  return 10 * r <= percentage;
}

// The two differ only in opacity: a full-screen ad nearly covers what is behind it, the other
// placements let it show through.
eng::Color NativeAdTest::ShownBackground(Adplacementtype place) {
  return place == Adplacementtype::FullScreen ? eng::Color::Rgb8(50, 50, 50, 250) : eng::Color::Rgb8(50, 50, 50, 150);
}

eng::Color NativeAdTest::HiddenBackground() { return eng::Color(0, 0, 0, 0); }

// Clears the state shared between presenters; the registry and the fields of each presenter stay
// as they are.
void NativeAdTest::ResetState() {
  native_ins.reset();
  native_Start = false;
  nativeShowing = false;
  IsPanelShowing = false;
  NativeLoaded = false;
}

// ---- lifecycle ----

void NativeAdTest::Awake() { Registry().push_back(this); }

// started_ is still false during the first OnEnable, which therefore skips Begin; without that the
// first showing would begin twice.
void NativeAdTest::Start() {
  started_ = true;
  Begin();
}

// Start runs on the first enabling; a presenter disabled before it ever
// started starts once, from Start.
void NativeAdTest::OnEnable() {
  // DisablingSteps sets `reload`, so only an enabling that follows a disabling begins a new
  // showing.
  if (!reload || !started_) return;
  eng::Log::Info("enable");
  Begin();
}

void NativeAdTest::OnDisable() { DisablingSteps(); }

// Disposes the ad and gives the held buttons back first, then leaves the registry so that
// Presenters() never meets a dead pointer.
void NativeAdTest::OnDestroy() {
  ReleaseAd();
  ReleaseButtons();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// Resets the showing and picks its route. Priority "fb" waits in ReadyToNative and then requests a
// native ad; "admob" asks for a big banner when the switches for this type allow it, and otherwise
// takes the same wait; another value starts nothing.
void NativeAdTest::Begin() {
  AdsGuard([&] {
    HideParts();
    admobFail = false;
    fbFail = false;
    native_ins.reset(this);
    network_.clear();
    state_ = "idle";
    // Tested after native_ins is set, so this presenter becomes the current one even when no ad
    // may start, and calls through NativeAdTestPresenter reach it.
    if (!native_Start) return;
    IsPanelShowing = true;
    std::string priority = Manager().Get_Native_Priority(tag());
    if (priority == "fb") {
      state_ = "waiting";
      StartCoroutine(ReadyToNative(), "ReadyToNative");
      return;
    }
    if (priority != "admob") return;
    // Buttons still held from an earlier showing are given back, since the big-banner route has no
    // later step that would release them.
    if (QuorvaneAds::FBBtnInteractableFill && is_curr_panel) ReleaseButtons();
    HideParts();
    if (QuorvaneAds::AdmobBigBanner) {
      switch (nativetype) {
        case NativeAdtype::Exit:
        case NativeAdtype::Success:
        case NativeAdtype::Fail:
        case NativeAdtype::Pause:
          if (QuorvaneAds::AdmobBigBannerPanel) {
            eng::Log::Info("Panel Banner");
            RequestBigBanner("AdmobPanalBigBannerID");
            return;
          }
          // With the switch for this group off, control leaves the switch statement and goes on to
          // the native wait below.
          break;
        case NativeAdtype::Levelloading:
          if (QuorvaneAds::AdmobBigBannerLoading) {
            eng::Log::Info("Loading Banner");
            RequestBigBanner("AdmobLoadingBigBannerID");
            return;
          }
          break;
        case NativeAdtype::StartSplash:
          if (QuorvaneAds::AdmobBigBannerSplash) {
            RequestBigBanner("AdmobBigBannerID");
            return;
          }
          break;
        // These types have no big banner: with AdmobBigBanner on, the showing ends here and the
        // state stays "idle".
        case NativeAdtype::Simple:
        case NativeAdtype::Splashloading:
        case NativeAdtype::Panel:
        case NativeAdtype::FullScreen:
          return;
      }
    }
    // Reached when AdmobBigBanner is off, or when it is on but the switch for this type's group is
    // off.
    state_ = "waiting";
    StartCoroutine(ReadyToNative(), "ReadyToNative");
  });
}

eng::Routine NativeAdTest::ReadyToNative() {
  // The AdMob adapter may run this on itself: the presenter can be gone by
  // the time the wait is over.
  eng::Ref<NativeAdTest> self(this);
  eng::Log::Info("ReadyToNative");
  co_await eng::WaitForSecondsRealtime(kReadyDelay);
  eng::Log::Info("WaitForSeconds complete");
  // `self` is tested first because the object may have been destroyed during the wait.
  // IsPanelShowing is cleared by DisablingSteps, so a showing that was disabled meanwhile does not
  // go on to request an ad.
  if (!self || !self->isActiveAndEnabled() || !IsPanelShowing) co_return;
  // A house picture is up, so the ad is not requested now. The flag records that a showing is
  // owed, and showfbNative clears it when it finally runs.
  if (FullInster_ImageController::HomeadIsShowing) {
    nativeShowing = true;
    self->state_ = "held back";
    co_return;
  }
  eng::Log::Info("showfbNative");
  self->showfbNative();
}

// Prepares a showing and starts it. The click-fill draw comes first, then panel placements hold
// the screen's buttons, then the type decides between a request, the house GIF and the failure
// path. The steps share one guard, so an exception in an early step skips the later ones.
void NativeAdTest::showfbNative() {
  AdsGuard([&] {
    // The showing held back behind the house picture is this one.
    nativeShowing = false;
    AdsManagerMainMenu::IsBigBannerShowing = false;
    // A tag other than these three keeps the temp_clickrate set before. A malformed percentage
    // throws here, before buttons are held or an ad is requested.
    const std::string& t = tag();
    if (t == "Loading")
      temp_clickrate = ParsePercentage(QuorvaneAds::FBClickFillAdjustLoading);
    else if (t == "Splash")
      temp_clickrate = ParsePercentage(QuorvaneAds::FBClickFillAdjustSplash);
    else if (t == "Panal")
      temp_clickrate = ParsePercentage(QuorvaneAds::FBClickFillAdjustPanal);
    eng::Log::Info(" +++++++++++++++++++  temp_clickrate " + std::to_string(temp_clickrate));
    // Both ends are included, so there are eleven possible draws, as ClickFillFor expects.
    int r = std::uniform_int_distribution<int>(0, 10)(QuorvaneAds::random());
    QuorvaneAds::FBClickFill = ClickFillFor(temp_clickrate, r, QuorvaneAds::FBClickFill);
    // Must come before the button step below, which reads is_curr_panel.
    if (OnPanelPlacement()) {
      is_curr_panel = true;
      AdCallingHelper::PanelActivate = true;
    }
    // The release is scheduled together with the hold, so the buttons come back after
    // kButtonsHeldAtStart seconds even if the request never reports an outcome.
    if (QuorvaneAds::FBBtnInteractableFill && is_curr_panel) {
      HoldButtons();
      StartCoroutine(CallOnBtnInteracableRoutine(kButtonsHeldAtStart), "CallOnBtnInteracableRoutine");
    }
    HideParts();
    // The two flags say where on the id chain to begin: (false, false) leaves three ids to try,
    // (true, true) only the last. attempt_ restarts at zero and LoadAd raises it per request.
    auto request = [&](bool c1, bool c2) {
      check1 = c1;
      check2 = c2;
      attempt_ = 0;
      LoadAd();
    };
    // With its switch on, the type gets the whole chain. With it off, the chain is marked as used
    // up and the fallbacks of FinalFailure run at once, without a request.
    auto flagged = [&](bool flag, const char* name) {
      if (flag) return request(false, false);
      check1 = check2 = true;
      // The failure is handed a text of its own; nothing failed to load.
      FinalFailure(std::string("GAMEOBjEctFAlse (") + name + " is off)");
    };
    switch (nativetype) {
      case NativeAdtype::Simple: request(true, true); break;
      case NativeAdtype::Splashloading:
        // This type never requests a native ad here: with the switch off it goes to the failure
        // path, with it on it shows the house GIF if the presenter has one.
        if (!QuorvaneAds::FBloadingFill) {
          FinalFailure("FBloadingFill is off");
          break;
        }
        if (OnSplashScreen() && Adplace == Adplacementtype::SplashRight) LengthenSplash(5);
        if (eng::GameObject* gif = GifChild()) {
          HideParts();
          Show(gif, true);
          network_ = "gif";
          state_ = "house GIF";
        }
        break;
      case NativeAdtype::Panel:
        // Goes straight to the house GIF without FinalFailure, so fbFail stays as it was and no
        // big banner is considered.
        if (!QuorvaneAds::FBpanelFill) {
          HideParts();
          if (eng::GameObject* gif = GifChild()) {
            Show(gif, true);
            network_ = "gif";
            state_ = "house GIF";
          }
          break;
        }
        request(false, false);
        break;
      case NativeAdtype::StartSplash: flagged(QuorvaneAds::FBSplashFill, "FBSplashFill"); break;
      case NativeAdtype::Levelloading: flagged(QuorvaneAds::FBLevelFill, "FBLevelFill"); break;
      case NativeAdtype::Exit: flagged(QuorvaneAds::FBExitFill, "FBExitFill"); break;
      case NativeAdtype::Pause: flagged(QuorvaneAds::FBPauseFill, "FBPauseFill"); break;
      case NativeAdtype::Fail: flagged(QuorvaneAds::FBFailFill, "FBFailFill"); break;
      case NativeAdtype::Success: flagged(QuorvaneAds::FBSucessFill, "FBSucessFill"); break;
      // Both flags have to be up, because UnitIdFor returns the full-screen id only then.
      case NativeAdtype::FullScreen: request(true, true); break;
    }
  });
}

// ---- the request and its outcome ----

void NativeAdTest::LoadAd() {
  AdsGuard([&] {
    // The current id is passed in because UnitIdFor hands it back for cases that select no id of
    // their own.
    nativeID = UnitIdFor(nativetype, check1, check2, nativeID);
    eng::Log::Info("FBID +++++++++++++++++++  nativeID " + nativeID);
    // The earlier ad is released before the new request replaces it.
    ReleaseAd();
    auto ad = fan::NativeAd::Create(nativeID);
    ad->Register(gameObject());
    eng::Ref<NativeAdTest> self(this);
    // The ad owns its callbacks, so a shared pointer to itself inside them would form a cycle and
    // keep it alive for good. The weak pointer avoids that, and `self` covers a presenter
    // destroyed before the answer arrives.
    std::weak_ptr<fan::NativeAd> weak = ad;
    ad->onLoaded = [self, weak] {
      if (self)
        if (auto a = weak.lock()) self->OnLoaded(a);
    };
    ad->onFailed = [self, weak](const std::string& error) {
      if (self)
        if (auto a = weak.lock()) self->OnFailed(a, error);
    };
    ad->onImpression = [] {};
    ad->onClick = [] {};
    // Stored before Load, because OnLoaded and OnFailed ignore an ad that is not the stored one;
    // an answer given during the Load call itself is then still accepted.
    nativeAd = ad;
    loadedMark_ = false;
    ++attempt_;
    network_ = "fb";
    state_ = "requesting";
    // The ledger counts what follows for this screen's native placement.
    ads::Ledger::Scope placement({LedgerPlacement(), ads::Ledger::Context().test});
    ad->Load();
  });
}

void NativeAdTest::OnFailed(const std::shared_ptr<fan::NativeAd>& ad, const std::string& error) {
  // A late answer from an ad that was released or replaced must not advance the chain of the
  // current request.
  if (ad != nativeAd) return;
  AdsGuard([&] {
    eng::Log::Info("Native ad failed to load with error: " + error);
    lastError_ = error;
    // Each failure raises one flag and tries the next id: (false, false), then (true, false), then
    // (true, true). A showing that began at the start of the chain therefore makes three requests
    // before FinalFailure; one that began at (true, true) makes one.
    if (!check1) {
      check1 = true;
      LoadAd();
    } else if (!check2) {
      check2 = true;
      LoadAd();
    } else {
      FinalFailure(error);
    }
  });
}

// Ends the native attempt: records the reason, gives back the buttons, hides the parts, then
// chooses the fallback. That is a big banner if AdMob has not failed and the switches allow it,
// otherwise the house GIF.
void NativeAdTest::FinalFailure(const std::string& reason) {
  AdsGuard([&] {
    lastError_ = reason;
    state_ = "failed";
    if (QuorvaneAds::FBBtnInteractableFill && is_curr_panel) ReleaseButtons();
    HideParts();
    fbFail = true;
    // Once AdMob has failed too, or big banners are off altogether, the house GIF is the only
    // fallback left.
    if (admobFail || !QuorvaneAds::AdmobBigBanner) return showGif();
    switch (nativetype) {
      case NativeAdtype::Exit:
      case NativeAdtype::Success:
      case NativeAdtype::Fail:
      case NativeAdtype::Pause:
        if (QuorvaneAds::AdmobBigBannerPanel) return RequestBigBanner("AdmobPanalBigBannerID");
        return showGif();
      case NativeAdtype::Levelloading:
        if (QuorvaneAds::AdmobBigBannerLoading) return RequestBigBanner("AdmobLoadingBigBannerID");
        return showGif();
      case NativeAdtype::StartSplash:
        if (QuorvaneAds::AdmobBigBannerSplash) return RequestBigBanner("AdmobBigBannerID");
        return showGif();
      // No fallback for these types on this path; they reach the GIF only through the test above
      // the switch.
      case NativeAdtype::Simple:
      case NativeAdtype::Splashloading:
      case NativeAdtype::Panel:
      case NativeAdtype::FullScreen:
        return;
    }
  });
}

// `which` is the name of an id, not the id itself; a name other than the first two selects
// AdmobBigBannerID.
void NativeAdTest::RequestBigBanner(const char* which) {
  std::string id = which == std::string("AdmobPanalBigBannerID")     ? Id(AdIDs::AdmobPanalBigBannerID)
                   : which == std::string("AdmobLoadingBigBannerID") ? Id(AdIDs::AdmobLoadingBigBannerID)
                                                                     : Id(AdIDs::AdmobBigBannerID);
  network_ = "admob";
  state_ = "big banner";
  // Lives until the method returns, so the request below is counted under this presenter's
  // placement while the test flag of the surrounding context is kept.
  ads::Ledger::Scope placement({LedgerPlacement(), ads::Ledger::Context().test});
  Admob().request_Big_banner(id);
}

void NativeAdTest::showGif() {
  AdsGuard([&] {
    AdsManagerMainMenu::IsBigBannerShowing = false;
    Manager().is_nativebanercheck = false;
    // Without a GIF child the network and state keep their earlier values, so status() still
    // reports the failure that led here.
    if (eng::GameObject* gif = GifChild()) {
      eng::Log::Info("**** showGif ***");
      Show(gif, true);
      network_ = "gif";
      state_ = "house GIF";
    }
  });
}

void NativeAdTest::OnLoaded(const std::shared_ptr<fan::NativeAd>& ad) {
  // Same guard as in OnFailed: only the ad now stored may fill the parts.
  if (ad != nativeAd) return;
  AdsGuard([&] {
    if (!QuorvaneAds::FBClickFill) eng::Log::Info("---    ELSE RegisterGameObjectsForInteraction.");
    // Done before the parts are shown and filled; if the layout moves the areas afterwards,
    // LateUpdate registers the new rectangles.
    RegisterInteraction();
    NativeLoaded = true;
    loadedMark_ = true;
    eng::Log::Info("---Images loaded.");
    // The count must start at zero here, because is_nativeadload measures its delay with it.
    count_coverdelaytime = 0;
    state_ = "loaded";
    lastError_.clear();
    if (OnSplashScreen() && Adplace == Adplacementtype::SplashLeft) LengthenSplash(8);
    ShowParts();
    SetPicture(mediaView, nativeAd->coverImage());
    SetPicture(iconImage, nativeAd->iconImage());
    if (fan::AdChoices* choices = adChoices.get()) choices->SetAd(nativeAd);
    if (ui::Text* t = advertiserName.get()) t->text = nativeAd->advertiserName();
    if (ui::Text* t = socialContext.get()) t->text = nativeAd->socialContext();
    if (ui::Text* t = body.get()) t->text = nativeAd->body();
    if (ui::Text* t = sponsored.get()) t->text = nativeAd->sponsoredLabel();
    if (ui::Button* b = callToActionButton.get())
      if (ui::Text* label = b->GetComponentInChildren<ui::Text>(true)) label->text = nativeAd->callToAction();
    // Comes last, once the texts and pictures are in place, since it may report the success
    // immediately.
    is_nativeadload();
  });
}

// The plugin takes the areas as screen rectangles: media and call to action
// (and the icon) when the call-to-action button is the click area, else the
// media and the icon as the call to action.
void NativeAdTest::RegisterInteraction() {
  if (!nativeAd) return;
  media::Rect media = RectOf(mediaView), icon = RectOf(iconImage);
  std::vector<media::Rect> rects;
  if (QuorvaneAds::FBClickFill) {
    eng::Ref<eng::GameObject> cta(callToActionButton ? callToActionButton->gameObject() : nullptr);
    media::Rect ctaRect = RectOf(cta);
    nativeAd->RegisterInteractionRects(media, ctaRect, icon);
    rects = {media, ctaRect, icon};
  } else {
    nativeAd->RegisterInteractionRects(media, icon);
    rects = {media, icon};
  }
  // Kept as the reference for LateUpdate, which registers again only when the rectangles differ
  // from these.
  registeredRects_ = Flatten(rects);
  interactionRegistered_ = true;
}

// The rectangles follow the layout: a turned or resized window moves them.
void NativeAdTest::LateUpdate() {
  if (!interactionRegistered_ || !nativeAd || !nativeAd->isValid()) return;
  std::vector<media::Rect> now{RectOf(mediaView)};
  // Twelve floats mean that three areas were registered. Reading the mode from the stored list
  // keeps it the same for this ad even if FBClickFill has changed since.
  bool ctaArea = registeredRects_.size() == 12;
  if (ctaArea) {
    eng::Ref<eng::GameObject> cta(callToActionButton ? callToActionButton->gameObject() : nullptr);
    now.push_back(RectOf(cta));
  }
  // The order media, call to action, icon has to match RegisterInteraction, or the comparison
  // below would differ on every frame.
  now.push_back(RectOf(iconImage));
  if (Flatten(now) == registeredRects_) return;
  if (ctaArea)
    nativeAd->RegisterInteractionRects(now[0], now[1], now[2]);
  else
    nativeAd->RegisterInteractionRects(now[0], now[1]);
  registeredRects_ = Flatten(now);
}

// ---- success ----

void NativeAdTest::is_nativeadload() {
  AdsGuard([&] {
    // Three separate reasons for delay, each with its own switch: the left splash placement, a
    // panel, and the left loading placement.
    bool delayed = (Adplace == Adplacementtype::SplashLeft && QuorvaneAds::FBDelayFill) ||
                   (QuorvaneAds::FBDelayPanelFill && is_curr_panel) ||
                   (QuorvaneAds::FBDelayLoadingFill && Adplace == Adplacementtype::LoadingLeft);
    // The count goes up by one per wait and the waiting ends once it exceeds `last`. From zero, 11
    // gives twelve waits of kSuccessPollStep; 14 gives fifteen, used only while no loaded ad is
    // marked.
    int last = delayed ? 11 : 14;
    if (!delayed && loadedMark_) return event_sucessnativeAD();
    if (count_coverdelaytime <= last) {
      ++count_coverdelaytime;
      StartCoroutine(Call_nativeloadRoutine(), "Call_nativeloadRoutine");
      return;
    }
    event_sucessnativeAD();
  });
}

eng::Routine NativeAdTest::Call_nativeloadRoutine() {
  // One step of the polling: is_nativeadload starts a fresh routine for each wait, and
  // StopAllCoroutines in DisablingSteps breaks the sequence.
  co_await eng::WaitForSecondsRealtime(kSuccessPollStep);
  is_nativeadload();
}

void NativeAdTest::event_sucessnativeAD() {
  AdsGuard([&] {
    // On the splash screen's left placement the success sets the next-scene timer; in every other
    // case it marks the native ad as showing and hides the banner.
    if (!OnSplashScreen() || Adplace != Adplacementtype::SplashLeft) {
      AdsMainManagerController& m = Manager();
      m.is_nativebanercheck = true;
      m.hide_Banner();
      m.hide_Banner();
    } else {
      eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera");
      Quorvanelocal* q = camera ? camera->GetComponent<Quorvanelocal>() : nullptr;
      // A missing camera or component is only logged here, unlike in LengthenSplash, so the parts
      // below are still shown.
      if (!q)
        eng::Log::Error("main camera or quorvaneal not found");
      else
        q->setnextscentimer(8);
    }
    ShowParts();
    state_ = "shown";
    // Schedules a second release besides the one from showfbNative. Whichever ends first gives the
    // buttons back; the other then finds nothing held, unless a new hold was made meanwhile.
    if (is_curr_panel)
      StartCoroutine(CallOnBtnInteracableRoutine(QuorvaneAds::FBDelayPanelFill ? kButtonsAfterDelayedSuccess
                                                                                : kButtonsAfterSuccess),
                     "CallOnBtnInteracableRoutine");
  });
}

// ---- the screen's buttons ----

eng::Routine NativeAdTest::CallOnBtnInteracableRoutine(float seconds) {
  co_await eng::WaitForSecondsRealtime(seconds);
  // Tested again after the wait, because the switch may have changed in the meantime.
  if (QuorvaneAds::FBBtnInteractableFill && is_curr_panel) ReleaseButtons();
}

// Every active, interactable button of the presenter's own screen (its
// scene) but the ads' parts. Buttons that were off already are left out, so
// that giving them back never turns on one the game had turned off; buttons
// still held from an earlier showing stay held. Other scenes' buttons (a
// house ad's close button, a dialog's) are not the screen's and stay usable.
void NativeAdTest::HoldButtons() {
  std::vector<eng::Ref<ui::Button>> held;
  // Buttons held earlier are not interactable now, so the scan below would skip them. Without
  // carrying them over they would drop off the list and never be given back.
  if (buttonsHeld_)
    for (auto& b : btn_Array)
      if (b) held.push_back(b);
  if (eng::Scene* own = gameObject()->scene())
    for (auto& go : own->allObjects()) {
      if (!go || go->destroyPending() || !go->activeInHierarchy()) continue;
      auto* b = go->GetComponent<ui::Button>();
      if (!b || !b->enabled() || !b->interactable) continue;
      // Leaves out buttons at or below any presenter, so the ad's own call to action stays usable.
      if (Under<NativeAdTest>(go.get())) continue;
      b->interactable = false;
      held.emplace_back(b);
    }
  btn_Array = std::move(held);
  buttonsHeld_ = true;
}

void NativeAdTest::ReleaseButtons() {
  // Makes repeated calls harmless: the timers, the failure path, disabling and destruction can
  // each ask for the release.
  if (!buttonsHeld_) return;
  // Buttons destroyed while held come back as null from the reference and are passed over.
  for (auto& b : btn_Array)
    if (ui::Button* button = b.get()) button->interactable = true;
  buttonsHeld_ = false;
}

// ---- parts ----

void NativeAdTest::SetPartsActive(bool on) {
  if (fan::AdChoices* c = adChoices.get()) Show(c->gameObject(), on);
  ShowPart(sponsored, on);
  ShowPart(advertiserName, on);
  ShowPart(body, on);
  ShowPart(socialContext, on);
  ShowPart(callToActionButton, on);
  // The background sits on the presenter's own object, so only its colour changes; switching that
  // object off would disable the presenter itself. The media and icon areas are not switched here
  // either, as SetPicture makes them visible or clear.
  if (auto* bg = GetComponent<ui::Image>()) bg->color = on ? ShownBackground(Adplace) : HiddenBackground();
  partsShown_ = on;
}

void NativeAdTest::HideParts() {
  AdsGuard([&] { SetPartsActive(false); });
}

void NativeAdTest::ShowParts() {
  AdsGuard([&] { SetPartsActive(true); });
}

// ---- disabling ----

void NativeAdTest::DisablingSteps() {
  // Runs from OnDisable and also from the splash through NativeAdTestPresenter::disable, where the
  // object itself may stay enabled. It can run twice in a row, since each step tolerates work
  // already done.
  AdsGuard([&] {
    IsPanelShowing = false;
    // Ends the ready wait, the success polling and the timed button releases, which is why the
    // buttons have to be given back explicitly below.
    StopAllCoroutines();
    // Buttons held for this showing come back with the screen's next use.
    ReleaseButtons();
    // Lets the next OnEnable begin a new showing.
    reload = true;
    Show(GifChild(), false);
    ReleaseAd();
    state_ = "idle";
    network_.clear();
    // Manager() throws when the manager is missing, so this comes after the presenter's own
    // cleanup.
    Manager().is_nativebanercheck = false;
  });
}

// May be called with no ad stored. Emptying nativeAd also makes late callbacks of the old ad fail
// the identity test, and clearing the rectangles and their flag stops LateUpdate from registering
// again.
void NativeAdTest::ReleaseAd() {
  if (nativeAd) nativeAd->Dispose();
  nativeAd.reset();
  SetPicture(mediaView, nullptr);
  SetPicture(iconImage, nullptr);
  loadedMark_ = false;
  interactionRegistered_ = false;
  registeredRects_.clear();
}

// ---- scene bindings ----

void NativeAdTest::openAdchoicelink() {
  AdsGuard([&] {
    // With no ad there is no link to open; the exception names what was missing.
    if (!nativeAd) throw ComponentMissing("nativeAd");
    eng::Application::OpenURL(nativeAd->adChoicesLinkURL());
  });
}

void NativeAdTest::on_smartbanner() {
  AdsGuard([&] { Admob().request_smart_banner(); });
}

void NativeAdTest::NextScene() {
  AdsGuard([&] { eng::SceneManager::LoadScene("RewardedVideoAdScene"); });
}

eng::Routine NativeAdTest::CallManageRoutine(float seconds) {
  co_await eng::WaitForSecondsRealtime(seconds);
  // Looked up only after the wait, so a mark that has gone by then, or one without an Animator, is
  // simply skipped.
  if (fan::AdChoices* c = adChoices.get())
    if (auto* anim = c->GetComponent<eng::Animator>()) anim->SetTrigger("end");
}

eng::Routine NativeAdTest::CallActionBtRoutine(float seconds) {
  co_await eng::WaitForSecondsRealtime(seconds);
  // Affects the ad's own button only; the screen's held buttons are left to ReleaseButtons.
  if (ui::Button* b = callToActionButton.get()) b->interactable = true;
}

// ---- helpers ----

eng::GameObject* NativeAdTest::GifChild() const {
  // Null when the presenter has no such child; callers test for it and then leave the GIF out.
  eng::Transform* t = transform()->Find(kGifChild);
  return t ? t->gameObject() : nullptr;
}

bool NativeAdTest::OnPanelPlacement() const {
  // Relies on the enum's order: Pause, Success, Fail, Exit, CommericalBreak and TimeUp must stay
  // adjacent. The splash and loading placements lie before the range and FullScreen after it.
  int p = int(Adplace);
  return p >= int(Adplacementtype::Pause) && p <= int(Adplacementtype::TimeUp);
}

bool NativeAdTest::OnSplashScreen() const {
  // The splash is recognised by build index 1, so reordering the scenes in the build changes this
  // answer; with no active scene it is false.
  eng::Scene* s = eng::SceneManager::GetActiveScene();
  return s && s->buildIndex() == 1;
}

void NativeAdTest::LengthenSplash(float seconds) {
  eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera");
  Quorvanelocal* q = camera ? camera->GetComponent<Quorvanelocal>() : nullptr;
  // Throws instead of returning, so the rest of the caller's guarded steps is skipped when the
  // timer cannot be reached.
  if (!q) throw ComponentMissing("the MainCamera's Quorvanelocal");
  q->setnextscentimer(seconds);
}

std::string NativeAdTest::LedgerPlacement() const {
  const std::string& t = tag();
  // Tags other than "Splash" and "Panal" are counted together as "native Loading".
  return std::string("native ") + (t == "Splash" || t == "Panal" ? t : "Loading");
}

NativeAdTest::Status NativeAdTest::status() const {
  Status s;
  s.object = gameObject()->name();
  s.tag = tag();
  s.type = nativetype;
  s.place = Adplace;
  s.network = network_;
  // A disabled presenter reports "off" whatever state_ last held.
  s.state = isActiveAndEnabled() ? state_ : "off";
  // Left empty without a stored ad, because nativeID keeps the last id after the ad is released.
  s.unitId = nativeAd ? nativeID : "";
  s.attempt = attempt_;
  s.lastError = lastError_;
  s.partsShown = partsShown_;
  s.buttonsHeld = buttonsHeld_;
  return s;
}

std::vector<NativeAdTest*> NativeAdTest::Presenters() {
  std::vector<NativeAdTest*> out;
  for (NativeAdTest* p : Registry())
    if (!p->destroyPending() && !p->gameObject()->destroyPending()) out.push_back(p);
  return out;
}

// ---- the presenter interface ----

namespace houseads {

namespace {
// The operations below act on whichever presenter last ran Begin, and throw ComponentMissing when
// there is none.
NativeAdTest& Ins() { return Need(NativeAdTest::native_ins, "NativeAdTest.native_ins"); }
}  // namespace

void NativeAdTestPresenter::showfbNative() { Ins().showfbNative(); }
void NativeAdTestPresenter::disable() { Ins().DisablingSteps(); }
void NativeAdTestPresenter::set_admobFail(bool v) { Ins().admobFail = v; }
bool NativeAdTestPresenter::fbFail() const { return Ins().fbFail; }
void NativeAdTestPresenter::showGif() { Ins().showGif(); }
eng::Routine NativeAdTestPresenter::ReadyToNative() { return Ins().ReadyToNative(); }

void InstallNativeAdTest() {
  // Install keeps only a pointer, so the object must outlive its use; being static it does, and
  // repeated calls install the same one.
  static NativeAdTestPresenter presenter;
  NativeAdPresenter::Install(&presenter);
}

}  // namespace houseads
