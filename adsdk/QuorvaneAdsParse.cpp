// The configuration parser: fills AdIDs, QuorvaneAds and the network orders
// from one decrypted local, account or global document.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdSdkPlatform.h"
#include "adsdk/ConfigRecord.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/UtilsKvtSdk.h"
#include "adsdk/XmlDocument.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace {

// Upper bound for "NativePopupCount": the lists are allocated with that many
// entries, so a hostile or mistyped count must not exhaust memory.
constexpr long kMaxPopupCount = 10000;

using adsdk::ValueFrom;

// A switch is on when its text holds a "t" or "T" anywhere: "true" and "T" are on, while "1",
// "yes" and an empty text are off.
bool HasT(std::string_view s) { return s.find_first_of("tT") != std::string_view::npos; }

std::string Quote(const char* name) { return std::string("\"") + name + "\""; }

// One "IDs" element with the presence rules of its attributes. Every lookup
// that stores something tells the run's record (adsdk::ConfigRecord) where
// the stored value came from.
class Record {
 public:
  // The node is a light handle that does not own its data, so the document must outlive the
  // Record; during getIDs xmlDoc keeps it alive.
  explicit Record(pugi::xml_node n) : n_(n) {}

  // Tests presence only: an attribute with an empty value counts as present, and nothing is noted
  // in the run's record.
  bool has(const char* name) const { return bool(n_.attribute(name)); }
  // Keeps a missing attribute (null) apart from an empty one (empty text), which the OverrideFlag
  // handling and the popup lists depend on.
  AdText get(const char* name) const {
    pugi::xml_attribute a = n_.attribute(name);
    if (!a) {
      Note(name, ValueFrom::Absent, "");
      return std::nullopt;
    }
    return Note(name, ValueFrom::Document, a.value());
  }
  // Only absence raises the error; an empty value passes. The error ends the parse at this point,
  // and fields stored by earlier lookups keep their new values.
  std::string required(const char* name) const {
    pugi::xml_attribute a = n_.attribute(name);
    if (!a) throw AdConfigError("Required attribute " + Quote(name) + " is missing from the IDs record");
    return Note(name, ValueFrom::Document, a.value());
  }
  std::string orAbsent(const char* name, const char* absent) const {
    pugi::xml_attribute a = n_.attribute(name);
    return a ? Note(name, ValueFrom::Document, a.value()) : Note(name, ValueFrom::Absent, absent);
  }
  // Stores the attribute or, when it is missing, the value of its base attribute.
  std::string withFallback(const char* name, const char* base) const {
    // An attribute that is present but empty still wins over the base. The base is looked up only
    // when the first name is absent, so its own absence matters only then.
    pugi::xml_attribute a = n_.attribute(name);
    if (a) return Note(name, ValueFrom::Document, a.value());
    pugi::xml_attribute b = n_.attribute(base);
    if (!b)
      throw AdConfigError("Required attribute " + Quote(base) + " (the fallback of " + Quote(name) +
                          ") is missing from the IDs record");
    return Note(name, ValueFrom::Fallback, b.value(), base);
  }
  // When the attribute is absent the target keeps what an earlier document stored, and the run's
  // record is told nothing.
  void unchanged(const char* name, AdText& target) const {
    pugi::xml_attribute a = n_.attribute(name);
    if (a) target = Note(name, ValueFrom::Document, a.value());
  }
  // The absent value applies only to a missing attribute. A present one is judged by HasT alone,
  // so an empty text turns off a switch whose absent value is true.
  bool sw(const char* name, bool absent) const {
    pugi::xml_attribute a = n_.attribute(name);
    if (!a) Note(name, ValueFrom::Absent, absent ? "yes" : "no");
    return a ? HasT(Note(name, ValueFrom::Document, a.value())) : absent;
  }
  bool requiredSwitch(const char* name) const { return HasT(required(name)); }

