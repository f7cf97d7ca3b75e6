// The configuration parser: presence rules, fallbacks, switches, the
// BackFillEnabled and OverrideFlag rules, order strings, the house-ad block
// and its URL filter, record completion and the failure rules.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "adsdk_fixture.h"

namespace {

using Parser = AdsdkTest;

TEST_F(Parser, StartValuesBeforeAnyDocument) {
// The field list applies this macro to each of its names, and #name puts the field into the
// failure message.
#define CHECK_NULL(name) EXPECT_FALSE(AdIDs::name.has_value()) << #name;
  PARKADE_ADIDS_TEXT_FIELDS(CHECK_NULL)
#undef CHECK_NULL
  EXPECT_EQ(AdIDs::AdDelayValue, "1");
  EXPECT_EQ(AdIDs::NativePopupCount, 0);
  EXPECT_TRUE(QuorvaneAds::ni.idnetowrk.adnetwork.empty());
  EXPECT_FALSE(QuorvaneAds::isBackFilledEnabled);
  // These three start as true, while FBDelayFill starts as false and becomes true only when a
  // document without the attribute is read.
  EXPECT_TRUE(QuorvaneAds::AdmobBigBannerSplash && QuorvaneAds::AdmobBigBannerLoading && QuorvaneAds::AdmobBigBannerPanel);
  EXPECT_FALSE(QuorvaneAds::FBDelayFill);
  // One slot for each of PackageA to PackageJ; they exist from the start but hold no value.
  EXPECT_EQ(QuorvaneAds::arrpackages.size(), 10u);
  for (auto& p : QuorvaneAds::arrpackages) EXPECT_FALSE(p.has_value());
  EXPECT_TRUE(QuorvaneAds::arlist.empty() && QuorvaneAds::arlistgif.empty() && QuorvaneAds::arlistfullinster.empty());
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Local);
  EXPECT_EQ(QuorvaneAds::KVT_SDK_Version, "Version 3.4 Updated on 30/9/2015");
}

TEST_F(Parser, MinimalLocalRecordTakesAbsentValuesAndCompletes) {
  // ParseError gives back the error text, so an empty string means that the document was read to
  // its end.
  ASSERT_EQ(ParseError(XML::Local, Doc(MinimalLocal())), "");
  // Optional identifiers with an absent value.
  for (const AdText* t : {&AdIDs::IronSourceId, &AdIDs::AppLovinId, &AdIDs::AdmobBigBannerID,
                          &AdIDs::AdmobPanalBigBannerID, &AdIDs::AdmobLoadingBigBannerID, &AdIDs::AdmobNormalBannerID,
                          &AdIDs::ChartAppID, &AdIDs::ChartSignID})
    EXPECT_EQ(*t, "");
  EXPECT_TRUE(eng::Log::Contains("!!!!!!!!  Here We Go !!!!!!!"));
  // "unchanged" identifiers stay null.
  EXPECT_FALSE(AdIDs::AdmobVideoID.has_value());
  EXPECT_FALSE(AdIDs::FBVideoID.has_value());
  EXPECT_FALSE(AdIDs::FBNativeFullScreenID.has_value());
  // The tracker id is stored through decryptID, which makes "acbedgf" out of "abcdefg".
  EXPECT_EQ(AdIDs::LeadboltAppTrackerID, "acbedgf");
  EXPECT_EQ(AdIDs::StartAppID, "sa-1");
  // Defaults of every order.
  for (int id = 0; id <= 8; ++id) {
    // Joins the stored entries with commas again, so each of the nine placements can be compared
    // with its default string.
    std::string joined;
    for (auto& n : Order(id)) joined += (joined.empty() ? "" : ",") + n;
    EXPECT_EQ(joined, QuorvaneAds::defaultOrder(id)) << id;
  }
  // Spelled out once, because the loop above only compares the parser with its own defaults.
  EXPECT_EQ(Order(3), (std::vector<std::string>{"admob", "fb", "applovin", "unity"}));
  // Switches with their absent values.
  EXPECT_TRUE(QuorvaneAds::AdmobBigBannerSplash && QuorvaneAds::AdmobBigBannerLoading && QuorvaneAds::AdmobBigBannerPanel);
  // A missing fill switch reads as true here, whereas the missing switches in the next check read
  // as false.
  EXPECT_TRUE(QuorvaneAds::FBDelayFill && QuorvaneAds::FBDelayLoadingFill && QuorvaneAds::FBDelayPanelFill &&
              QuorvaneAds::FBBtnInteractableFill);
  EXPECT_FALSE(QuorvaneAds::Ad_RoundRobin || QuorvaneAds::FBClickFill || QuorvaneAds::AD_DisableStartApp ||
               QuorvaneAds::OverrideFlag);
  EXPECT_EQ(QuorvaneAds::FBClickFillAdjustSplash, "-1");
  EXPECT_EQ(QuorvaneAds::FBClickFillAdjustPanal, "-1");
  EXPECT_EQ(QuorvaneAds::FBClickFillAdjustLoading, "-1");
  EXPECT_EQ(AdIDs::NativeTitle, "New Game Available");
  EXPECT_EQ(AdIDs::NativeBodyText, "Do you want to download a new version ?");
  EXPECT_TRUE(eng::Log::Contains("OverrideFlag attribute not found"));
  // Global-only values are not taken from a local document.
  EXPECT_EQ(AdIDs::AdDelayValue, "1");
  // The end of the record.
  EXPECT_EQ(AGameUtils::MORE_APPS_DN, "Dev");
  EXPECT_EQ(AGameUtils::FLURRY_ID, "flurry");
  EXPECT_EQ(QuorvaneAds::UR, "http://h/global.xml");
  EXPECT_EQ(QuorvaneAds::AUR, "http://h/account.xml");
  // PackageA to PackageE of a local record are joined with "*" into one string. The separate
  // PackageA field stays empty, as checked at the end of this test.
  EXPECT_EQ(QuorvaneAds::CrossPromoPackages, "http://h/i/pA.png*http://h/i/pB.png*http://h/i/pC.png*http://h/i/pD.png*http://h/i/pE.png");
  // Completing the local record moves the kind on, so the next document is read as the account
  // one.
  EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
  EXPECT_TRUE(eng::Log::Contains("]]]]]]]]]]]]]]]]]]]]]]]]]]LLLOOOCCCAALLLL]]]]]]]]]]]]]]]]]]]]]]]]]]"));
  EXPECT_TRUE(eng::Log::Contains("localadscomplete"));
  EXPECT_EQ(Flurry(), std::vector<std::string>{"InGame XML Available"});
  EXPECT_TRUE(analytics::EventLog::Names("facebook").empty());  // the SDK is not initialised
  // StartApp is also written to the preferences; the tests of failing documents use the missing
  // key as a sign that the record did not complete.
  EXPECT_EQ(eng::PlayerPrefs::GetString("StartAppID", "x"), "sa-1");
  // A local document fills no house-ad list.
  EXPECT_TRUE(QuorvaneAds::arlist.empty() && QuorvaneAds::arlistgif.empty());
  EXPECT_EQ(QuorvaneAds::PackageA, "");
  EXPECT_TRUE(QuorvaneAds::isBackFilledEnabled);
}

