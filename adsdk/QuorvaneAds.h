// The ad SDK facade: process-wide switches, house-ad lists, network orders and
// fetch state, the configuration parser and the fetch entry points.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "adsdk/AdIDs.h"
#include "adsdk/IuserInIcentivizedCallback.h"
#include "adsdk/NativeInsterAdOrder.h"
#include "adsdk/XML.h"

class NetworkHandler;

// Raised by the parser and the fetch entry points; the message is what the
// caller logs and what `adconfig lint` prints.
class AdConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list of texts that may itself be null, and whose entries may be null.
using AdTextList = std::optional<std::vector<AdText>>;

// Boolean switches with their start values, in declaration order.
#define PARKADE_QUORVANE_SWITCHES(X) \
  X(AdmobFill, false)                \
  X(Ad_RoundRobin, false)            \
  X(BannerAd_RoundRobin, false)      \
  X(VideoAd_RoundRobin, false)       \
  X(AdmobBigBanner, false)           \
  X(AdmobBigBannerSplash, true)      \
  X(AdmobBigBannerLoading, true)     \
  X(AdmobBigBannerPanel, true)       \
  X(FBloadingFill, false)            \
  X(FBpanelFill, false)              \
  X(FBSplashFill, false)             \
  X(FBLevelFill, false)              \
  X(FBPauseFill, false)              \
  X(FBSucessFill, false)             \
  X(FBFailFill, false)               \
  X(FBExitFill, false)               \
  X(FBClickFill, false)              \
  X(FBDelayFill, false)              \
  X(FBDelayLoadingFill, false)       \
  X(FBDelayPanelFill, false)         \
  X(FBBtnInteractableFill, false)    \
  X(FBClickLoadingFill, false)       \
  X(FBClickPanelFill, false)         \
  X(AD_DailyRewardFlag, false)       \
  X(AD_WellcomeRewardFlag, false)    \
  X(RatePanelMainD, false)           \
  X(AD_FullScreenHomeFlag, false)    \
  X(AD_NativePopupFlag, false)       \
  X(NativeLocalFlag, false)          \
  X(AD_DisableStartApp, false)       \
  X(isBackFilledEnabled, false)      \
  X(OverrideFlag, false)

class QuorvaneAds {
 public:
  // ---- SDK identity ----
  static inline const std::string KVT_SDK_Version = "Version 3.4 Updated on 30/9/2015";

  // ---- Fetch and parse state ----
  static inline AdText dataObj;                       // last decrypted document handed to the parser
  static inline std::shared_ptr<pugi::xml_document> xmlDoc;  // owns the tree xmlObj points into
  static inline pugi::xml_node xmlObj;                // root element of that document (null when empty)
  static inline bool isDataRead = false;
  // 0 no outcome yet, 1 failed or no network, 2 a reply arrived.
  static inline int isadIDS_loadcounter = 0;
  static inline bool quorvaneAdsSdk_initialized = false;
  static inline bool HaltEverything = false;
  static inline std::string UR = "";
  static inline std::string AUR = "";
  static inline AdText packageName;
  static inline int Current_ScreenOrientation = 1;
  static inline int ScreenOrientation_Landscape = 1;
  static inline int ScreenOrientation_Portrait = 2;
  // Not owned; whoever registers a receiver clears it before the receiver goes.
  static inline IuserInIcentivizedCallback* callbackObj = nullptr;

  // ---- Switches ----
#define PARKADE_QUORVANE_DECLARE(name, start) static inline bool name = start;
  PARKADE_QUORVANE_SWITCHES(PARKADE_QUORVANE_DECLARE)
#undef PARKADE_QUORVANE_DECLARE

  // Percentages (decimal text) for re-deciding FBClickFill per screen; "-1" keeps it.
  static inline std::string FBClickFillAdjustSplash = "";
  static inline std::string FBClickFillAdjustPanal = "";
  static inline std::string FBClickFillAdjustLoading = "";

  // ---- House-ad lists ----
  static inline std::string PackageA = "", PackageB = "", PackageC = "", PackageD = "", PackageE = "",
                            PackageF = "", PackageG = "", PackageH = "", PackageI = "", PackageJ = "";
  static inline std::array<AdText, 10> arrpackages{};
  static inline std::vector<std::string> arlist;
  static inline std::vector<std::string> arlistgif;
  static inline std::vector<std::string> arlistfullinster;
  static inline AdText CrossPromoPackages;
  static inline AdTextList NativeGameNamePopupList;
  static inline AdTextList NativeGameLinkPopupList;
  static inline AdTextList LocalNativeGameNamePopupList;
  static inline AdTextList LocalNativeGameLinkPopupList;

  // ---- Network orders ----
  static inline NativeInsterAdOrder ni;

  // ---- Parsing (the parse functions raise AdConfigError to their caller) ----
  static void temp_parsingxml(const std::string& obj);
  static void ParseJson();
  static void getIDs();
  static void setdata_orderstring(int mp_id, const std::string& settempadorderstring);
  static std::string decryptID(const std::string& val);
  static AdText GetProductName(const std::string& getstringname);
  static bool isapppresent(const std::string& appname);
  static AdText getaddsurlpackage();
  static void InitializeAllAdNetworks();

  // ---- Fetch ----
  static void setConfig(bool debugMode, const std::string& mpackageName, const std::string& AppName,
                        const std::string& AppBundleVersion, const std::shared_ptr<NetworkHandler>& networkHandObj,
                        int screen_Orientation);
  // A null data is a failed fetch.
  static void init(const AdText& data);
  static void setDataObj(const std::string& obj);
  static void readDataLocally();
  static std::string getUniqueID();
  static void VideoAdRewardedEvent(int amount);

  // ---- Helpers of this code base ----
  // The body of ParseJson: read dataObj into xmlObj and run getIDs.
  static void ParseDocument();
  // Whether a text has the shape of an Android package id (two or more dot-separated
  // segments of letters, digits and "_", each starting with a letter). Callers that
  // build cache file names or store addresses from product names check with it.
  static bool isPlausiblePackageId(const std::string& text);
  // The random source of the draws above (promoted game, package); seedable for runs
  // that must repeat.
  static std::mt19937& random();
  static void seedRandom(uint32_t seed);
  // The default order of a placement when its attribute is absent, and the attribute.
  static const char* defaultOrder(int mp_id);
  static const char* orderAttribute(int mp_id);
  // Puts every field back to its start value, and the kind back to Local (tests, tools).
  static void ResetState();
};