  // "NativePopupCount": a decimal integer of 0 or more; absent counts as 0.
  int count(const char* name) const {
    pugi::xml_attribute a = n_.attribute(name);
    if (!a) {
      Note(name, ValueFrom::Absent, "0");
      return 0;
    }
    std::string_view v = a.value();
    long n = 0;
    // from_chars takes no leading space or plus sign and reports overflow through ec. The test on
    // end rejects trailing text: for "12a" it stops after two of three characters, so the value is
    // refused.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 0)
      throw AdConfigError("Attribute " + Quote(name) + " is not a count of 0 or more: \"" + std::string(v) + "\"");
    // Checked while n is still a long, so the cast to int below cannot lose digits.
    if (n > kMaxPopupCount)
      throw AdConfigError("Attribute " + Quote(name) + " is larger than " + std::to_string(kMaxPopupCount) + ": \"" +
                          std::string(v) + "\"");
    Note(name, ValueFrom::Document, a.value());
    return int(n);
  }

 private:
  // Returns the text it has just reported, so a lookup can note and store a value in one
  // expression. base is given only for a value taken from a fallback attribute.
  static std::string Note(const char* name, ValueFrom from, std::string value, const char* base = nullptr) {
    adsdk::ConfigRecord::Read(name, from, value, base);
    return value;
  }
 private:
  pugi::xml_node n_;
};

// Fills one promoted-games list: n entries of names and store ids, each null
// unless its attribute is present.
void FillPopupList(const Record& r, int n, AdTextList& names, AdTextList& links) {
  // Fresh vectors drop the entries of an earlier document. With n = 0 the lists become present but
  // empty, which differs from their null start value.
  names = std::vector<AdText>(size_t(n));
  links = std::vector<AdText>(size_t(n));
  for (int i = 0; i < n; ++i) {
    std::string idx = std::to_string(i);
    // Names and links share an index: for n = 2 the attributes are NativeGameName0, NativeURL0,
    // NativeGameName1 and NativeURL1. A gap leaves a null entry and does not shift the later ones.
    std::string nameAttr = "NativeGameName" + idx;
    std::string urlAttr = "NativeURL" + idx;
    if (AdText v = r.get(nameAttr.c_str())) {
      (*names)[size_t(i)] = v;
      eng::Log::Info("NativeGameNamePopupList[" + idx + "] = " + *v);
    }
    if (AdText v = r.get(urlAttr.c_str())) {
      (*links)[size_t(i)] = v;
      eng::Log::Info("NativeGameLinkPopupList[" + idx + "] = " + *v);
    }
  }
}

// Both bounds are inclusive, so Draw(3) gives 0, 1 or 2. n must be at least 1, since the
// distribution needs a lower bound no greater than the upper; callers test n > 0 first.
int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(QuorvaneAds::random()); }

// The URL filter of the house-ad lists: a URL is kept when it names a package
// that is not installed on the device.
void AppendIfNotInstalled(const std::string& url, std::vector<std::string>& list) {
  // A text from which no product name can be taken is dropped silently, but GetProductName can
  // also raise AdConfigError, which ends the whole parse.
  AdText name = QuorvaneAds::GetProductName(url);
  if (name && !QuorvaneAds::isapppresent(*name)) list.push_back(url);
}