TEST_F(Parser, FallbacksTakeTheBaseAttribute) {
  Rec r = MinimalLocal();
  // Each variant falls back on its own. The exit "All" id is given here and wins, while its
  // "Custom" sibling still takes "fbne" from the base attribute.
  r.set("FBNative_Exit_AllID", "own-exit-all").set("FBInterestial_Panel_CustomID", "own-panel");
  ASSERT_EQ(ParseError(XML::Local, Doc(r)), "");
  EXPECT_EQ(AdIDs::FBNativeID_All, "fbn");
  EXPECT_EQ(AdIDs::FBNativeID_Custom, "fbn");
  EXPECT_EQ(AdIDs::FBNativeExitID_All, "own-exit-all");
  EXPECT_EQ(AdIDs::FBNativeExitID_Custom, "fbne");
  EXPECT_EQ(AdIDs::FBNativeSucessID_All, "fbns");
  EXPECT_EQ(AdIDs::FBInterExit_AllID, "fbi");
  EXPECT_EQ(AdIDs::FBInterPanel_CustomID, "own-panel");
  EXPECT_EQ(AdIDs::AdmobInter_CustomID, "inter");
  EXPECT_EQ(AdIDs::AdmobInter_HighID, "inter");
}

// Each required attribute (and the base of a used fallback) stops the parse:
// the error names it, what came before stays, nothing after is written, the
// kind stays and no completion is recorded.
TEST_F(Parser, MissingRequiredAttributeStopsTheParse) {
  struct Case {
    const char* drop;
    const char* named;  // attribute the error names
  };
  // The list runs from an attribute read at the very start to the three read at the end of the
  // record, so the parse is stopped at different depths.
  const Case cases[] = {
      {"AdmobBanner", "AdmobBanner"},       {"AdmobInter", "AdmobInter"},
      {"LeadboltAppTrackerID", "LeadboltAppTrackerID"}, {"StartApp", "StartApp"},
      {"ADmobnative", "ADmobnative"},       {"FBNativePauseID", "FBNativePauseID"},
      {"ADMobFill", "ADMobFill"},           {"BackFillEnabled", "BackFillEnabled"},
      {"PackageC", "PackageC"},             {"DN", "DN"},
      {"UR", "UR"},                         {"AUR", "AUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    // Clears what the case before has stored; otherwise an old "ban" could pass for a value of
    // this parse.
    Fresh();
    // A marker value: if it is still there afterwards, the parse never got as far as DN.
    AGameUtils::MORE_APPS_DN = "before";
    QuorvaneAds::UR = "before";
    std::string err = ParseError(XML::Local, Doc(MinimalLocal().drop(c.drop)));
    // The quotes belong to the search text. Without them "UR" would also be found inside "AUR".
    EXPECT_NE(err.find(std::string("\"") + c.named + "\""), std::string::npos) << err;
    EXPECT_EQ(Quorvanelocal::xmltype, XML::Local);
    EXPECT_FALSE(eng::Log::Contains("localadscomplete"));
    EXPECT_TRUE(Flurry().empty());
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("StartAppID"));
    // With AdmobBanner itself missing there is no earlier value to find, so that case is left out.
    if (std::string(c.drop) != "AdmobBanner") {
      EXPECT_EQ(AdIDs::AdmobBannerID, "ban");  // stored before the failure
    }
    // For these three the parse does reach the end of the record, so the marker proves nothing and
    // is not checked.
    if (std::string(c.drop) != "DN" && std::string(c.drop) != "UR" && std::string(c.drop) != "AUR") {
      EXPECT_EQ(AGameUtils::MORE_APPS_DN, "before");  // the end of the record was never reached
    }
  }
}

