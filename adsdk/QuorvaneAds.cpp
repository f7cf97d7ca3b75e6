// The fetch entry points of the ad SDK facade, its SDK utilities and the
// reset of the configuration model.
#include "adsdk/QuorvaneAds.h"

#include <chrono>
#include <ctime>

#include "adsdk/AGameUtils.h"
#include "adsdk/ConfigRecord.h"
#include "adsdk/NetworkHandler.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "adsdk/UtilsKvtSdk.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

// Starts a configuration fetch, passes the reply on to the parser, and puts the configuration
// model back to its start values. setConfig checks the network and sends the request; init takes
// the outcome, decrypts it and hands it to setDataObj, which stores the text and runs ParseJson.
// These steps share static state: HaltEverything stops the later ones after a failed network
// check, isadIDS_loadcounter carries the outcome, and isDataRead together with
// Quorvanelocal::xmltype decides whether a document is taken.
void AdIDs::ResetState() {
#define PARKADE_ADIDS_RESET(name) name.reset();
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_ADIDS_RESET)
#undef PARKADE_ADIDS_RESET
  NativePopupCount = 0;
  LocalNativePopupCount = 0;
  AdDelayValue = std::string("1");
}

void QuorvaneAds::setConfig(bool debugMode, const std::string& mpackageName, const std::string& AppName,
                            const std::string& AppBundleVersion, const std::shared_ptr<NetworkHandler>& networkHandObj,
                            int screen_Orientation) {
  Current_ScreenOrientation = screen_Orientation;
  eng::Log::Info("KVT SDK::" + KVT_SDK_Version);
  // Recomputed on each call, so a later setConfig with a connection lifts an earlier halt.
  HaltEverything = !UtilsKvtSdk::isInternetConnected();
  UtilsKvtSdk::isDebugOn = debugMode;
  if (HaltEverything) {
    isadIDS_loadcounter = 1;
    if (Quorvanelocal* splash = Quorvanelocal::Quorvanelocal_ins.get())
      if (eng::GameObject* panel = splash->panelhomead.get()) panel->SetActive(false);
    eng::Log::Info("KVT SDK::Internet not Available. Dont Expect any ads.");
    return;
  }
  if (!networkHandObj) throw AdConfigError("setConfig: no network handler");
  // The address has to be in place before Package is written below, because that write sends the
  // request.
  networkHandObj->seturl();
  packageName = mpackageName;
  networkHandObj->Package(mpackageName);
  AdIDs::AppName = AppName;
  AdIDs::AppBundleID = AppBundleVersion;
}

void QuorvaneAds::init(const AdText& data) {
  if (HaltEverything) return;
  if (!data) {
    isadIDS_loadcounter = 1;
    return;
  }
  // Must be non-zero before the parse: getIDs moves from the account to the global kind only then,
  // and sets the counter back to 0 for the next fetch.
  isadIDS_loadcounter = 2;
  setDataObj(adsdk::DecryptDocument(*data, Quorvanelocal::xmltype));
}

void QuorvaneAds::setDataObj(const std::string& obj) {
  // Lets a global document through after an account document has set the flag; for the other kinds
  // a further document is ignored while the flag is set.
  if (Quorvanelocal::xmltype == XML::Global) isDataRead = false;
  if (HaltEverything) return;
  UtilsKvtSdk::Log("Setting Data for Parsing.");
  if (isDataRead) {
    UtilsKvtSdk::Log("Data Already Set...");
    return;
  }
  dataObj = obj;
  isDataRead = true;
  ParseJson();
  UtilsKvtSdk::Log("Successfully Read::::");
}

void QuorvaneAds::readDataLocally() {}

std::string QuorvaneAds::getUniqueID() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  std::tm utc{};
  localtime_r(&t, &local);
  gmtime_r(&t, &utc);
  // Milliseconds of local time since 0001-01-01 (the platform's 100 ns ticks / 10000).
  constexpr long long kEpochOffsetMs = 62135596800000LL;
  const long long unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // tm_gmtoff is in seconds east of UTC: at UTC+2 it is 7200, which adds 7200000 ms.
  const long long localMs = unixMs + static_cast<long long>(local.tm_gmtoff) * 1000 + kEpochOffsetMs;
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  char when[64];
  // This part is in UTC, while the number before it is local time. 14:05 UTC on 9 March 2024 gives
  // "14:05 09 March,2024".
  std::snprintf(when, sizeof when, "%02d:%02d %02d %s,%04d", utc.tm_hour, utc.tm_min, utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900);
  const std::string text = std::to_string(localMs) + when;
  // The text is stored only while the preference is empty, so later calls return the first id and
  // drop the one they just built.
  if (eng::PlayerPrefs::GetString("getUniqueIDs", "").empty()) eng::PlayerPrefs::SetString("getUniqueIDs", text);
  return eng::PlayerPrefs::GetString("getUniqueIDs", "");
}

void QuorvaneAds::VideoAdRewardedEvent(int) {
  if (!callbackObj) {
    UtilsKvtSdk::Log("CallbackObj is Null..User will not be rewarded.");
    return;
  }
  callbackObj->incentivizeUsers();
  UtilsKvtSdk::Log("The Video was successfully shown. User shall be rewarded.");
}

std::mt19937& QuorvaneAds::random() {
  // Created on first use with a random seed; seedRandom replaces that state, and ResetState leaves
  // it alone.
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

void QuorvaneAds::seedRandom(uint32_t seed) { random().seed(seed); }

void QuorvaneAds::ResetState() {
  dataObj.reset();
  // Cleared before xmlDoc, which owns the tree this handle points into.
  xmlObj = pugi::xml_node();
  xmlDoc.reset();
  isDataRead = false;
  isadIDS_loadcounter = 0;
  quorvaneAdsSdk_initialized = false;
  HaltEverything = false;
  UR = "";
  AUR = "";
  packageName.reset();
  Current_ScreenOrientation = 1;
  ScreenOrientation_Landscape = 1;
  ScreenOrientation_Portrait = 2;
  callbackObj = nullptr;
// Expands the same table that declares the switches, so a switch added there is reset here too.
#define PARKADE_QUORVANE_RESET(name, start) name = start;
  PARKADE_QUORVANE_SWITCHES(PARKADE_QUORVANE_RESET)
#undef PARKADE_QUORVANE_RESET
  FBClickFillAdjustSplash = "";
  FBClickFillAdjustPanal = "";
  FBClickFillAdjustLoading = "";
  for (std::string* p : {&PackageA, &PackageB, &PackageC, &PackageD, &PackageE, &PackageF, &PackageG, &PackageH,
                         &PackageI, &PackageJ})
    *p = "";
  arrpackages.fill(std::nullopt);
  arlist.clear();
  arlistgif.clear();
  arlistfullinster.clear();
  CrossPromoPackages.reset();
  NativeGameNamePopupList.reset();
  NativeGameLinkPopupList.reset();
  LocalNativeGameNamePopupList.reset();
  LocalNativeGameLinkPopupList.reset();
  ni = NativeInsterAdOrder();
  Quorvanelocal::xmltype = XML::Local;
}