// The lookup chosen for each field decides what absence does: required ends the parse, orAbsent
// overwrites with a fixed text, unchanged keeps the earlier document's value, and withFallback
// borrows from a base attribute.
void ReadFirstTable(const Record& r) {
  if (!r.has("IronSource")) eng::Log::Info("!!!!!!!!  Here We Go !!!!!!!");
  AdIDs::IronSourceId = r.orAbsent("IronSource", "");
  AdIDs::AppLovinId = r.orAbsent("AppLovin", "");
  AdIDs::AdmobBannerID = r.required("AdmobBanner");
  AdIDs::AdmobBigBannerID = r.orAbsent("AdmobBigBanner", "");
  AdIDs::AdmobPanalBigBannerID = r.orAbsent("AdmobPanalBigBanner", "");
  AdIDs::AdmobLoadingBigBannerID = r.orAbsent("AdmobLoadingBigBanner", "");
  AdIDs::AdmobNormalBannerID = r.orAbsent("AdmobNormalBanner", "");
  AdIDs::AdmobInterID = r.required("AdmobInter");
  // This id arrives scrambled. The run's record notes the raw text, and a value of fewer than five
  // characters is stored as an empty id.
  AdIDs::LeadboltAppTrackerID = QuorvaneAds::decryptID(r.required("LeadboltAppTrackerID"));
  AdIDs::HeyZapPublisherKey = r.required("HeyZapPublisherKey");
  AdIDs::FlurryID = r.required("FlurryID");
  AdIDs::GoogleAnalyticsID = r.required("GoogleAnalyticsID");
  AdIDs::UnityAdID = r.required("UnityAdID");
  AdIDs::StartAppID = r.required("StartApp");
  AdIDs::FBAnalyticID = r.required("FBAnalyticID");
  AdIDs::FBNativeID = r.required("FBNativeID");
  AdIDs::FBInterID = r.required("FBInterestialID");
  AdIDs::FBBannerID = r.required("FBBannerID");
  AdIDs::AdmobNative = r.required("ADmobnative");
  r.unchanged("AdmobVideo", AdIDs::AdmobVideoID);
  AdIDs::ChartAppID = r.orAbsent("CBAppID", "");
  AdIDs::ChartSignID = r.orAbsent("CBSignatureID", "");

  r.unchanged("FBVideoID", AdIDs::FBVideoID);
  r.unchanged("FBVideoID_AllID", AdIDs::FBVideoID_All);
  r.unchanged("FBVideoID_CustomID", AdIDs::FBVideoID_Custom);

  // Absence is harmless at this point, but these names, except FBNativeFullScreenID, are also
  // bases of the fallbacks below.
  r.unchanged("FBNativeLoadingID", AdIDs::FBNativeLoadingID);
  r.unchanged("FBNativeExitID", AdIDs::FBNativeExitID);
  r.unchanged("FBNativeFailID", AdIDs::FBNativeFailID);
  r.unchanged("FBNativePauseID", AdIDs::FBNativePauseID);
  r.unchanged("FBNativeSuccessID", AdIDs::FBNativeSucessID);
  r.unchanged("FBNativeFullScreenID", AdIDs::FBNativeFullScreenID);

  AdIDs::FBNativeID_All = r.withFallback("FBNative_AllID", "FBNativeID");
  // Without FBNativeLoadingID the document must carry both FBNative_Loading_AllID and
  // FBNative_Loading_CustomID, or the parse ends. The exit, fail, pause and success ids follow the
  // same rule.
  AdIDs::FBNativeLoadingID_All = r.withFallback("FBNative_Loading_AllID", "FBNativeLoadingID");
  AdIDs::FBNativeExitID_All = r.withFallback("FBNative_Exit_AllID", "FBNativeExitID");
  AdIDs::FBNativeFailID_All = r.withFallback("FBNative_Fail_AllID", "FBNativeFailID");
  AdIDs::FBNativePauseID_All = r.withFallback("FBNative_Pause_AllID", "FBNativePauseID");
  AdIDs::FBNativeSucessID_All = r.withFallback("FBNative_Success_AllID", "FBNativeSuccessID");

  AdIDs::FBNativeID_Custom = r.withFallback("FBNative_CustomID", "FBNativeID");
  AdIDs::FBNativeLoadingID_Custom = r.withFallback("FBNative_Loading_CustomID", "FBNativeLoadingID");
  AdIDs::FBNativeExitID_Custom = r.withFallback("FBNative_Exit_CustomID", "FBNativeExitID");
  AdIDs::FBNativeFailID_Custom = r.withFallback("FBNative_Fail_CustomID", "FBNativeFailID");
  AdIDs::FBNativePauseID_Custom = r.withFallback("FBNative_Pause_CustomID", "FBNativePauseID");
  AdIDs::FBNativeSucessID_Custom = r.withFallback("FBNative_Success_CustomID", "FBNativeSuccessID");

  // The base FBInterestialID was already required above, so these fallbacks cannot fail; the same
  // holds for AdmobInter below.
  AdIDs::FBInter_CustomID = r.withFallback("FBInterestial_CustomID", "FBInterestialID");
  AdIDs::FBInter_AllID = r.withFallback("FBInterestial_AllID", "FBInterestialID");
  AdIDs::FBInterExitID = r.withFallback("FBInterestial_ExitID", "FBInterestialID");
  AdIDs::FBInterExit_AllID = r.withFallback("FBInterestial_Exit_AllID", "FBInterestialID");
  AdIDs::FBInterExit_CustomID = r.withFallback("FBInterestial_Exit_CustomID", "FBInterestialID");
  AdIDs::FBInterPanelID = r.withFallback("FBInterestial_PanelID", "FBInterestialID");
  AdIDs::FBInterPanel_AllID = r.withFallback("FBInterestial_Panel_AllID", "FBInterestialID");
  AdIDs::FBInterPanel_CustomID = r.withFallback("FBInterestial_Panel_CustomID", "FBInterestialID");

  AdIDs::AdmobInter_CustomID = r.withFallback("AdmobInter_Custom", "AdmobInter");
  AdIDs::AdmobInter_HighID = r.withFallback("AdmobInter_High", "AdmobInter");

  QuorvaneAds::FBloadingFill = r.sw("FBLoadingFill", false);
  QuorvaneAds::FBpanelFill = r.sw("FBPanelFill", false);
  QuorvaneAds::FBSplashFill = r.sw("FBSplashFill", false);
  QuorvaneAds::Ad_RoundRobin = r.sw("AD_RoundRobin", false);
  QuorvaneAds::AdmobBigBanner = r.sw("AD_BigBanner", false);

  // These three default to on, matching their start values, so a document has to switch them off
  // explicitly.
  QuorvaneAds::AdmobBigBannerSplash = r.sw("AD_BigBannerSplash", true);
  QuorvaneAds::AdmobBigBannerLoading = r.sw("AD_BigBannerLoading", true);
  QuorvaneAds::AdmobBigBannerPanel = r.sw("AD_BigBannerPanel", true);

  QuorvaneAds::BannerAd_RoundRobin = r.sw("AD_BannerRoundRobin", false);
  QuorvaneAds::AD_DailyRewardFlag = r.sw("AD_DailyReward", false);
  QuorvaneAds::AD_FullScreenHomeFlag = r.sw("AD_FullScreenHome", false);
  QuorvaneAds::AD_WellcomeRewardFlag = r.sw("AD_WelComeReward", false);
  QuorvaneAds::AD_DisableStartApp = r.sw("DisableStartApp", false);
}