// One "t" in either case anywhere in the value is enough. "yes it is" is true because of the "t"
// in "it", while "1" has none and is false.
TEST_F(Parser, SwitchReadsYesWhenTheValueContainsT) {
  const std::pair<const char*, bool> cases[] = {{"true", true},  {"True", true},  {"TRUE", true}, {"t", true},
                                                {"yes it is", true}, {"false", false}, {"0", false},  {"", false},
                                                {"1", false},   {"no", false}};
  for (auto [value, yes] : cases) {
    SCOPED_TRACE(value);
    // Each switch starts as the opposite of the expected result, so the checks pass only if the
    // parser has written it.
    QuorvaneAds::Ad_RoundRobin = !yes;
    QuorvaneAds::AdmobBigBannerSplash = !yes;
    QuorvaneAds::AdmobFill = !yes;
    Rec r = MinimalLocal();
    r.set("AD_RoundRobin", value).set("AD_BigBannerSplash", value).set("ADMobFill", value);
    ASSERT_EQ(ParseError(XML::Local, Doc(r)), "");
    EXPECT_EQ(QuorvaneAds::Ad_RoundRobin, yes);
    EXPECT_EQ(QuorvaneAds::AdmobBigBannerSplash, yes);
    EXPECT_EQ(QuorvaneAds::AdmobFill, yes);
  }
}

// A "t" turns house ads on; failing that, an "n" turns them off. With neither, as in "maybe", a
// global document keeps the old state and the other two kinds switch off.
TEST_F(Parser, BackFillEnabledRule) {
  struct Case {
    XML kind;
    const char* value;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {XML::Global, "maybe", true, true},    {XML::Global, "maybe", false, false},
      {XML::AGlobal, "maybe", true, false},  {XML::Local, "maybe", true, false},
      {XML::Global, "no", true, false},      {XML::AGlobal, "none", true, false},
      {XML::Local, "N", true, false},        {XML::AGlobal, "True", false, true},
      {XML::Global, "not", false, true},  // "t" wins over "n"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(XMLName(c.kind)) + " " + c.value);
    QuorvaneAds::isBackFilledEnabled = c.before;
    // The account kind reads another set of attributes, so it gets its own minimal record.
    Rec r = c.kind == XML::AGlobal ? MinimalAccount() : MinimalLocal();
    if (c.kind == XML::Global)
      for (char p = 'F'; p <= 'J'; ++p) r.set(std::string("Package") + p, "http://h/i/x.png");
    r.set("BackFillEnabled", c.value);
    // Allows the account cases to complete; completion takes the counter back to 0, so it is set
    // for every case.
    QuorvaneAds::isadIDS_loadcounter = 2;
    ASSERT_EQ(ParseError(c.kind, Doc(r)), "");
    EXPECT_EQ(QuorvaneAds::isBackFilledEnabled, c.after);
  }
}

// A missing or empty attribute gives false and a warning. A value the rule does not recognise,
// such as "xyz", gives no warning and leaves the flag as it was.
TEST_F(Parser, OverrideFlagRule) {
  struct Case {
    const char* value;  // nullptr: attribute missing
    bool before;
    bool after;
    const char* warning;
  };
  const Case cases[] = {
      {nullptr, true, false, "OverrideFlag attribute not found"},
      {"", true, false, "OverrideFlag attribute have no value"},
      {"t", false, true, nullptr},
      {"False", true, false, nullptr},
      {"xyz", true, true, nullptr},
      {"xyz", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(missing)");
    // The warning search below goes through the whole capture, so lines of the previous case have
    // to be gone.
    eng::Log::ClearCapture();
    QuorvaneAds::OverrideFlag = c.before;
    Rec r = MinimalLocal();
    if (c.value) r.set("OverrideFlag", c.value);
    ASSERT_EQ(ParseError(XML::Local, Doc(r)), "");
    EXPECT_EQ(QuorvaneAds::OverrideFlag, c.after);
    bool warned = false;
    // Contains() does not tell the level of a line. The loop accepts only warnings that begin with
    // the attribute name; rfind with position 0 is a test for a prefix.
    for (auto& l : eng::Log::Lines())
      if (l.level == eng::LogLevel::Warning && l.text.rfind("OverrideFlag", 0) == 0) warned = true;
    EXPECT_EQ(warned, c.warning != nullptr);
    if (c.warning) {
      EXPECT_TRUE(eng::Log::Contains(c.warning));
    }
  }
}

// setdata_orderstring first removes the entries of its placement and then appends the new ones.
// Placement 3 is set twice to show that the second call replaces the first.
TEST_F(Parser, OrderStrings) {
  QuorvaneAds::setdata_orderstring(0, "fb,admob");
  QuorvaneAds::setdata_orderstring(3, "admob");
  QuorvaneAds::setdata_orderstring(4, "unityad,fb");
  // The text is cut at each comma and nothing is trimmed or skipped. That makes three entries, so
  // the list holds 2 for placement 0, 2 for placement 4 and 3 for placement 3, seven in all.
  QuorvaneAds::setdata_orderstring(3, " fb,,admob ");
  const auto& list = QuorvaneAds::ni.idnetowrk.adnetwork;
  // Other placements keep their entries and their relative order.
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].network_adname, "fb");
  EXPECT_EQ(list[1].network_adname, "admob");
  EXPECT_EQ(list[2].mp_id, 4);
  EXPECT_EQ(list[3].mp_id, 4);
  EXPECT_EQ(Order(3), (std::vector<std::string>{" fb", "", "admob "}));
  int k = 0;
  for (auto& e : list)
    if (e.mp_id == 3) {
      // The position counts from 0 within the placement, not within the whole list.
      EXPECT_EQ(e.netowrk_adorder, k++);
    }
  QuorvaneAds::setdata_orderstring(5, "");
  // An empty string still gives one entry with an empty name, not an empty order.
  EXPECT_EQ(Order(5), std::vector<std::string>{""});

  Rec r = MinimalLocal();
  // GpAdOrder fills placement 1 and SplashAdOrder placement 8. Placement 3 has no attribute here,
  // so its default replaces the entries set by hand above.
  r.set("GpAdOrder", "unityad,fb").set("SplashAdOrder", "admob");
  ASSERT_EQ(ParseError(XML::Local, Doc(r)), "");
  EXPECT_EQ(Order(1), (std::vector<std::string>{"unityad", "fb"}));
  EXPECT_EQ(Order(8), std::vector<std::string>{"admob"});
  EXPECT_EQ(Order(3), (std::vector<std::string>{"admob", "fb", "applovin", "unity"}));
}

