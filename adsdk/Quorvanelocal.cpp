// The splash controller's startup sequence: the local document, the account
// and global fetches, the startup ads, the icon prefetch, the loading words,
// the disclaimer picture and the timed move to the main menu.
#include "adsdk/PrivacyContentLoader.h"
#include "adsdk/Quorvanelocal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdComponents.h"
#include "adsdk/AdIDs.h"
#include "adsdk/AdsGuard.h"
#include "adsdk/ConfigRecord.h"
#include "adsdk/NetworkHandler.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/StartupAssets.h"
#include "adsdk/StringCipher.h"
#include "build_settings.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/paired_event.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/localfile.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/media/texture.h"
#include "platform/net/reachability.h"
#include "platform/net/webrequest.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"

namespace fs = std::filesystem;

namespace {

// Drives the splash screen as a set of one-shot steps checked every frame. Awake and Start prepare
// the path, the local document, the words and the network probe; Update then runs the timer and
// watches xmltype and isadIDS_loadcounter to decide when to fetch, when to run the startup ads and
// when to leave. Fetch results come back through the NetworkCall methods into QuorvaneAds, not
// into this class. Static flags outlast the scene, so a second visit skips the startup work, while
// instance flags begin afresh with each controller.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A scene field that must be set for the step using it.
template <class T>
T& Need(const eng::Ref<T>& ref, const char* field) {
  // Throws instead of returning null, so callers run inside a guard or a try block. What the step
  // did before the throw stays done, which is why state is often set before a scene field is used.
  T* p = ref.get();
  if (!p) throw std::runtime_error(std::string(field) + " is not set");
  return *p;
}

}  // namespace


// ---- lifecycle ----

void Quorvanelocal::Awake() {
  try {
    SetBarspeed(0.2f);
    iterateicon = 0;
    // onetimecall is static: a later visit in the same run keeps the xmltype it finds and needs no
    // document path.
    if (onetimecall) {
      // The id is joined to the file name without a separator: an id of "12" gives
      // ".../12UserDetails.xml".
      filePath = eng::Application::streamingAssetsPath() + "/" + startup_assets::StoredGameId() + "UserDetails.xml";
      // Must be set before Start, because ParseLocalDocument decrypts according to xmltype.
      xmltype = XML::Local;
    }
  } catch (const std::exception& e) {
    eng::Log::Error("XML Not Loaded");
    eng::Log::Warning(std::string("Splash set-up: ") + e.what());
  }
}

// Brings the scene to a known state first, then does the once-per-run work. The words, the
// disclaimer and the probe belong to the screen itself and run on each visit.
void Quorvanelocal::Start() {
  adsdk::AdsGuard([&] {
    Quorvanelocal_ins = this;
    // The startup ads can leave the time scale at 0, which would hold the splash timer still on
    // the next visit.
    eng::Time::setTimeScale(1);
    time = 0;
    if (onetimecall) {
      ReadLocalDocument();
      // Arms the one-shot steps of Update. They are armed on the first visit only, so fourthcheck,
      // once used up by loadstart_upads, stays down on later visits.
      firstcheck = secondcheck = thirdcheck = true;
      fourthcheck = true;
    }
    LoadWordsAndDisclaimer();
    StartCoroutine(ProbeRoutine(), "ProbeRoutine");
  });
}