void ReadLocalPopupList(const Record& r, XML kind) {
  // Only a global document sets this flag, with on as its default. A local document goes by the
  // value already held, which starts as false, so its list is normally skipped.
  if (kind == XML::Global) QuorvaneAds::NativeLocalFlag = r.sw("LocalNativePopup", true);
  eng::Log::Info(std::string(" - - - - - -  -NativeLocalFlag    - - - -- - - - - -    ") +
                 (QuorvaneAds::NativeLocalFlag ? "True" : "False"));
  if (!QuorvaneAds::NativeLocalFlag) return;
  int n = r.count("NativePopupCount");
  AdIDs::LocalNativePopupCount = n;
  eng::Log::Info("AdIDs.LocalNativePopupCount = " + std::to_string(n));
  FillPopupList(r, n, QuorvaneAds::LocalNativeGameNamePopupList, QuorvaneAds::LocalNativeGameLinkPopupList);
  // With an empty list there is nothing to draw, and the previously chosen game stays in place.
  if (n > 0) {
    // One index serves both lists so that the name and the link belong to the same game. Either
    // may be null when its attribute was absent.
    size_t pick = size_t(Draw(n));
    AdIDs::LocalNativeURL = (*QuorvaneAds::LocalNativeGameLinkPopupList)[pick];
    AdIDs::LocalNativeGameName = (*QuorvaneAds::LocalNativeGameNamePopupList)[pick];
    eng::Log::Info("TTTTTTTTTTTTTTTTTTTT   " + AdIDs::LocalNativeGameName.value_or(""));
  }
}