// The first character stays and the rest is swapped in pairs: a|bc|de|fg becomes a|cb|ed|gf. A
// last character without a partner stays too, and fewer than five characters give an empty string.
TEST_F(Parser, DecryptIdSwapsPairsInTheMiddle) {
  UtilsKvtSdk::isDebugOn = true;
  const std::pair<const char*, const char*> cases[] = {
      {"abcdefg", "acbedgf"}, {"abcdefgh", "acbedgfh"}, {"abcde", "acbed"}, {"abcdef", "acbedf"}, {"abcd", ""}, {"", ""}};
  for (auto [in, out] : cases) EXPECT_EQ(QuorvaneAds::decryptID(in), out) << in;
  // Swapping the same pairs again restores the text, so the function is its own inverse.
  EXPECT_EQ(QuorvaneAds::decryptID(QuorvaneAds::decryptID("L0E1A2D3B4O5L6T")), "L0E1A2D3B4O5L6T");
  EXPECT_TRUE(eng::Log::Contains("Unable to Decrypt ID. Please verify the Encrypted IDs."));

  // A short tracker id is no error: it stores "".
  ASSERT_EQ(ParseError(XML::Local, Doc(MinimalLocal().set("LeadboltAppTrackerID", "abc"))), "");
  EXPECT_EQ(AdIDs::LeadboltAppTrackerID, "");
}

TEST_F(Parser, ProductNameAndPackageIdCheck) {
  EXPECT_EQ(QuorvaneAds::GetProductName("http://h/icons/com.a.b.png"), "com.a.b");
  // The name is what lies between the last slash and the last dot, here "b.c".
  EXPECT_EQ(QuorvaneAds::GetProductName("a/b.c.d"), "b.c");
  // Without a slash there is no name, which is not an error; such an entry is simply left out of
  // the lists.
  EXPECT_FALSE(QuorvaneAds::GetProductName("com.a.b.png").has_value());
  EXPECT_FALSE(QuorvaneAds::GetProductName("no-slash-no-dot").has_value());
  // A slash with no dot after it is an error. The dot in "host.example" lies before the last slash
  // and does not count.
  EXPECT_THROW(QuorvaneAds::GetProductName("http://host.example/icons/file"), AdConfigError);
  EXPECT_THROW(QuorvaneAds::GetProductName("http://host.example/icons/"), AdConfigError);

  // The accepted ids have at least two parts divided by dots, and each part starts with a letter;
  // digits and underscores may follow.
  for (const char* ok : {"com.a.b", "com.parkade.carparking", "a.b", "Com.x_y.Z9"})
    EXPECT_TRUE(QuorvaneAds::isPlausiblePackageId(ok)) << ok;
  // Each text breaks one point: too few parts, an empty part, a part starting with a digit or an
  // underscore, or a character such as a slash or a space.
  for (const char* bad : {"", "com", "com..a", ".com.a", "com.a.", "1com.a", "com.a/../b", "com.a b", "com._a"})
    EXPECT_FALSE(QuorvaneAds::isPlausiblePackageId(bad)) << bad;
}

Rec GlobalWithHouseAds() {
  Rec r = MinimalLocal();
  // Adding 32 turns an ASCII capital into its small letter: 'A' is 65 and 97 is 'a', so PackageA
  // ends in "com.game.a.png".
  for (char c = 'A'; c <= 'J'; ++c)
    r.set(std::string("Package") + c, std::string("http://h/icons/com.game.") + char(c + 32) + ".png");
  r.set("GICONUR", "http://h/gif/com.game.a.gif").set("GICONUR_B", "http://h/gif/com.game.b.gif");
  // Has no slash and therefore no product name; neither platform may list it.
  r.set("GICONUR_C", "noslash.gif");
  // The game of the FullInster address need not match the letter of its attribute: J carries
  // com.game.a, so the filter has to go by the address.
  r.set("FullInsterUR_A", "http://h/full/com.game.c.jpg").set("FullInsterUR_J", "http://h/full/com.game.a.jpg");
  return r;
}