void Quorvanelocal::Update() {
  adsdk::AdsGuard([&] {
    if (fbNativeNextUpdate_) {
      // Cleared before the call, so one request from FullAd leads to one native ad.
      fbNativeNextUpdate_ = false;
      laodfbantivead();
    }
    // 1. The splash timer (game time).
    if (time > scenetime && onetimetimer) {
      // Time is up on the first visit, whether or not a fetch has answered. Clearing onetimecall
      // closes both document branches below, so a late answer cannot start the ads again.
      onetimetimer = false;
      onetimecall = false;
      // Without this the next frame would enter the branch below, as the time is still past the
      // limit and onetimetimer is now down, and would schedule the move a second time.
      leaving_ = true;
      // Does nothing when a document branch has already run the startup ads.
      loadstart_upads();
      eng::Log::Info("nextscene");
      SetBarspeed(30);
      if (adsdk::AdComponents::Current().NativeLoaded()) adsdk::AdComponents::Current().disableNative();
      Invoke("loadnextscene", 1.f, [this] { loadnextscene(); });
    } else if (time > scenetime && !onetimetimer && !leaving_) {
      // A later visit in the same run: the startup work is done, but the
      // screen still moves on when its time is up.
      leaving_ = true;
      eng::Log::Info("nextscene");
      SetBarspeed(30);
      Invoke("loadnextscene", 1.f, [this] { loadnextscene(); });
    } else {
      // Counts up to the limit and then stops. At time scale 0 nothing is added, so an ad that
      // pauses the game also holds the splash.
      time += eng::Time::deltaTime();
    }

    // 2. The global document.
    if (onetimecall && xmltype == XML::Global) {
      // The address may arrive many frames after xmltype changes, so this is polled; thirdcheck
      // lets it through once.
      if (!QuorvaneAds::UR.empty() && thirdcheck) {
        thirdcheck = false;
        if (!QuorvaneAds::quorvaneAdsSdk_initialized) {
          eng::Application::setSleepTimeout(eng::Application::kNeverSleep);
          StartFetch();
        }
      }
      // Whichever counter value is seen first wins: secondcheck and onetimecall both fall, so just
      // one of these two branches runs. A count of 2 also starts the icon prefetch, a count of 1
      // does not.
      if (QuorvaneAds::isadIDS_loadcounter == 1 && secondcheck) {
        eng::Log::Info("L");
        onetimecall = false;
        secondcheck = false;
        loadstart_upads();
      } else if (QuorvaneAds::isadIDS_loadcounter == 2 && secondcheck) {
        eng::Log::Info("G");
        onetimecall = false;
        secondcheck = false;
        // Returns without waiting for the icons, since the downloads run in coroutines beside the
        // startup ads.
        loadAddsicon();
        loadstart_upads();
      }
    } else if (onetimecall && xmltype == XML::AGlobal && !QuorvaneAds::AUR.empty()) {
      // 3. The account document.
      if (firstcheck) {
        auto* privacy = GetComponent<PrivacyContentLoader>();
        if (!privacy) throw std::runtime_error("PrivacyTextGetter is missing on the splash controller's object");
        // The privacy content is asked for before the fetch starts, and firstcheck falls only
        // after that call returns. The counter is looked at from the next frame on, because it
        // sits in the else branch.
        privacy->onloadprivacycontent();
        firstcheck = false;
        if (!QuorvaneAds::quorvaneAdsSdk_initialized) StartFetch();
      } else if (QuorvaneAds::isadIDS_loadcounter == 1 && secondcheck) {
        eng::Log::Info("L");
        onetimecall = false;
        secondcheck = false;
        loadstart_upads();
        // A gentler exit than the timer's: bar speed 10 and three seconds, against 30 and one
        // second.
        SetBarspeed(10);
        leaving_ = true;
        Invoke("loadnextscene", 3.f, [this] { loadnextscene(); });
      }
    }
  });
}

// ---- the local document, words, disclaimer and probe ----

void Quorvanelocal::ReadLocalDocument() {
  // Streaming assets on Android sit inside the app package and have no plain file path, so they
  // are read by a web request and parsed some frames later. Elsewhere the file is read and parsed
  // before this method returns.
  if (eng::Application::isAndroid()) {
    StartCoroutine(ReadLocalDocumentRoutine(filePath), "ReadLocalDocument");
    return;
  }
  adsdk::AdsGuard([&] {
    std::string text, why;
    if (!eng::ReadLocalFile(filePath, &text, &why)) throw std::runtime_error("cannot read " + filePath + ": " + why);
    ParseLocalDocument(text);
  });
}