void ReadSecondTable(const Record& r, XML kind) {
  AdIDs::NativeTitle = r.orAbsent("NativeTitle", "New Game Available");
  AdIDs::NativeBodyText = r.orAbsent("NativeBodyText", "Do you want to download a new version ?");
  // A local document leaves the popup flag and the delay as they are.
  if (kind == XML::Global) {
    QuorvaneAds::AD_NativePopupFlag = r.sw("AD_NativePopup", false);
    AdIDs::AdDelayValue = r.orAbsent("adDelay", "1");
  }
  QuorvaneAds::VideoAd_RoundRobin = r.sw("AD_VideoRoundRobin", false);
  QuorvaneAds::RatePanelMainD = r.sw("RatePanelMainD", false);
  QuorvaneAds::FBLevelFill = r.sw("FBLevelFill", false);
  QuorvaneAds::FBPauseFill = r.sw("FBPauseFill", false);
  QuorvaneAds::FBSucessFill = r.sw("FBSucessFill", false);
  QuorvaneAds::FBFailFill = r.sw("FBFailFill", false);
  QuorvaneAds::FBExitFill = r.sw("FBExitFill", false);
  QuorvaneAds::FBClickFill = r.sw("FBClickFill", false);

  QuorvaneAds::FBClickFillAdjustSplash = r.orAbsent("FBClickFillAdjust", "-1");
  QuorvaneAds::FBClickFillAdjustPanal = r.orAbsent("FBClickFillAdjustPanal", "-1");
  QuorvaneAds::FBClickFillAdjustLoading = r.orAbsent("FBClickFillAdjustLoading", "-1");

  // Each of the nine placements is rewritten by every full document. A missing attribute brings
  // back the default order, not the order of the previous document.
  for (int id = 0; id <= 8; ++id)
    QuorvaneAds::setdata_orderstring(id, r.orAbsent(QuorvaneAds::orderAttribute(id), QuorvaneAds::defaultOrder(id)));

  QuorvaneAds::FBClickLoadingFill = r.sw("FBClickLoadingFill", false);
  QuorvaneAds::FBClickPanelFill = r.sw("FBClickPanelFill", false);

  // Absence turns these four on although they start as false, so their values before and after a
  // parse can differ without the document naming them.
  QuorvaneAds::FBDelayFill = r.sw("FBDelayFill", true);
  QuorvaneAds::FBDelayLoadingFill = r.sw("FBDelayLoadingFill", true);
  QuorvaneAds::FBDelayPanelFill = r.sw("FBDelayPanelFill", true);
  QuorvaneAds::FBBtnInteractableFill = r.sw("FB_BtnInterActableFill", true);

  // Missing and empty both give false, with different warnings. A text with neither "t" nor "f",
  // such as "1", matches no branch and keeps the earlier value.
  if (AdText v = r.get("OverrideFlag"); !v) {
    eng::Log::Warning("OverrideFlag attribute not found");
    QuorvaneAds::OverrideFlag = false;
  } else if (v->empty()) {
    eng::Log::Warning("OverrideFlag attribute have no value");
    QuorvaneAds::OverrideFlag = false;
  } else if (HasT(*v)) {
    QuorvaneAds::OverrideFlag = true;
  } else if (v->find_first_of("fF") != std::string::npos) {
    QuorvaneAds::OverrideFlag = false;
  }

  // Read last and required: when it is absent, the values stored above remain but the rest of the
  // record is not read.
  QuorvaneAds::AdmobFill = r.requiredSwitch("ADMobFill");
}

// Returns whether the raw value switches the house-ad block on.
bool ReadBackFill(const Record& r, XML kind) {
  // "t" is tested before "n", so a text holding both is on. With neither letter, as in "0", a
  // local or account document switches the flag off, while a global one keeps the flag it found.
  std::string v = r.required("BackFillEnabled");
  if (HasT(v))
    QuorvaneAds::isBackFilledEnabled = true;
  else if (v.find_first_of("nN") != std::string::npos)
    QuorvaneAds::isBackFilledEnabled = false;
  else if (kind != XML::Global)
    QuorvaneAds::isBackFilledEnabled = false;
  // Judges the raw text, not the flag: a global document with "0" may leave the flag on from the
  // account document, yet its own house-ad block is not read.
  return HasT(v);
}

void ReadCrossPromo(const Record& r) {
  // Built in a local string so that a missing attribute leaves the old list whole. Empty packages
  // keep their place: a, b, two empty ones and e give "a*b***e".
  std::string joined = r.required("PackageA");
  for (const char* name : {"PackageB", "PackageC", "PackageD", "PackageE"}) joined += "*" + r.required(name);
  QuorvaneAds::CrossPromoPackages = joined;
}