TEST_F(Parser, UrlFilterDropsInstalledGamesOnAndroidOnly) {
  // One installed game touches all three lists: a gif, a full-size picture and one of the ten
  // icons drop out, leaving 1, 1 and 9 entries.
  android::Device::setInstalledPackages({"com.game.a"});
  ASSERT_EQ(ParseError(XML::Global, Doc(GlobalWithHouseAds())), "");
  EXPECT_EQ(QuorvaneAds::arlistgif, std::vector<std::string>{"http://h/gif/com.game.b.gif"});
  EXPECT_EQ(QuorvaneAds::arlistfullinster, std::vector<std::string>{"http://h/full/com.game.c.jpg"});
  ASSERT_EQ(QuorvaneAds::arlist.size(), 9u);
  EXPECT_EQ(QuorvaneAds::arlist[0], "http://h/icons/com.game.b.png");
  // On Android the icons go to arlist and these slots stay without a value, which is why
  // getaddsurlpackage has nothing to return.
  for (auto& p : QuorvaneAds::arrpackages) EXPECT_FALSE(p.has_value());
  EXPECT_FALSE(QuorvaneAds::getaddsurlpackage().has_value());
  EXPECT_EQ(QuorvaneAds::PackageJ, "http://h/icons/com.game.j.png");

  Fresh();
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  // The same game is installed again, to show that the list of installed packages has no effect on
  // the desktop.
  android::Device::setInstalledPackages({"com.game.a"});
  ASSERT_EQ(ParseError(XML::Global, Doc(GlobalWithHouseAds())), "");
  EXPECT_EQ(QuorvaneAds::arlistgif, (std::vector<std::string>{"http://h/gif/com.game.a.gif", "http://h/gif/com.game.b.gif"}));
  EXPECT_EQ(QuorvaneAds::arlistfullinster.size(), 2u);
  // The desktop fills arrpackages instead of arlist, so the two lists are never both filled by
  // these documents.
  EXPECT_TRUE(QuorvaneAds::arlist.empty());
  EXPECT_EQ(QuorvaneAds::arrpackages[0], "http://h/icons/com.game.a.png");
  EXPECT_EQ(QuorvaneAds::arrpackages[9], "http://h/icons/com.game.j.png");
}

// The failing address is met after the gif list is done. What was stored until then stays, but the
// record does not complete.
TEST_F(Parser, UrlWithoutExtensionInLastSegmentIsAnError) {
  Rec r = GlobalWithHouseAds();
  r.set("FullInsterUR_B", "http://h.example/full/nodot");
  std::string err = ParseError(XML::Global, Doc(r));
  EXPECT_NE(err.find("http://h.example/full/nodot"), std::string::npos) << err;
  EXPECT_FALSE(eng::Log::Contains("Globalxml type complete"));
  EXPECT_EQ(QuorvaneAds::arlistgif.size(), 2u);  // filled before the failing URL
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
}

TEST_F(Parser, GetaddsurlpackageNeverReturnsTheTenthPackage) {
  for (int i = 0; i < 10; ++i) QuorvaneAds::arrpackages[size_t(i)] = "p" + std::to_string(i);
  std::set<std::string> seen;
  // The draw is random. With nine possible values, 2000 draws leave practically no chance that one
  // of them never turns up. The result may be dereferenced because all slots are filled.
  for (int i = 0; i < 2000; ++i) seen.insert(*QuorvaneAds::getaddsurlpackage());
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen.count("p9"), 0u);
}

TEST_F(Parser, AccountHouseAdBlock) {
  // Earlier draw stays when the count is 0; the URL lists are replaced.
  AdIDs::NativeURL = "com.old";
  AdIDs::NativeGameName = "Old";
  // Stale entries are planted so that the test can tell replacing a list from adding to it.
  QuorvaneAds::arlistgif = {"stale"};
  QuorvaneAds::arlist = {"stale"};
  Rec r = MinimalAccount();
  // A count of 0 means there is nothing to draw from, so the old name and address survive, while
  // the gif list is built anew.
  r.set("NativePopupCount", "0").set("GICONUR_A", "http://h/gif/com.game.z.gif");
  ASSERT_EQ(ParseError(XML::AGlobal, Doc(r)), "");
  EXPECT_EQ(AdIDs::NativeURL, "com.old");
  EXPECT_EQ(AdIDs::NativeGameName, "Old");
  EXPECT_EQ(QuorvaneAds::arlistgif, std::vector<std::string>{"http://h/gif/com.game.z.gif"});
  EXPECT_EQ(QuorvaneAds::arlist.size(), 10u);
  // A count of 0 leaves a list that exists and is empty, which differs from a list with no value.
  EXPECT_TRUE(QuorvaneAds::NativeGameNamePopupList.has_value() && QuorvaneAds::NativeGameNamePopupList->empty());
  // The account record writes nothing of the local/global tables.
  EXPECT_FALSE(AdIDs::AdmobBannerID.has_value());
  EXPECT_TRUE(QuorvaneAds::ni.idnetowrk.adnetwork.empty());
  EXPECT_TRUE(eng::Log::Contains("]]]]]]]]]]]]]]]]]]]]]]]]]   AACCOOUUNNTT ]]]]]]]]]]]]]]]]]]]]]]]]]]"));
  EXPECT_TRUE(eng::Log::Contains("Acount type complete"));
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
  // Completion uses up the recorded fetch result by setting the counter back to 0.
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 0);
  EXPECT_EQ(Flurry(), std::vector<std::string>{"Account XML Available"});

  // A list with holes: entries without their attribute stay null.
  Fresh();
  r = MinimalAccount();
  // Index 1 has neither attribute and index 2 has a name without an address. The lists still get
  // three entries each, so the same index always means the same game.
  r.set("NativePopupCount", "3").set("NativeGameName0", "A").set("NativeURL0", "com.a").set("NativeGameName2", "C");
  ASSERT_EQ(ParseError(XML::AGlobal, Doc(r)), "");
  ASSERT_EQ(QuorvaneAds::NativeGameLinkPopupList->size(), 3u);
  EXPECT_EQ((*QuorvaneAds::NativeGameLinkPopupList)[0], "com.a");
  EXPECT_FALSE((*QuorvaneAds::NativeGameLinkPopupList)[1].has_value());
  EXPECT_EQ((*QuorvaneAds::NativeGameNamePopupList)[2], "C");
  EXPECT_EQ(AdIDs::NativePopupCount, 3);
  EXPECT_TRUE(eng::Log::Contains("AdIDs.NativePopupCount = 3"));
  EXPECT_TRUE(eng::Log::Contains("NativeGameNamePopupList[2] = C"));
  EXPECT_TRUE(eng::Log::Contains("NativeGameLinkPopupList[0] = com.a"));

  // A "BackFillEnabled" that does not say yes leaves the lists and turns house ads off.
  Fresh();
  QuorvaneAds::isBackFilledEnabled = true;
  r = MinimalAccount();
  // "off" contains neither "t" nor "n", and for an account document that means no. The packages
  // after it are then not read at all.
  r.set("BackFillEnabled", "off");
  ASSERT_EQ(ParseError(XML::AGlobal, Doc(r)), "");
  EXPECT_FALSE(QuorvaneAds::isBackFilledEnabled);
  EXPECT_EQ(QuorvaneAds::PackageA, "");
  EXPECT_TRUE(QuorvaneAds::arlist.empty());
}