// The address is taken by value because the coroutine lives on after the caller's string may be
// gone.
eng::Routine Quorvanelocal::ReadLocalDocumentRoutine(std::string address) {
  auto www = eng::WebRequest::GetLocal(address);
  while (!www->isDone()) co_await eng::NextFrame{};
  // Nothing is parsed in this case; the splash still ends through the timer in Update.
  if (www->isNetworkError() || www->isHttpError()) {
    eng::Log::Info("filenotfound");
    co_return;
  }
  std::string text = www->text();
  adsdk::AdsGuard([&] { ParseLocalDocument(text); });
}

// Shared by the direct and the coroutine read. It uses xmltype as it stands at the time of the
// call, so that must still name the kind of document being read.
void Quorvanelocal::ParseLocalDocument(const std::string& cipherText) {
  QuorvaneAds::temp_parsingxml(adsdk::DecryptDocument(cipherText, xmltype));
}

void Quorvanelocal::LoadWordsAndDisclaimer() {
  const std::string prefix = startup_assets::StoredGameId();
  // The words file carries the game id prefix on Android only, while the picture below carries it
  // on all platforms.
  loadtextPath = eng::Application::isAndroid() ? startup_assets::StreamingAddress(prefix, "LoadText.txt")
                                               : startup_assets::StreamingAddress("", "LoadText.txt");
  StartCoroutine(LoadWordsRoutine(loadtextPath), "LoadWords");

  imagePath = startup_assets::StreamingAddress(prefix, "Disclaimer.png");
  eng::Ref<eng::GameObject> target = disclamerText;
  // The picture may arrive after the scene has gone. The callback therefore holds references it
  // can test, not a bare this pointer.
  eng::Ref<Quorvanelocal> self(this);
  StartCoroutine(startup_assets::LoadPictureInto(imagePath, target,
                                                 [self, target](std::shared_ptr<media::Sprite> sprite) {
                                                   if (!sprite) return;
                                                   // Keeps the sprite alive for disclaimerSprite(),
                                                   // independently of whether the target object still
                                                   // exists.
                                                   if (Quorvanelocal* q = self.get()) q->disclaimerSprite_ = sprite;
                                                   eng::GameObject* go = target.get();
                                                   // The object is shown only once it has a picture and
                                                   // an Image to draw it, so no empty frame appears.
                                                   if (go && go->GetComponent<ui::Image>()) go->SetActive(true);
                                                 }),
                 "LoadDisclaimer");
}