void ReadHouseAdBlock(const Record& r) {
  eng::Log::Info("NativeGameLinkPopupList    - - - - -XML AGlobal - - - - - - ");
  // The same attribute also sizes the local popup list, so a global document with both parts
  // enabled fills both lists from the same entries, each with its own draw.
  int n = r.count("NativePopupCount");
  AdIDs::NativePopupCount = n;
  eng::Log::Info("AdIDs.NativePopupCount = " + std::to_string(n));
  FillPopupList(r, n, QuorvaneAds::NativeGameNamePopupList, QuorvaneAds::NativeGameLinkPopupList);
  if (n > 0) {
    size_t pick = size_t(Draw(n));
    AdIDs::NativeURL = (*QuorvaneAds::NativeGameLinkPopupList)[pick];
    AdIDs::NativeGameName = (*QuorvaneAds::NativeGameNamePopupList)[pick];
  }

  // In letter order, so that index i pairs with the attribute letter 'A' + i in the loop below.
  std::string* packages[10] = {&QuorvaneAds::PackageA, &QuorvaneAds::PackageB, &QuorvaneAds::PackageC,
                               &QuorvaneAds::PackageD, &QuorvaneAds::PackageE, &QuorvaneAds::PackageF,
                               &QuorvaneAds::PackageG, &QuorvaneAds::PackageH, &QuorvaneAds::PackageI,
                               &QuorvaneAds::PackageJ};
  char attr[] = "PackageA";
  for (int i = 0; i < 10; ++i) {
    // Index 7 is the final letter of "PackageA"; i = 9 turns it into "PackageJ". All ten
    // attributes must be present, though they may be empty.
    attr[7] = char('A' + i);
    *packages[i] = r.required(attr);
  }

  // Cleared first so that a global document replaces the account document's pictures and does not
  // add to them.
  QuorvaneAds::arlistgif.clear();
  for (const char* name : {"GICONUR", "GICONUR_A", "GICONUR_B", "GICONUR_C", "GICONUR_D", "GICONUR_E", "GICONUR_F",
                           "GICONUR_G", "GICONUR_H", "GICONUR_I"})
    if (AdText url = r.get(name)) AppendIfNotInstalled(*url, QuorvaneAds::arlistgif);

  QuorvaneAds::arlistfullinster.clear();
  char full[] = "FullInsterUR_A";
  for (int i = 0; i < 10; ++i) {
    // Index 13 is the last letter, giving FullInsterUR_A to FullInsterUR_J. Missing ones are
    // skipped, so list positions need not match the letters.
    full[13] = char('A' + i);
    if (AdText url = r.get(full)) AppendIfNotInstalled(*url, QuorvaneAds::arlistfullinster);
  }

  // Android gets a filtered list that may be shorter than ten; other platforms get ten fixed slots
  // without a filter. Each branch leaves the other's container untouched.
  if (adsdk_platform::IsAndroid()) {
    QuorvaneAds::arlist.clear();
    for (std::string* p : packages) AppendIfNotInstalled(*p, QuorvaneAds::arlist);
  } else {
    for (int i = 0; i < 10; ++i) QuorvaneAds::arrpackages[size_t(i)] = *packages[i];
  }
}

// Runs for local and global records only, so an account document may omit these attributes.
// FlurryID is stored a second time here, for AGameUtils.
void ReadRecordEnd(const Record& r) {
  AGameUtils::MORE_APPS_DN = r.required("DN");
  AGameUtils::FLURRY_ID = r.required("FlurryID");
  QuorvaneAds::UR = r.required("UR");
  QuorvaneAds::AUR = r.required("AUR");
}

}  // namespace

// Parses straight away, without the HaltEverything and isDataRead checks of setDataObj, and leaves
// isDataRead as it was.
void QuorvaneAds::temp_parsingxml(const std::string& obj) {
  dataObj = obj;
  ParseJson();
}

void QuorvaneAds::ParseJson() {
  // The run's record sees the outcome; the error still goes to the caller.
  adsdk::ConfigRecord::BeginDocument(Quorvanelocal::xmltype);
  try {
    ParseDocument();
  } catch (const std::exception& e) {
    adsdk::ConfigRecord::EndDocument(false, e.what());
    // A bare throw passes on the original exception object, so callers can still catch
    // AdConfigError by its type.
    throw;
  }
  adsdk::ConfigRecord::EndDocument(true);
}

void QuorvaneAds::ParseDocument() {
  // The conditional yields a temporary string, which the const reference keeps alive to the end of
  // the function. A null dataObj is read as empty text.
  const std::string& text = dataObj ? *dataObj : std::string();
  std::shared_ptr<pugi::xml_document> doc = adsdk::ReadXmlDocument(text);
  pugi::xml_node root = doc->document_element();
  // Checked before the shared fields change, so a document without the record leaves the previous
  // tree in xmlDoc and xmlObj.
  if (!root.child("IDs"))
    throw AdConfigError("Configuration document has no \"IDs\" record under its root element <" +
                        std::string(root.name()) + ">");
  // Moving the pointer does not move the document, so root stays valid. xmlDoc must take
  // ownership, or the tree would be gone once this function returns.
  xmlDoc = std::move(doc);
  xmlObj = root;
  getIDs();
}