TEST_F(Parser, AccountCompletesOnlyAfterAFetchResult) {
  Quorvanelocal::xmltype = XML::AGlobal;
  QuorvaneAds::isadIDS_loadcounter = 0;
  // Called directly with the counter at 0. The record is read without an error, but the kind does
  // not move on and no event is sent.
  QuorvaneAds::temp_parsingxml(Doc(MinimalAccount()));
  EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
  EXPECT_FALSE(eng::Log::Contains("Acount type complete"));
  EXPECT_TRUE(Flurry().empty());
}

TEST_F(Parser, NativePopupCountMustBeACount) {
  // The value must consist of digits and stay in range. "99999999999" is too large for a 32-bit
  // int, whereas "20000" would fit and is refused by an upper limit.
  for (const char* bad : {"abc", "-1", "", "3x", "1.5", "99999999999", "20000"}) {
    SCOPED_TRACE(bad);
    Fresh();
    Rec r = MinimalAccount();
    r.set("NativePopupCount", bad);
    std::string err = ParseError(XML::AGlobal, Doc(r));
    EXPECT_NE(err.find("\"NativePopupCount\""), std::string::npos) << err;
    EXPECT_TRUE(QuorvaneAds::isBackFilledEnabled);  // stored before the count
    // The packages come after the count in the record, so a refused count leaves them untouched.
    EXPECT_EQ(QuorvaneAds::PackageA, "");
    EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
  }
}

TEST_F(Parser, GlobalOnlyAttributesAndLocalList) {
  Rec r = GlobalWithHouseAds();
  r.set("adDelay", "2.5").set("AD_NativePopup", "True").set("LocalNativePopup", "t");
  r.set("NativePopupCount", "2").set("NativeGameName0", "G0").set("NativeURL0", "com.g0");
  r.set("NativeGameName1", "G1").set("NativeURL1", "com.g1");
  ASSERT_EQ(ParseError(XML::Global, Doc(r)), "");
  EXPECT_EQ(AdIDs::AdDelayValue, "2.5");
  EXPECT_TRUE(QuorvaneAds::AD_NativePopupFlag);
  EXPECT_TRUE(QuorvaneAds::NativeLocalFlag);
  EXPECT_EQ(AdIDs::LocalNativePopupCount, 2);
  ASSERT_TRUE(AdIDs::LocalNativeURL.has_value());
  // One of the two entries is drawn at random. The name must come from the same index as the
  // address, which the next check makes sure of.
  EXPECT_TRUE(*AdIDs::LocalNativeURL == "com.g0" || *AdIDs::LocalNativeURL == "com.g1");
  EXPECT_EQ(*AdIDs::LocalNativeGameName, *AdIDs::LocalNativeURL == "com.g0" ? "G0" : "G1");
  EXPECT_TRUE(eng::Log::Contains(" - - - - - -  -NativeLocalFlag    - - - -- - - - - -    True"));
  EXPECT_TRUE(eng::Log::Contains("AdIDs.LocalNativePopupCount = 2"));
  EXPECT_TRUE(eng::Log::Contains("TTTTTTTTTTTTTTTTTTTT   " + *AdIDs::LocalNativeGameName));
  EXPECT_TRUE(eng::Log::Contains("Globalxml type complete"));
  EXPECT_EQ(Flurry(), std::vector<std::string>{"OnlineGame XML Available"});
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);

  // A global document without the attributes takes their absent values.
  Rec bare = GlobalWithHouseAds();
  ASSERT_EQ(ParseError(XML::Global, Doc(bare)), "");
  // The delay goes back to "1"; the 2.5 of the earlier document is not kept.
  EXPECT_EQ(AdIDs::AdDelayValue, "1");
  EXPECT_FALSE(QuorvaneAds::AD_NativePopupFlag);
  // Still true after a document without LocalNativePopup, and the local document below depends on
  // it to have its list read.
  EXPECT_TRUE(QuorvaneAds::NativeLocalFlag);

  // A local document reads the local list only while a global one left the flag set.
  eng::Log::ClearCapture();
  Rec local = MinimalLocal();
  // With a count of 1 the draw can only give this entry. The delay of "9" must be ignored, as only
  // global documents set it.
  local.set("NativePopupCount", "1").set("NativeGameName0", "L0").set("NativeURL0", "com.l0").set("adDelay", "9");
  ASSERT_EQ(ParseError(XML::Local, Doc(local)), "");
  EXPECT_EQ(AdIDs::LocalNativeURL, "com.l0");
  EXPECT_EQ(AdIDs::AdDelayValue, "1");
}