eng::Routine Quorvanelocal::LoadWordsRoutine(std::string address) {
  auto www = eng::WebRequest::GetLocal(address);
  while (!www->isDone()) co_await eng::NextFrame{};
  if (www->isNetworkError() || www->isHttpError()) {
    eng::Log::Info("filenotfound" + www->error());
    co_return;
  }
  std::string text = www->text();
  // When decryption throws, the old words stay and no word timer is started, as both come after
  // it.
  adsdk::AdsGuard([&] {
    std::string plain = StringCipher::Decrypt(text, AGameUtils::Cipher_Passwords);
    loading_Words.clear();
    size_t start = 0;
    while (true) {
      size_t nl = plain.find('\n', start);
      // Splits at newlines and keeps empty pieces: "a\nb" gives two entries, "a\nb\n" gives three
      // with the last one empty, and an empty text gives one empty entry.
      loading_Words.push_back(plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    // Started after the list is filled: the first word comes after one second, the next ones every
    // two seconds.
    InvokeRepeating("ChangeWord", 1.f, 2.f, [this] { ChangeWord(); });
  });
}

void Quorvanelocal::ChangeWord() {
  adsdk::AdsGuard([&] {
    // With an empty list size() - 1 would wrap round to a huge unsigned value and the pick would
    // run past the end.
    if (loading_Words.empty()) return;
    // Both bounds are included, so five words give 0 to 4. The same word may be picked twice in a
    // row.
    std::uniform_int_distribution<size_t> pick(0, loading_Words.size() - 1);
    Need(load_Text, "load_Text").text = loading_Words[pick(QuorvaneAds::random())] + "...";
  });
}

// Finds out whether the startup ad step may run: until this ends NetConnected is false, and
// StartupAdAndAnalytics skips its ad part.
eng::Routine Quorvanelocal::ProbeRoutine() {
  bool connected = false;
  // A device without a network reaches no page; the emulated one says so
  // before a request would go out.
  if (eng::IsInternetReachable()) {
    auto www = eng::WebRequest::Get(build_settings::kConnectivityProbeUrl);
    while (!www->isDone()) co_await eng::NextFrame{};
    // An HTTP error counts as no connection too, so a page that answers with an error does not
    // pass.
    connected = !www->isNetworkError() && !www->isHttpError();
  } else {
    // Gives up a frame so that the offline result is not delivered inside the starting call
    // either.
    co_await eng::NextFrame{};
  }
  adsdk::AdsGuard([&] {
    eng::Log::Info(std::string("NET (((((((((((((((((((((((((    = ") + TrueFalse(connected));
    // Stored before the panel is touched, so an unset panelhomead cannot lose the result.
    NetConnected = connected;
    if (!connected) Need(panelhomead, "panelhomead").SetActive(false);
  });
}

// Throws when the bar or its animator is missing, so callers must be guarded.
void Quorvanelocal::SetBarspeed(float v) {
  eng::Animator* anim = Need(LoadingBar, "LoadingBar").GetComponent<eng::Animator>();
  if (!anim) throw std::runtime_error("LoadingBar has no animator");
  anim->SetFloat("Barspeed", v);
}

void Quorvanelocal::StartFetch() {
  // The handler is given this controller as its delegate and is held in handler_ as well as passed
  // on. A later fetch replaces the held one.
  handler_ = std::make_shared<NetworkHandler>(this);
  QuorvaneAds::setConfig(false, AGameUtils::PACKAGE_NAME, AGameUtils::PRODUCT_NAME, "1", handler_,
                         QuorvaneAds::ScreenOrientation_Landscape);
}

// ---- startup ads ----

void Quorvanelocal::loadstart_upads() {
  // Update calls this from the timer and from the document branches; the first call does the work
  // and the others return here. Start arms the flag.
  if (!fourthcheck) return;
  // Each step that calls into another component ends on its own when that
  // component is missing ("Ads Not Initialized"); the later steps still run,
  // so a missing house-ad component does not keep the analytics SDKs down.
  adsdk::AdsGuard([&] {
    // Lowered before anything that can throw, so a failed step is not tried again by the next
    // caller.
    fourthcheck = false;
    auto& ids = analytics::FacebookSdk::AppIds();
    const std::string fbId = AdIDs::FBAnalyticID.value_or("");
    // Only the first entry is replaced: a list of [a, b] becomes [fbId, b]. A missing id is stored
    // as an empty string.
    if (ids.empty())
      ids.push_back(fbId);
    else
      ids[0] = fbId;
    AGameUtils::initAnalytics();
  });
  adsdk::AdsGuard([&] {
    if (!admanagerTemplate) throw std::runtime_error("admanagerTemplate is not set");
    if (!eng::Instantiate(admanagerTemplate, transform()->position(), eng::Quat(1, 0, 0, 0)))
      throw std::runtime_error("the ad manager could not be created");

    adsdk::AdComponents::Current().request_interestitial();
    adsdk::AdComponents::Current().LoadInterstitial();

    // Reached only when the manager exists and both interstitial calls have returned. FullAd tests
    // it before showing a house ad.
    admanagercreated = true;
    Need(GifHandlerObj, "GifHandlerObj").SetActive(true);
  });
  // The house picture is fetched once the house ads come up (just above):
  // when it is the startup ad of choice, the choice waits for the first
  // picture (a moment; from the cache at once) instead of passing it over.
  const bool wait = adsdk::AdsGuard(false, [&] {
    // Matches the choice in StartupAdAndAnalytics: offline there is no ad to wait for, and the
    // native popup comes before the house ad. If the component is missing the guard gives false
    // and nothing waits.
    return NetConnected && !QuorvaneAds::AD_NativePopupFlag && QuorvaneAds::AD_FullScreenHomeFlag &&
           adsdk::AdComponents::Current().firstPicturePending();
  });
  if (wait) {
    StartCoroutine(WaitForFirstPicture(), "WaitForFirstPicture");
    // The coroutine makes the final call itself, so returning here keeps the ad step from running
    // twice.
    return;
  }
  StartupAdAndAnalytics();
}

eng::Routine Quorvanelocal::WaitForFirstPicture() {
  // Real time, so a time scale of 0 cannot stretch the wait. Started at 10.0 seconds, it gives up
  // at 12.0.
  const double until = eng::Time::realtimeSinceStartup() + kFirstPictureWait;
  while (eng::Time::realtimeSinceStartup() < until &&
         adsdk::AdsGuard(false, [] { return adsdk::AdComponents::Current().firstPicturePending(); }))
    co_await eng::NextFrame{};
  // Runs after a picture as well as after a timeout; is_firstAvailable then decides whether the
  // house ad can be shown.
  StartupAdAndAnalytics();
}

// Steps 6 to 8 of the startup ads: one startup ad, then the Facebook SDK and
// the "Consent Check" event.
void Quorvanelocal::StartupAdAndAnalytics() {
  adsdk::AdsGuard([&] {
    // Offline just the ad is skipped; the analytics below have their own guard and still run, also
    // when the ad step throws.
    if (NetConnected) {
      if (QuorvaneAds::AD_NativePopupFlag) {
        Need(NativePopup, "NativePopup").SetActive(true);
        adsdk::AdComponents::Current().OnDialogPopUp();
        eng::Log::Info(" native true");
        // Stops game time, and with it the timer in Update, until the scale is raised again
        // elsewhere.
        eng::Time::setTimeScale(0);
      } else if (QuorvaneAds::AD_FullScreenHomeFlag && adsdk::AdComponents::Current().is_firstAvailable()) {
        eng::Log::Info("FULL HOME ADD =============================");
        eng::Time::setTimeScale(1);
        Need(panelhomead, "panelhomead").SetActive(false);
        // Marks the house ad as used, so a later FullAd turns to the native ad instead of showing
        // it again.
        admanagercreated = false;
        adsdk::AdComponents::Current().set_isLoadingScene(true);
        adsdk::AdComponents::Current().FullScreenAd();
        // Set after FullScreenAd, which is thus called while game time still runs.
        eng::Time::setTimeScale(0);
      } else {
        // Also taken when the house ad is wanted but its picture has not arrived in time.
        eng::Log::Info("startApp in else =============================");
        Need(panelhomead, "panelhomead").SetActive(false);
        eng::Time::setTimeScale(1);
        if (QuorvaneAds::AD_DisableStartApp) {
          eng::Log::Info("fbnative =============================");
          ShowstartAppFlag = "no";
          // The flag is static, so this path loads the native ad at most once per run.
          if (!fbNativeCalled) {
            fbNativeCalled = true;
            laodfbantivead();
          }
        } else {
          eng::Log::Info("startApp =============================");
          ShowStartApp();
        }
      }
    }
  });
  adsdk::AdsGuard([&] {
    if (analytics::FacebookSdk::IsInitialized()) {
      analytics::FacebookSdk::ActivateApp();
    } else {
      // The callback captures nothing, so it may come after this controller is gone. The level
      // event is logged only when the SDK was started here, not when it was already up.
      analytics::FacebookSdk::Init([] {
        analytics::FacebookSdk::ActivateApp();
        analytics::FacebookSdk::LogAppEvent("fb_mobile_level_achieved", 1.0f);
      });
    }
    // Does not wait for the Facebook start-up to finish.
    analytics::LogPairedEvent("Consent Check");
  });
}

void Quorvanelocal::ShowStartApp() {
  adsdk::AdsGuard([&] {
    ShowstartAppFlag = "no";
    StartAppCalled = true;
    eng::Log::Info("ShowStartApp FuctionCalled*****************");
    // Stored before the splash ad is requested; a missing id is stored as an empty string.
    eng::PlayerPrefs::SetString("StartAppID", AdIDs::StartAppID.value_or(""));
    if (eng::Application::isAndroid()) {
      eng::Log::Info("ShowStartApp*****************");
      adsdk::AdComponents::Current().Load_Splash_Ad();
    }
    eng::Log::Info(std::string(TrueFalse(QuorvaneAds::AD_FullScreenHomeFlag)) +
                   "QuorvaneAds.AD_FullScreenHomeFlag==========================");
    eng::Log::Info(std::string(TrueFalse(admanagercreated)) +
                   "Quorvanelocal.admanagercreated==========================");
    eng::Log::Info(
        std::string(TrueFalse(adsdk::AdComponents::Current().is_firstAvailable())) +
        " FuLLInster_ImageSaver.instance.is_firstAvailable==========================");
    // FullAd follows one second later on every platform, even where no splash ad was requested.
    Invoke("FullAd", 1.f, [this] { FullAd(); });
  });
}

void Quorvanelocal::FullAd() {
  adsdk::AdsGuard([&] {
    // Shows the house ad if it is wanted, still unused and has a picture; clearing
    // admanagercreated uses it up.
    if (QuorvaneAds::AD_FullScreenHomeFlag && admanagercreated && adsdk::AdComponents::Current().is_firstAvailable()) {
      admanagercreated = false;
      adsdk::AdComponents::Current().set_isLoadingScene(true);
      eng::Log::Info("HomeAd Called");
      adsdk::AdComponents::Current().HomeAd();
    } else {
      // The native ad is left to the next Update instead of being loaded inside this timer call.
      fbNativeNextUpdate_ = true;
    }
  });
}

void Quorvanelocal::laodfbantivead() {
  adsdk::AdsGuard([&] {
    // Set here too, because the route through FullAd arrives without having set it.
    fbNativeCalled = true;
    eng::Log::Info("loading Native called . . . . . . . . .");
    adsdk::AdComponents::Current().set_native_Start(true);
    // The native ad replaces the disclaimer, so one is hidden before the other is shown.
    Need(disclamerText, "disclamerText").SetActive(false);
    Need(fbnativemedium, "fbnativemedium").SetActive(true);
  });
}

void Quorvanelocal::ShowStartFun() {
  Invoke("ShowStartApp", 1.5f, [this] { ShowStartApp(); });
}

// Adds to the limit: 25 with a settime of 5 gives 30. The next visit's controller starts from 25
// again, and a move already scheduled is not put off.
void Quorvanelocal::setnextscentimer(float settime) { scenetime += settime; }

void Quorvanelocal::on_secondsplash() {
  adsdk::AdsGuard([&] { Need(fbnativesmall, "fbnativesmall").SetActive(true); });
}

void Quorvanelocal::loadnextscene() {
  eng::Log::Info("loadnextscene");
  eng::SceneManager::LoadScene(4);
}

// ---- icon prefetch ----

void Quorvanelocal::loadAddsicon() {
  adsdk::AdsGuard([&] {
    // One link of a chain: it picks the entry at iterateicon and starts one fetch, which advances
    // the index and calls back here. Icons are therefore fetched one after another, never side by
    // side.
    bool take = false;
    if (eng::Application::isAndroid()) {
      // The bound is tested again at each link. On other platforms the chain covers indexes 0 to 9
      // instead.
      if (QuorvaneAds::isBackFilledEnabled && !QuorvaneAds::arlist.empty() &&
          iterateicon < int(QuorvaneAds::arlist.size())) {
        url = QuorvaneAds::arlist[size_t(iterateicon)];
        take = true;
      }
    } else if (iterateicon < 10) {
      const AdText& entry = QuorvaneAds::arrpackages[size_t(iterateicon)];
      // A null entry, like an address without a package name below, throws and so ends the chain;
      // an ill-formed id costs just its own icon.
      if (!entry) throw std::runtime_error("arrpackages[" + std::to_string(iterateicon) + "] is null");
      url = *entry;
      take = true;
    }
    // The chain ends with the list.
    if (!take) return;
    AdText package = QuorvaneAds::GetProductName(url);
    if (!package) throw std::runtime_error("no package name in " + url);
    tempaddpackage = *package;
    // Both strings are passed by value, since the members are overwritten by the next link.
    StartCoroutine(FetchIconRoutine(url, tempaddpackage), "Temp_atbackend_GetAddPackage");
  });
}

eng::Routine Quorvanelocal::FetchIconRoutine(std::string iconUrl, std::string package) {
  // The package id names a file in the data folder: only a well-formed id may.
  if (!QuorvaneAds::isPlausiblePackageId(package)) {
    eng::Log::Warning("Icon " + iconUrl + " skipped: \"" + package + "\" is not a package id");
    // Even a skipped or cached icon gives up a frame, so a long run of them does not nest calls
    // ever deeper.
    co_await eng::NextFrame{};
  } else {
    const std::string path = (fs::path(eng::Application::persistentDataPath()) / (package + ".png")).string();
    std::error_code ec;
    // An existing file is taken as it is and not refreshed. With an error code the test does not
    // throw; a failed test counts as absent.
    if (fs::exists(path, ec)) {
      co_await eng::NextFrame{};
    } else {
      auto www = eng::WebRequest::Get(iconUrl);
      while (!www->isDone()) co_await eng::NextFrame{};
      if (www->isNetworkError() || www->isHttpError()) {
        eng::Log::Info("Internet not connected-- couldnot find icon");
        // Leaves without advancing the index, so a failed download ends the chain and the
        // remaining icons are not tried.
        co_return;
      }
      // Written in slices, one a frame, next to the target and then renamed
      // into place, so a cache file is either complete or absent.
      const std::vector<uint8_t>& bytes = www->bytes();
      const std::string part = path + ".part";
      bool ok = true;
      {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        constexpr size_t kSlice = 256 * 1024;
        // Slices of 262144 bytes: a picture of 614400 bytes is written as 262144, 262144 and
        // 90112, with a frame between slices and none after the last.
        for (size_t at = 0; ok && at < bytes.size(); at += kSlice) {
          out.write(reinterpret_cast<const char*>(bytes.data() + at), std::streamsize(std::min(kSlice, bytes.size() - at)));
          ok = bool(out);
          if (ok && at + kSlice < bytes.size()) co_await eng::NextFrame{};
        }
        // For an empty download the loop never runs, so this is where a file that could not be
        // opened is noticed. The closing brace then closes the stream before the rename.
        ok = ok && bool(out);
      }
      if (ok) fs::rename(part, path, ec);
      // A file that cannot be written (a name too long for the file system,
      // a full disk) costs this icon only: the prefetch goes on.
      if (!ok || ec) {
        fs::remove(part, ec);
        eng::Log::Warning("Icon " + package + ".png could not be written to the data folder; skipped");
      }
    }
  }
  // Reached for cached, written and skipped icons alike.
  iterateicon += 1;
  loadAddsicon();
}

// ---- fetch results ----

void Quorvanelocal::NetworkCallFailure(const std::string&) {
  // The message is dropped; an empty optional tells init that there is no data. Success takes the
  // same route with the document text.
  adsdk::AdsGuard([] { QuorvaneAds::init(std::nullopt); });
}

void Quorvanelocal::NetworkCallSuccess(const std::string& data) {
  adsdk::AdsGuard([&] { QuorvaneAds::init(data); });
}

// Resets the static fields only. With onetimecall up again the next Start does the full startup
// and arms fourthcheck itself; fields of an existing controller keep their values.
void Quorvanelocal::ResetState() {
  Quorvanelocal_ins.reset();
  xmltype = XML::Local;
  onetimecall = true;
  onetimetimer = true;
  fourthcheck = false;
  admanagercreated = false;
  StartAppCalled = false;
  fbNativeCalled = false;
  ShowstartAppFlag = "no";
}