void QuorvaneAds::getIDs() {
  switch (Quorvanelocal::xmltype) {
    case XML::AGlobal:
      eng::Log::Info("]]]]]]]]]]]]]]]]]]]]]]]]]   AACCOOUUNNTT ]]]]]]]]]]]]]]]]]]]]]]]]]]");
      break;
    case XML::Local:
      eng::Log::Info("]]]]]]]]]]]]]]]]]]]]]]]]]]LLLOOOCCCAALLLL]]]]]]]]]]]]]]]]]]]]]]]]]]");
      break;
    case XML::Global:
      eng::Log::Info("]]]]]]]]]]]]]]]]]]]]]]]]]]GGGLLLOOOBBBAAALLLL]]]]]]]]]]]]]]]]]]]]]]]]]]");
      break;
  }

  for (pugi::xml_node node = xmlObj.child("IDs"); node; node = node.next_sibling("IDs")) {
    const Record r(node);
    // Copied because the kind can change at the end of a record. A second "IDs" element in a local
    // document is therefore handled as an account record.
    const XML kind = Quorvanelocal::xmltype;
    adsdk::ConfigRecord::BeginRecord(kind);
    // Account records carry only the back-fill switch, the cross-promotion packages and, when
    // switched on, the house-ad block.
    const bool full = kind == XML::Local || kind == XML::Global;
    if (full) {
      ReadFirstTable(r);
      ReadLocalPopupList(r, kind);
      ReadSecondTable(r, kind);
    }
    bool houseAds = ReadBackFill(r, kind);
    ReadCrossPromo(r);
    if (houseAds && (kind == XML::Global || kind == XML::AGlobal)) ReadHouseAdBlock(r);
    if (full) ReadRecordEnd(r);

    // Reached only when the whole record was read, so a record that raises an error does not
    // advance the kind.
    switch (kind) {
      case XML::Global:
        eng::Log::Info("Globalxml type complete");
        adsdk_platform::RecordAdEvent("OnlineGame XML Available");
        break;
      case XML::Local:
        // The next document is then decrypted and parsed as the account one.
        Quorvanelocal::xmltype = XML::AGlobal;
        eng::Log::Info("localadscomplete");
        adsdk_platform::RecordAdEvent("InGame XML Available");
        break;
      case XML::AGlobal:
        // init sets the counter to 2 before parsing, so a fetched account document moves on to the
        // global kind. Parsed with the counter at 0, it leaves the kind as it is.
        if (isadIDS_loadcounter != 0) {
          Quorvanelocal::xmltype = XML::Global;
          isadIDS_loadcounter = 0;
          quorvaneAdsSdk_initialized = false;
          eng::Log::Info("Acount type complete");
          adsdk_platform::RecordAdEvent("Account XML Available");
        }
        break;
    }
    UtilsKvtSdk::Log(CrossPromoPackages.value_or(""));
  }
  // Runs once after the last record, so it saves the final StartAppID; a parse that fails does not
  // get here.
  InitializeAllAdNetworks();
}

