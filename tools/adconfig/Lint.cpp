// `adconfig lint`: the game's parser on a fresh model, in a throw-away data
// folder, plus a reading of the document's switches, orders and house-ad URLs.
#include "tools/adconfig/Lint.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "adsdk/UtilsKvtSdk.h"
#include "adsdk/XmlDocument.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace adconfig {
namespace {

// A loose test for "on": one "t" or "T" anywhere in the value is enough. "true", "TRUE" and "not"
// pass, while "yes" and "1" do not.
bool HasT(const std::string& s) { return s.find_first_of("tT") != std::string::npos; }

// The document kinds a switch is read from, as Reads() decides. With the table below a global
// document gives 32 readings, a local one 30 (without the two GlobalOnly rows) and an account one
// just the Every row.
enum class Scope { LocalAndGlobal, GlobalOnly, Every };
// How ReadSwitch() judges a value. Plain falls back to a fixed value when the attribute is
// missing, Required and BackFill report that the parse stops, and Override and BackFill can leave
// the earlier setting unchanged.
enum class Rule { Plain, Required, BackFill, Override };

// One row of kSwitches. The rows also set the order of the readings in the report, so a new row
// belongs where the parser reads its attribute.
struct SwitchDef {
  const char* attribute;
  bool absent;  // value stored when missing (Plain)
  Scope scope;
  Rule rule;
};

// The switches of an "IDs" record in the order the parser reads them.
const SwitchDef kSwitches[] = {
    {"FBLoadingFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBPanelFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBSplashFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_RoundRobin", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_BigBanner", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_BigBannerSplash", true, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_BigBannerLoading", true, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_BigBannerPanel", true, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_BannerRoundRobin", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_DailyReward", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_FullScreenHome", false, Scope::LocalAndGlobal, Rule::Plain},
    {"AD_WelComeReward", false, Scope::LocalAndGlobal, Rule::Plain},
    {"DisableStartApp", false, Scope::LocalAndGlobal, Rule::Plain},
    {"LocalNativePopup", true, Scope::GlobalOnly, Rule::Plain},
    {"AD_NativePopup", false, Scope::GlobalOnly, Rule::Plain},
    {"AD_VideoRoundRobin", false, Scope::LocalAndGlobal, Rule::Plain},
    {"RatePanelMainD", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBLevelFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBPauseFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBSucessFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBFailFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBExitFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBClickFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBClickLoadingFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBClickPanelFill", false, Scope::LocalAndGlobal, Rule::Plain},
    {"FBDelayFill", true, Scope::LocalAndGlobal, Rule::Plain},
    {"FBDelayLoadingFill", true, Scope::LocalAndGlobal, Rule::Plain},
    {"FBDelayPanelFill", true, Scope::LocalAndGlobal, Rule::Plain},
    {"FB_BtnInterActableFill", true, Scope::LocalAndGlobal, Rule::Plain},
    {"OverrideFlag", false, Scope::LocalAndGlobal, Rule::Override},
    {"ADMobFill", false, Scope::LocalAndGlobal, Rule::Required},
    {"BackFillEnabled", false, Scope::Every, Rule::BackFill},
};

// LocalAndGlobal is tested as "not an account document", so a further XML kind would fall under it
// too unless this switch is changed.
bool Reads(Scope s, XML kind) {
  switch (s) {
    case Scope::Every: return true;
    case Scope::GlobalOnly: return kind == XML::Global;
    case Scope::LocalAndGlobal: return kind != XML::AGlobal;
  }
  return false;
}

// Works from the XML attribute alone and not from the parsed model, so there is a reading even
// when the parse fails later. The parser's rules are repeated here by hand and have to change
// together with it.
SwitchReading ReadSwitch(const SwitchDef& d, pugi::xml_node rec, XML kind) {
  SwitchReading s;
  s.attribute = d.attribute;
  pugi::xml_attribute a = rec.attribute(d.attribute);
  // The flag tells a missing attribute from an empty one, as value() gives an empty string for
  // both.
  s.present = bool(a);
  if (a) s.raw = a.value();
  const std::string yn = s.present && HasT(s.raw) ? "yes" : "no";
  switch (d.rule) {
    case Rule::Plain:
      if (!s.present) {
        s.reading = d.absent ? "yes" : "no";
        s.note = "absent value";
      } else {
        s.reading = yn;
        s.note = yn == "yes" ? "contains \"t\" or \"T\"" : "contains no \"t\" or \"T\"";
      }
      break;
    case Rule::Required:
      if (!s.present) {
        s.reading = "missing (required)";
        s.note = "the parse stops here";
      } else {
        s.reading = yn;
        s.note = yn == "yes" ? "contains \"t\" or \"T\"" : "contains no \"t\" or \"T\"";
      }
      break;
    // The tests run in order, so "t" wins over "f": "false" is no, "soft" is yes, and "on" has
    // neither letter and leaves the flag as it was.
    case Rule::Override:
      if (!s.present) {
        s.reading = "no";
        s.note = "warning \"OverrideFlag attribute not found\"";
      } else if (s.raw.empty()) {
        s.reading = "no";
        s.note = "warning \"OverrideFlag attribute have no value\"";
      } else if (HasT(s.raw)) {
        s.reading = "yes";
        s.note = "contains \"t\" or \"T\"";
      } else if (s.raw.find_first_of("fF") != std::string::npos) {
        s.reading = "no";
        s.note = "contains \"f\" or \"F\"";
      } else {
        s.reading = "unchanged";
        s.note = "contains none of \"t\", \"T\", \"f\", \"F\"";
      }
      break;
    // The letter for off is "n" here, not "f". "false" has neither "t" nor "n", so a global
    // document keeps the previous setting with it, while a local or account one reads it as no.
    case Rule::BackFill:
      if (!s.present) {
        s.reading = "missing (required)";
        s.note = "the parse stops here";
      } else if (HasT(s.raw)) {
        s.reading = "yes";
        s.note = kind == XML::Local ? "contains \"t\" or \"T\" (a local document has no house-ad block)"
                                    : "contains \"t\" or \"T\": the house-ad block is read";
      } else if (s.raw.find_first_of("nN") != std::string::npos) {
        s.reading = "no";
        s.note = "contains \"n\" or \"N\"";
      } else if (kind == XML::Global) {
        s.reading = "unchanged";
        s.note = "a global document without \"t\", \"T\", \"n\" or \"N\" keeps the previous setting";
      } else {
        s.reading = "no";
        s.note = "contains none of \"t\", \"T\", \"n\", \"N\"";
      }
      break;
  }
  return s;
}

// Judges one house-ad URL: takes the package name out of it, then drops it if that package is
// installed on the emulated device. Each way out sets a reason, and kept stays false unless the
// last step is reached.
UrlReading ReadUrl(const char* attr, const std::string& url, bool android) {
  UrlReading u;
  u.attribute = attr;
  u.url = url;
  AdText name;
  try {
    // An exception becomes the reason of this one URL, so the remaining ones are still read.
    name = QuorvaneAds::GetProductName(url);
  } catch (const std::exception& e) {
    u.reason = std::string("error: ") + e.what();
    return u;
  }
  if (!name) {
    u.reason = "skipped: no \"/\" or no \".\" in the URL";
    return u;
  }
  // The installed packages are those Lint() gave the device, so that has to happen first. Without
  // the Android profile the list is not asked.
  if (android && android::Device::isInstalled(*name)) {
    u.reason = "dropped: package \"" + *name + "\" is installed on the device";
    return u;
  }
  u.kept = true;
  u.reason = "kept: package \"" + *name + "\"";
  // The warning does not change the verdict: the URL stays kept.
  if (!QuorvaneAds::isPlausiblePackageId(*name)) u.reason += " (warning: not a plausible Android package id)";
  return u;
}

// Lists the URLs in the order of the three attribute tables; a missing attribute gives no entry. A
// local document has no house-ad block and so gives none at all.
void ReadUrls(LintReport& rep, pugi::xml_node rec, XML kind, bool android) {
  if (kind == XML::Local) return;
  pugi::xml_attribute bf = rec.attribute("BackFillEnabled");
  // This looks at the document and not at the model, so a value that keeps the previous setting
  // lists no URLs either.
  if (!bf || !HasT(bf.value())) return;
  const char* gifs[] = {"GICONUR",   "GICONUR_A", "GICONUR_B", "GICONUR_C", "GICONUR_D",
                        "GICONUR_E", "GICONUR_F", "GICONUR_G", "GICONUR_H", "GICONUR_I"};
  for (const char* a : gifs)
    if (pugi::xml_attribute x = rec.attribute(a)) rep.urls.push_back(ReadUrl(a, x.value(), android));
  const char* full[] = {"FullInsterUR_A", "FullInsterUR_B", "FullInsterUR_C", "FullInsterUR_D", "FullInsterUR_E",
                        "FullInsterUR_F", "FullInsterUR_G", "FullInsterUR_H", "FullInsterUR_I", "FullInsterUR_J"};
  for (const char* a : full)
    if (pugi::xml_attribute x = rec.attribute(a)) rep.urls.push_back(ReadUrl(a, x.value(), android));
  const char* pk[] = {"PackageA", "PackageB", "PackageC", "PackageD", "PackageE",
                      "PackageF", "PackageG", "PackageH", "PackageI", "PackageJ"};
  for (const char* a : pk) {
    pugi::xml_attribute x = rec.attribute(a);
    if (!x) continue;
    // On Android a package goes through the same filter as the image URLs. Elsewhere no name is
    // taken from it, so even a value without a "/" is kept.
    if (android) {
      rep.urls.push_back(ReadUrl(a, x.value(), android));
    } else {
      UrlReading u;
      u.attribute = a;
      u.url = x.value();
      u.kept = true;
      u.reason = "kept: not filtered on this platform (arrpackages)";
      rep.urls.push_back(u);
    }
  }
}

// Pass these overloads a std::string or an AdText: a bare char pointer would convert to bool first
// and be shown as true.
std::string Show(const AdText& t) { return t ? "\"" + *t + "\"" : "null"; }
std::string Show(bool b) { return b ? "true" : "false"; }
std::string Show(const std::string& s) { return "\"" + s + "\""; }
std::string Show(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
  return out + "]";
}
// A null list shows as null and an empty one as [], so the report tells the two apart.
std::string Show(const AdTextList& l) {
  if (!l) return "null";
  std::string out = "[";
  for (size_t i = 0; i < l->size(); ++i) out += (i ? ", " : "") + Show((*l)[i]);
  return out + "]";
}

// Writes out the static fields as they stand after the parse. If it stopped midway, the fields it
// had not reached show what the reset in Lint() left there.
void CollectModel(LintReport& rep) {
  auto& m = rep.model;
// The macro that lists the fields calls this once for each name, so a field added to that list
// appears here too, with # making its label.
#define PARKADE_LINT_ADID(name) m.emplace_back("AdIDs." #name, Show(AdIDs::name));
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_LINT_ADID)
#undef PARKADE_LINT_ADID
  m.emplace_back("AdIDs.NativePopupCount", std::to_string(AdIDs::NativePopupCount));
  m.emplace_back("AdIDs.LocalNativePopupCount", std::to_string(AdIDs::LocalNativePopupCount));
  m.emplace_back("AdIDs.AdDelayValue", Show(AdIDs::AdDelayValue));
#define PARKADE_LINT_SWITCH(name, start) m.emplace_back("QuorvaneAds." #name, Show(QuorvaneAds::name));
  PARKADE_QUORVANE_SWITCHES(PARKADE_LINT_SWITCH)
#undef PARKADE_LINT_SWITCH
  m.emplace_back("QuorvaneAds.FBClickFillAdjustSplash", Show(QuorvaneAds::FBClickFillAdjustSplash));
  m.emplace_back("QuorvaneAds.FBClickFillAdjustPanal", Show(QuorvaneAds::FBClickFillAdjustPanal));
  m.emplace_back("QuorvaneAds.FBClickFillAdjustLoading", Show(QuorvaneAds::FBClickFillAdjustLoading));
  m.emplace_back("QuorvaneAds.UR", Show(QuorvaneAds::UR));
  m.emplace_back("QuorvaneAds.AUR", Show(QuorvaneAds::AUR));
  const std::string* pk[] = {&QuorvaneAds::PackageA, &QuorvaneAds::PackageB, &QuorvaneAds::PackageC,
                             &QuorvaneAds::PackageD, &QuorvaneAds::PackageE, &QuorvaneAds::PackageF,
                             &QuorvaneAds::PackageG, &QuorvaneAds::PackageH, &QuorvaneAds::PackageI,
                             &QuorvaneAds::PackageJ};
  // The letter follows the index, so pk must stay in order from A to J: i = 2 gives
  // "QuorvaneAds.PackageC".
  for (int i = 0; i < 10; ++i)
    m.emplace_back(std::string("QuorvaneAds.Package") + char('A' + i), Show(*pk[i]));
  std::string arr = "[";
  for (size_t i = 0; i < QuorvaneAds::arrpackages.size(); ++i) arr += (i ? ", " : "") + Show(QuorvaneAds::arrpackages[i]);
  m.emplace_back("QuorvaneAds.arrpackages", arr + "]");
  m.emplace_back("QuorvaneAds.arlist", Show(QuorvaneAds::arlist));
  m.emplace_back("QuorvaneAds.arlistgif", Show(QuorvaneAds::arlistgif));
  m.emplace_back("QuorvaneAds.arlistfullinster", Show(QuorvaneAds::arlistfullinster));
  m.emplace_back("QuorvaneAds.CrossPromoPackages", Show(QuorvaneAds::CrossPromoPackages));
  m.emplace_back("QuorvaneAds.NativeGameNamePopupList", Show(QuorvaneAds::NativeGameNamePopupList));
  m.emplace_back("QuorvaneAds.NativeGameLinkPopupList", Show(QuorvaneAds::NativeGameLinkPopupList));
  m.emplace_back("QuorvaneAds.LocalNativeGameNamePopupList", Show(QuorvaneAds::LocalNativeGameNamePopupList));
  m.emplace_back("QuorvaneAds.LocalNativeGameLinkPopupList", Show(QuorvaneAds::LocalNativeGameLinkPopupList));
  m.emplace_back("AGameUtils.MORE_APPS_DN", Show(AGameUtils::MORE_APPS_DN));
  m.emplace_back("AGameUtils.FLURRY_ID", Show(AGameUtils::FLURRY_ID));
  m.emplace_back("Quorvanelocal.xmltype", XMLName(Quorvanelocal::xmltype));
}

// The networks are read back from the model, unlike the switches, so this must run after the
// parse. The record just tells whether the document set the attribute.
void CollectOrders(LintReport& rep, pugi::xml_node rec, XML kind) {
  if (kind == XML::AGlobal) return;
  for (int id = 0; id <= 8; ++id) {
    OrderReading o;
    o.placement = id;
    o.attribute = QuorvaneAds::orderAttribute(id);
    o.fromDefault = !rec || !rec.attribute(o.attribute.c_str());
    // The networks of the placements share one list and are told apart by mp_id; picking them out
    // in a single pass keeps their order within the placement.
    for (const ADNetwork& e : QuorvaneAds::ni.idnetowrk.adnetwork) {
      if (e.mp_id != id) continue;
      o.networks.push_back(e.network_adname);
      // The match is exact, so "AdMob" is listed as unknown. Such a name stays in networks as
      // well, which shows its place in the order.
      if (e.network_adname != "admob" && e.network_adname != "fb" && e.network_adname != "unityad")
        o.unknown.push_back(e.network_adname);
    }
    rep.orders.push_back(o);
  }
}

// A data folder of its own, so the parse never touches the player's settings.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp() writes the final name over the X's, so the template has to be a writable string.
    // On failure path_ stays empty, which Lint() checks.
    std::string tmpl = (std::filesystem::temp_directory_path() / "adconfig-lint-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
  }
  ~ScratchFolder() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// Sets up the emulated device and an empty model, decrypts if asked, takes readings from the first
// record, runs the parser and then collects log, orders and model. The state it works on is
// static, so two calls must not overlap, and the data path, platform and echo setting stay as set
// here after the return.
LintReport Lint(const LintOptions& opt) {
  LintReport rep;
  rep.kind = opt.kind == XML::Local ? "local" : opt.kind == XML::AGlobal ? "account" : "global";

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    rep.error = "cannot make a scratch data folder";
    return rep;
  }
  eng::Application::setPersistentDataPath(scratch.path());
  eng::PlayerPrefs::Open(scratch.path() + "/prefs.sqlite3");
  eng::Application::setPlatform(opt.android ? eng::RuntimePlatform::Android : eng::RuntimePlatform::Desktop);
  android::Device::ResetState();
  android::Device::setInstalledPackagesFromList(opt.installedApps);

  // Without the resets, values from an earlier run would show through wherever the document leaves
  // a setting unchanged.
  AdIDs::ResetState();
  QuorvaneAds::ResetState();
  Quorvanelocal::ResetState();
  AGameUtils::MORE_APPS_DN = "";
  AGameUtils::FLURRY_ID = "";
  UtilsKvtSdk::isDebugOn = false;
  eng::Log::SetEcho(false);
  // The captured lines go into the report after the parse; clearing them here keeps out those of
  // earlier work.
  eng::Log::ClearCapture();

  std::string text = opt.text;
  if (opt.encrypted) {
    // Line ends and spaces after the cipher text are not part of it: "abc=\r\n" becomes "abc=".
    // Other trailing characters, such as a tab, stay.
    std::string in = text;
    while (!in.empty() && (in.back() == '\n' || in.back() == '\r' || in.back() == ' ')) in.pop_back();
    try {
      text = StringCipher::Decrypt(in, opt.passPhrase);
    } catch (const std::exception& e) {
      // There is nothing to parse without the plain text, so the report ends with just the kind
      // and this error.
      rep.error = e.what();
      eng::PlayerPrefs::Close();
      return rep;
    }
  }

  // A look at the first record before the parse, for the readings.
  std::shared_ptr<pugi::xml_document> doc;
  // A pugi node does not own its data, so doc must live as long as rec, which CollectOrders()
  // still uses after the parse.
  pugi::xml_node rec;
  try {
    doc = adsdk::ReadXmlDocument(text);
  } catch (const std::exception&) {
    // Not well formed: the parse below reports why.
  }
  if (doc) {
    // Counts the IDs children of the root but keeps the first for the readings: with three of
    // them, records is 3 and the switches come from the first.
    for (pugi::xml_node n = doc->document_element().child("IDs"); n; n = n.next_sibling("IDs")) {
      if (!rec) rec = n;
      ++rep.records;
    }
  }
  if (rec) {
    for (const SwitchDef& d : kSwitches)
      if (Reads(d.scope, opt.kind)) rep.switches.push_back(ReadSwitch(d, rec, opt.kind));
    ReadUrls(rep, rec, opt.kind, opt.android);
  }

  // The parse call takes only the text, so the kind is set here beforehand.
  Quorvanelocal::xmltype = opt.kind;
  // An account document is parsed after its fetch has recorded a reply.
  if (opt.kind == XML::AGlobal) QuorvaneAds::isadIDS_loadcounter = 2;
  try {
    QuorvaneAds::temp_parsingxml(text);
    rep.ok = true;
  } catch (const std::exception& e) {
    // The run goes on after a parse error, so the report still shows the log, orders and model as
    // far as the parse got.
    rep.error = e.what();
  }
  for (const eng::LogLine& l : eng::Log::Lines())
    rep.log.push_back(std::string(l.level == eng::LogLevel::Error     ? "E "
                                  : l.level == eng::LogLevel::Warning ? "W "
                                                                      : "I ") +
                      l.text);
  CollectOrders(rep, rec, opt.kind);
  CollectModel(rep);
  // The database lies in the scratch folder, so it is closed before the return, when the
  // destructor removes that folder.
  eng::PlayerPrefs::Close();
  return rep;
}

// Empty switch, order and URL sections are left out, while the log and model headings are written
// even with nothing below them.
std::string FormatText(const LintReport& r) {
  std::ostringstream o;
  o << "kind: " << r.kind << "\n";
  o << "records: " << r.records << "\n";
  o << "parse: " << (r.ok ? "ok" : "error: " + r.error) << "\n";
  if (!r.switches.empty()) {
    o << "switches:\n";
    for (const auto& s : r.switches)
      o << "  " << s.attribute << (s.present ? " = \"" + s.raw + "\"" : " (absent)") << " -> " << s.reading << "  ("
        << s.note << ")\n";
  }
  if (!r.orders.empty()) {
    o << "orders:\n";
    for (const auto& ord : r.orders) {
      o << "  " << ord.placement << " " << ord.attribute << (ord.fromDefault ? " (default)" : "") << ":";
      for (size_t i = 0; i < ord.networks.size(); ++i) o << (i ? ", " : " ") << "\"" << ord.networks[i] << "\"";
      o << "\n";
      for (const auto& u : ord.unknown) o << "    no adapter understands \"" << u << "\"\n";
    }
  }
  if (!r.urls.empty()) {
    o << "house-ad URLs:\n";
    for (const auto& u : r.urls) o << "  " << u.attribute << " " << u.url << ": " << u.reason << "\n";
  }
  o << "log:\n";
  for (const auto& l : r.log) o << "  " << l << "\n";
  o << "model:\n";
  for (const auto& [k, v] : r.model) o << "  " << k << " = " << v << "\n";
  return o.str();
}

// Unlike the text form, this writes the sections even when they are empty, so a reader can rely on
// the keys.
std::string FormatJson(const LintReport& r) {
  nlohmann::json j;
  j["kind"] = r.kind;
  j["records"] = r.records;
  j["ok"] = r.ok;
  j["error"] = r.error;
  j["switches"] = nlohmann::json::array();
  for (const auto& s : r.switches)
    j["switches"].push_back({{"attribute", s.attribute},
                             {"present", s.present},
                             {"raw", s.raw},
                             {"reading", s.reading},
                             {"note", s.note}});
  j["orders"] = nlohmann::json::array();
  for (const auto& o : r.orders)
    j["orders"].push_back({{"placement", o.placement},
                           {"attribute", o.attribute},
                           {"default", o.fromDefault},
                           {"networks", o.networks},
                           {"unknown", o.unknown}});
  j["urls"] = nlohmann::json::array();
  for (const auto& u : r.urls)
    j["urls"].push_back({{"attribute", u.attribute}, {"url", u.url}, {"kept", u.kept}, {"reason", u.reason}});
  j["log"] = r.log;
  nlohmann::json m = nlohmann::json::object();
  // A plain json object sorts its keys, so the model comes out by name here, while FormatText()
  // keeps the order of CollectModel().
  for (const auto& [k, v] : r.model) m[k] = v;
  j["model"] = m;
  // Raw attribute values and log lines may hold invalid UTF-8, at which the default handler would
  // throw; replace writes U+FFFD instead.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace adconfig
