// Ad-unit identifiers of every network and placement, and the texts of the
// native pop-up dialog: process-wide state filled by the configuration parser.
#pragma once
#include <optional>
#include <string>

// A text that may be null (never set), as distinct from an empty text.
using AdText = std::optional<std::string>;

// Every identifier field that starts as null, in declaration order. Tools and
// tests walk this list to print or reset the whole record.
#define PARKADE_ADIDS_TEXT_FIELDS(X) \
  X(AdmobBannerID)                   \
  X(AdmobNormalBannerID)             \
  X(AdmobBigBannerID)                \
  X(AdmobPanalBigBannerID)           \
  X(AdmobLoadingBigBannerID)         \
  X(AdmobInterID)                    \
  X(AdmobInter_CustomID)             \
  X(AdmobInter_HighID)               \
  X(AdmobVideoID)                    \
  X(AdmobNative)                     \
  X(UnityAdID)                       \
  X(StartAppID)                      \
  X(FBAnalyticID)                    \
  X(FBBannerID)                      \
  X(FBInterID)                       \
  X(FBInter_CustomID)                \
  X(FBInter_AllID)                   \
  X(FBInterPanelID)                  \
  X(FBInterPanel_CustomID)           \
  X(FBInterPanel_AllID)              \
  X(FBInterExitID)                   \
  X(FBInterExit_CustomID)            \
  X(FBInterExit_AllID)               \
  X(FBVideoID)                       \
  X(FBVideoID_Custom)                \
  X(FBVideoID_All)                   \
  X(FBNativeID)                      \
  X(FBNativeID_Custom)               \
  X(FBNativeID_All)                  \
  X(FBNativeLoadingID)               \
  X(FBNativeLoadingID_Custom)        \
  X(FBNativeLoadingID_All)           \
  X(FBNativeExitID)                  \
  X(FBNativeExitID_Custom)           \
  X(FBNativeExitID_All)              \
  X(FBNativePauseID)                 \
  X(FBNativePauseID_Custom)          \
  X(FBNativePauseID_All)             \
  X(FBNativeSucessID)                \
  X(FBNativeSucessID_Custom)         \
  X(FBNativeSucessID_All)            \
  X(FBNativeFailID)                  \
  X(FBNativeFailID_Custom)           \
  X(FBNativeFailID_All)              \
  X(FBNativeFullScreenID)            \
  X(ChartAppID)                      \
  X(ChartSignID)                     \
  X(IronSourceId)                    \
  X(AppLovinId)                      \
  X(LeadboltAppTrackerID)            \
  X(HeyZapPublisherKey)              \
  X(FlurryID)                        \
  X(GoogleAnalyticsID)               \
  X(AppName)                         \
  X(AppBundleID)                     \
  X(NativeTitle)                     \
  X(NativeBodyText)                  \
  X(NativeGameName)                  \
  X(NativeURL)                       \
  X(LocalNativeGameName)             \
  X(LocalNativeURL)

class AdIDs {
 public:
#define PARKADE_ADIDS_DECLARE(name) static inline AdText name;
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_ADIDS_DECLARE)
#undef PARKADE_ADIDS_DECLARE

  // Number of entries of the promoted-games list of the house-ad block.
  static inline int NativePopupCount = 0;
  // Number of entries of the global document's local promoted-games list.
  static inline int LocalNativePopupCount = 0;
  // Seconds (decimal text) of real time waited before an interstitial is asked for.
  static inline AdText AdDelayValue = std::string("1");

  // Puts every field back to its start value (tests, tools).
  static void ResetState();
};