void QuorvaneAds::setdata_orderstring(int mp_id, const std::string& settempadorderstring) {
  auto& list = ni.idnetowrk.adnetwork;
  // Drops this placement's earlier entries so that a new document replaces its order; other
  // placements are untouched.
  std::erase_if(list, [mp_id](const ADNetwork& e) { return e.mp_id == mp_id; });
  int k = 0;
  size_t start = 0;
  while (true) {
    size_t comma = settempadorderstring.find(',', start);
    // Pieces are passed on untrimmed and numbered by position: "fb,admob" gives fb 0 and admob 1.
    // An empty text still yields one empty piece with number 0.
    ni.addata(mp_id, settempadorderstring.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
              k++);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

std::string QuorvaneAds::decryptID(const std::string& val) {
  // Work on whole characters so a multi-byte character is never split.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < val.size();) {
    unsigned char c = static_cast<unsigned char>(val[i]);
    // The lead byte tells the length of a UTF-8 character; a byte that is no valid lead counts as
    // one character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A character cut off at the end of the text must not reach past it.
    len = std::min(len, val.size() - i);
    chars.emplace_back(val.data() + i, len);
    i += len;
  }
  if (chars.size() < 5) {
    UtilsKvtSdk::Log("Unable to Decrypt ID. Please verify the Encrypted IDs.");
    return "";
  }
  size_t last = chars.size() % 2 == 0 ? chars.size() - 1 : chars.size();  // end of the swapped middle
  // Swaps neighbours after the first character: "abcde" becomes "acbed". With an even count the
  // last character stays too, so "abcdef" becomes "acbedf". Applying it twice gives back the
  // input.
  for (size_t i = 1; i + 1 < last; i += 2) std::swap(chars[i], chars[i + 1]);
  std::string out;
  out.reserve(val.size());
  for (std::string_view c : chars) out += c;
  return out;
}

AdText QuorvaneAds::GetProductName(const std::string& getstringname) {
  // Text without a slash or without a dot is not taken for a URL and gives null, which the list
  // filter treats as nothing to add.
  if (getstringname.find('/') == std::string::npos || getstringname.find('.') == std::string::npos)
    return std::nullopt;
  std::string part = getstringname.substr(getstringname.rfind('/') + 1);
  // Cuts at the last dot, so "icons/com.foo.bar.png" gives "com.foo.bar". In "a.b/c" the only dot
  // lies before the slash, which raises the error.
  size_t dot = part.rfind('.');
  if (dot == std::string::npos)
    throw AdConfigError("Picture URL \"" + getstringname + "\" has no \".\" in its last path segment");
  return part.substr(0, dot);
}

bool QuorvaneAds::isapppresent(const std::string& appname) {
  // Off Android nothing counts as installed, so the picture lists keep every URL that yields a
  // product name.
  if (!adsdk_platform::IsAndroid()) return false;
  return adsdk_platform::IsPackageInstalled(appname);
}

AdText QuorvaneAds::getaddsurlpackage() {
  int r = std::uniform_int_distribution<int>(0, 8)(random());
  return arrpackages[size_t(r)];
}

// A null id is saved as empty text, which overwrites an id stored by an earlier run.
void QuorvaneAds::InitializeAllAdNetworks() { eng::PlayerPrefs::SetString("StartAppID", AdIDs::StartAppID.value_or("")); }

bool QuorvaneAds::isPlausiblePackageId(const std::string& text) {
  if (text.empty() || text.size() > 255) return false;
  int segments = 0;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view seg(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
    // Catches a leading, trailing or doubled dot: "com." leaves an empty last segment because
    // start then equals the text's length.
    if (seg.empty()) return false;
    char first = seg.front();
    // Plain ASCII ranges keep the result independent of the locale; "com.1game" fails here on its
    // second segment.
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    for (char c : seg)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    ++segments;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return segments >= 2;
}

const char* QuorvaneAds::defaultOrder(int mp_id) {
  static const char* const kOrders[9] = {
      "fb,admob,unityad,chartboost,ironsource,applovin",
      "fb,admob,unityad,chartboost,ironsource,applovin",
      "fb,unityad,chartboost,ironsource,applovin",
      "admob,fb,applovin,unity",
      "admob,fb,unityad,chartboost,ironsource,applovin",
      "fb,admob",
      "fb,admob",
      "fb,admob",
      "startapp,fb,admob,unityad,chartboost,ironsource,applovin",
  };
  // An unknown placement gives an empty text and not null, so the result can always be turned into
  // a std::string.
  return mp_id >= 0 && mp_id <= 8 ? kOrders[mp_id] : "";
}

const char* QuorvaneAds::orderAttribute(int mp_id) {
  // Indexed by the same placement number as kOrders, so the two tables must stay in step: 3 is
  // BannerAdOrder with the default "admob,fb,applovin,unity".
  static const char* const kAttrs[9] = {"SelectionAdOrder",   "GpAdOrder",           "ExitAdOrder",
                                        "BannerAdOrder",      "RewardVideoAdOrder",  "NativeAdOrderLoading",
                                        "NativeAdOrder",      "NativeAdOrderPanal",  "SplashAdOrder"};
  return mp_id >= 0 && mp_id <= 8 ? kAttrs[mp_id] : "";
}