TEST_F(Parser, TwoRecordsParsedAsLocalReadTheSecondAsAccount) {
  // The local record does not touch the counter, so the 2 is still there when the second record
  // wants to complete.
  QuorvaneAds::isadIDS_loadcounter = 2;
  Rec account = MinimalAccount();
  // An account record does not read this attribute. If the second record were taken for a local
  // one, the stored id would change to this text.
  account.set("AdmobBanner", "from-second");
  ASSERT_EQ(ParseError(XML::Local, Doc(MinimalLocal(), account)), "");
  EXPECT_EQ(AdIDs::AdmobBannerID, "ban");
  EXPECT_EQ(QuorvaneAds::PackageJ, "http://h/icons/com.game.j.png");
  EXPECT_TRUE(eng::Log::Contains("localadscomplete"));
  EXPECT_TRUE(eng::Log::Contains("Acount type complete"));
  // The kind has moved two steps within a single parse: the first record made it AGlobal, the
  // second Global.
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
  EXPECT_EQ(Flurry(), (std::vector<std::string>{"InGame XML Available", "Account XML Available"}));
}

TEST_F(Parser, BrokenDocumentsKeepThePriorModel) {
  // A complete document first, so that there is a model that a broken one could damage.
  ASSERT_EQ(ParseError(XML::Global, Doc(GlobalWithHouseAds().set("AD_RoundRobin", "true"))), "");
  const auto orders = QuorvaneAds::ni.idnetowrk.adnetwork.size();
  const auto gifs = QuorvaneAds::arlistgif;
  const pugi::xml_node root = QuorvaneAds::xmlObj;
  // Differs from the stored model in one switch, so if anything of the truncated text were taken
  // over, Ad_RoundRobin would turn false.
  std::string full = Doc(GlobalWithHouseAds().set("AD_RoundRobin", "false"));
  const std::string broken[] = {
      full.substr(0, full.size() / 2),                                   // truncated
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>404</title></head><body><p>Not found<br></body></html>",
      "<html><body>This domain has a site-info page</body>",
      "",
      "   \n",
      "<a/><b/>",
      "<a/>trailing text",
      "<Root><IDs BackFillEnabled=\"true\" BackFillEnabled=\"false\"/></Root>",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    eng::Log::ClearCapture();
    std::string err = ParseError(XML::Global, text);
    EXPECT_NE(err.find("not well-formed XML"), std::string::npos) << err;
    EXPECT_TRUE(QuorvaneAds::Ad_RoundRobin);
    EXPECT_EQ(QuorvaneAds::ni.idnetowrk.adnetwork.size(), orders);
    EXPECT_EQ(QuorvaneAds::arlistgif, gifs);
    // The stored root is still the same node, so the old tree was not replaced before the new text
    // proved to be well formed.
    EXPECT_EQ(QuorvaneAds::xmlObj, root);
    EXPECT_FALSE(eng::Log::Contains("Globalxml type complete"));
    EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
  }
}

