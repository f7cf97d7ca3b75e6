// A fresh configuration model, device and data folder per test, and a small
// builder for "IDs" records.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/UtilsKvtSdk.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/flurry.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"

// Attributes of one record, in document order; set() replaces or appends.
struct Rec {
  std::vector<std::pair<std::string, std::string>> attrs;

  Rec& set(const std::string& k, const std::string& v) {
    for (auto& a : attrs)
      if (a.first == k) {
        a.second = v;
        return *this;
      }
    attrs.emplace_back(k, v);
    return *this;
  }
  Rec& drop(const std::string& k) {
    std::erase_if(attrs, [&](const auto& a) { return a.first == k; });
    return *this;
  }
  std::string xml() const {
    std::string s = "<IDs";
    for (auto& [k, v] : attrs) s += " " + k + "=\"" + escape(v) + "\"";
    return s + "/>";
  }
  static std::string escape(const std::string& v) {
    std::string o;
    for (char c : v) {
      if (c == '"') o += "&quot;";
      else if (c == '&') o += "&amp;";
      else if (c == '<') o += "&lt;";
      else o += c;
    }
    return o;
  }
};

inline std::string Doc(const Rec& r) { return "<Root>" + r.xml() + "</Root>"; }
inline std::string Doc(const Rec& a, const Rec& b) { return "<Root>" + a.xml() + b.xml() + "</Root>"; }

// Every attribute a local or global record must carry, and nothing optional.
inline Rec MinimalLocal() {
  Rec r;
  r.set("AdmobBanner", "ban").set("AdmobInter", "inter").set("LeadboltAppTrackerID", "abcdefg")
      .set("HeyZapPublisherKey", "hz").set("FlurryID", "flurry").set("GoogleAnalyticsID", "ga")
      .set("UnityAdID", "unity").set("StartApp", "sa-1").set("FBAnalyticID", "fba").set("FBNativeID", "fbn")
      .set("FBInterestialID", "fbi").set("FBBannerID", "fbb").set("ADmobnative", "amn")
      .set("FBNativeLoadingID", "fbnl").set("FBNativeExitID", "fbne").set("FBNativeFailID", "fbnf")
      .set("FBNativePauseID", "fbnp").set("FBNativeSuccessID", "fbns").set("ADMobFill", "true")
      .set("BackFillEnabled", "true");
  for (char c = 'A'; c <= 'E'; ++c) r.set(std::string("Package") + c, std::string("http://h/i/p") + c + ".png");
  r.set("DN", "Dev").set("UR", "http://h/global.xml").set("AUR", "http://h/account.xml");
  return r;
}

// An account record whose house-ad block is complete.
inline Rec MinimalAccount() {
  Rec r;
  r.set("BackFillEnabled", "true");
  for (char c = 'A'; c <= 'J'; ++c)
    r.set(std::string("Package") + c, std::string("http://h/icons/com.game.") + char(c + 32) + ".png");
  return r;
}

class AdsdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState(7);
    dir_ = testsupport::MakeScratchDir("parkade-adsdk");
    ASSERT_FALSE(dir_.empty());
    testsupport::UseDataFolder(dir_);
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
  }
  void TearDown() override {
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }

  // Starts over from a fresh model and data folder within one test.
  void Fresh() {
    TearDown();
    SetUp();
  }

  // Parses text as a document of the given kind, the way the game hands it over.
  static void Parse(XML kind, const std::string& text) {
    Quorvanelocal::xmltype = kind;
    if (kind == XML::AGlobal && QuorvaneAds::isadIDS_loadcounter == 0) QuorvaneAds::isadIDS_loadcounter = 2;
    QuorvaneAds::temp_parsingxml(text);
  }
  // The parse's error, or "" when it went through.
  static std::string ParseError(XML kind, const std::string& text) {
    try {
      Parse(kind, text);
    } catch (const AdConfigError& e) {
      return e.what();
    }
    return "";
  }
  static std::vector<std::string> Order(int id) {
    std::vector<std::string> out;
    for (const ADNetwork& e : QuorvaneAds::ni.idnetowrk.adnetwork)
      if (e.mp_id == id) out.push_back(e.network_adname);
    return out;
  }
  static std::vector<std::string> Flurry() { return analytics::EventLog::Names("flurry"); }

  std::string dir_;
};