// Well-formedness, on the developer name of a minimal local record: the
// text between the quotes of DN="..." is spliced in raw.
TEST_F(Parser, DocumentsThatAreNotWellFormedAreRefusedWithTheParsersReason) {
  // Contains nothing that XML would escape, so it can be found again in the finished text and
  // replaced.
  const std::string marker = "@DN@";
  const std::string base = Doc(MinimalLocal().set("DN", marker));
  // Works on a copy of base, so each case starts from the untouched document.
  auto with = [&](const std::string& raw) {
    std::string text = base;
    return text.replace(text.find(marker), marker.size(), raw);
  };
  // Exactly one of reason and value is set in a case: a reason for a text that must be refused, a
  // value for one that must be read.
  struct Case {
    std::string text;
    const char* reason;  // part of the error, or nullptr: parses, DN reads `value`
    const char* value;
  } cases[] = {
      {with("Park &bogus; Studio"), "undefined entity", nullptr},
      {with("a<b"), "not well-formed (invalid token)", nullptr},
      {with(std::string("Park\x01Studio")), "not well-formed (invalid token)", nullptr},
      {with("Park &#1; Studio"), "reference to invalid character number", nullptr},
      {with("Park & Studio"), "not well-formed (invalid token)", nullptr},
      {with("Park \xff Studio"), "not well-formed (invalid token)", nullptr},
      {with("a\" DN=\"b"), "duplicate attribute", nullptr},
      {"<Root><IDs DN=x/></Root>", "not well-formed (invalid token)", nullptr},
      {"<Root><IDs DN=\"x\"></Root>", "mismatched tag", nullptr},
      {base + "<Root/>", "junk after document element", nullptr},
      {"", "no element found", nullptr},
      // Well formed: references and normalised white space are read as XML says.
      {with("Park &amp; Ride &lt;3 &quot;&#x41;&#66;&apos;"), nullptr, "Park & Ride <3 \"AB'"},
      {with("Park\tRide\nStudio"), nullptr, "Park Ride Studio"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- kept apart --><?app x?>" + base, nullptr, "@DN@"},
      {"<!DOCTYPE Root [<!ENTITY maker \"Parkade Studio\">]>" + with("&maker;"), nullptr, "Parkade Studio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fresh();
    AGameUtils::MORE_APPS_DN = "before";
    std::string err = ParseError(XML::Local, c.text);
    if (c.reason) {
      EXPECT_NE(err.find("not well-formed XML: "), std::string::npos) << err;
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
      // Each refused text has its fault in the first line; the one text with a line break is among
      // those that are accepted.
      EXPECT_NE(err.find(" at line 1, column "), std::string::npos) << err;
      EXPECT_EQ(AGameUtils::MORE_APPS_DN, "before") << "nothing of the document is taken";
      EXPECT_EQ(Quorvanelocal::xmltype, XML::Local);
      EXPECT_FALSE(eng::Log::Contains("localadscomplete"));
    } else {
      EXPECT_EQ(err, "");
      // Entities are resolved, also one declared in the DOCTYPE, and a tab or line break inside
      // the attribute becomes a space. The text built from base alone keeps the marker as its
      // value.
      EXPECT_EQ(AGameUtils::MORE_APPS_DN, c.value);
    }
  }
}

// A well-formed document without any "IDs" record is an error too: the kind
// stays, nothing completes and "StartAppID" is not written.
TEST_F(Parser, ADocumentWithoutAnIdsRecordIsAnError) {
  // With a fetch result on record, a missing completion can only be due to the document.
  QuorvaneAds::isadIDS_loadcounter = 2;
  // The name is matched with its case, so "ids" is no record, and an "IDs" element that is itself
  // the root does not count either.
  for (const char* text : {"<Root/>", "<Root><ids/><Record/></Root>", "<IDs AdmobBanner=\"x\"/>"}) {
    SCOPED_TRACE(text);
    std::string err = ParseError(XML::AGlobal, text);
    EXPECT_NE(err.find("no \"IDs\" record"), std::string::npos) << err;
    EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
    EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 2);
    EXPECT_FALSE(eng::Log::Contains("Acount type complete"));
    // The fallback text tells a key that was never written from one that was written empty.
    EXPECT_EQ(eng::PlayerPrefs::GetString("StartAppID", "unset"), "unset");
  }
}

TEST_F(Parser, SampleDocumentsParseInStartupOrder) {
  // Reads the whole file in binary mode, so the bytes reach the parser as they are. A file that
  // cannot be opened gives an empty text, which the parser refuses.
  auto read = [](const char* name) {
    std::ifstream in(std::string(PARKADE_SOURCE_DIR) + "/assets/config/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Only the starting kind is set here; after that each completed document selects the kind for
  // the next.
  Quorvanelocal::xmltype = XML::Local;
  QuorvaneAds::temp_parsingxml(read("local.xml"));
  EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
  EXPECT_EQ(QuorvaneAds::AUR.rfind("http://127.0.0.1:", 0), 0u);
  // Stands in for the fetch that would have delivered the account document; without it the record
  // would not complete.
  QuorvaneAds::isadIDS_loadcounter = 2;
  QuorvaneAds::temp_parsingxml(read("account.xml"));
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
  // The account record has set the counter back to 0, but a global document completes without a
  // recorded result.
  QuorvaneAds::temp_parsingxml(read("global.xml"));
  EXPECT_EQ(Flurry(), (std::vector<std::string>{"InGame XML Available", "Account XML Available",
                                                 "OnlineGame XML Available"}));
  for (int id = 0; id <= 8; ++id) EXPECT_FALSE(Order(id).empty()) << id;
  EXPECT_TRUE(QuorvaneAds::isBackFilledEnabled);
  EXPECT_EQ(QuorvaneAds::arlist.size(), 10u);
  EXPECT_FALSE(QuorvaneAds::arlistgif.empty());
  EXPECT_FALSE(QuorvaneAds::arlistfullinster.empty());
  EXPECT_TRUE(AdIDs::NativeURL.has_value());
  // GetProductName may be dereferenced here because an address without a product name does not get
  // into the list.
  for (const std::string& u : QuorvaneAds::arlist) EXPECT_TRUE(QuorvaneAds::isPlausiblePackageId(*QuorvaneAds::GetProductName(u)));
}

}  // namespace

namespace {

// The fuzz target's seed corpus, as an ordinary test: first byte = kind (0
// local, 1 global, 2 account) + 4 for a recorded fetch result + 8 for desktop.
TEST_F(Parser, FuzzSeedCorpusParsesOrFailsCleanly) {
  const std::filesystem::path dir = std::filesystem::path(PARKADE_SOURCE_DIR) / "fuzz/corpus/parser";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first byte is read right after this, so an empty file has to stop the test here.
    ASSERT_FALSE(data.empty());
    Fresh();
    const uint8_t mode = uint8_t(data[0]);
    eng::Application::setPlatform((mode & 8) ? eng::RuntimePlatform::Desktop : eng::RuntimePlatform::Android);
    // The kind is the whole byte modulo 3, flag bits included. A byte of 5 gives kind 2 with a
    // recorded result on Android; a byte of 4 gives kind 1 with the same flags.
    Quorvanelocal::xmltype = static_cast<XML>(mode % 3);
    QuorvaneAds::isadIDS_loadcounter = (mode & 4) ? 2 : 0;
    try {
      // The document starts at the second byte. AdConfigError is the one accepted way to fail; any
      // other exception reaches the test framework and fails the test.
      QuorvaneAds::temp_parsingxml(data.substr(1));
    } catch (const AdConfigError&) {
    }
    ++files;
  }
  // An empty directory would otherwise pass without having parsed anything.
  EXPECT_GT(files, 0);
}

}  // namespace
