// The ad inspector in the running ad stack: the decisions in words for list
// and round-robin walks, the single-network test outside the walks, the
// snapshot's counts against the ledger, and the overlay's keys, taps and
// layout at both screen orientations.
#include <set>

#include "app/front_end.h"
#include "inspector/AdInspector.h"
#include "inspector/InspectorState.h"
#include "inspector/InspectorTapOpener.h"
#include "inspector/SingleNetworkTest.h"
#include "mediation/DecisionLog.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "tests/mediation/fixture.h"

namespace {

using inspector::AdInspector;
using inspector::SingleNetworkTest;

class InspectorTest : public MediationTest {
 protected:
  void SetUp() override {
    MediationTest::SetUp();
    app::InstallHeadless(*engine);
  }
  void TearDown() override {
    ui::Screen::SetSize(1280, 720);
    MediationTest::TearDown();
  }
  static std::string LastText() {
    auto d = mediation::DecisionLog::Recent();
    return d.empty() ? "" : d.back().Text();
  }
};

// The reason in words, for a list walk and a round-robin walk with the
// Audience Network failing every load, and for a list that has nothing.
TEST_F(InspectorTest, DecisionsSayWhatTheWalkDid) {
  Configure(FillPolicy(1.0, 0.1, R"(, "fan": {"interstitial": {"fill": 0, "error": "No fill"}})"));
  AdsMainManagerController& m = Manager();
  ASSERT_TRUE(Until([] { return Admob().check_interestitialAdmob && Unity().is_unityadready(); }));

  Order(1, "fb,admob,unityad");
  QuorvaneAds::Ad_RoundRobin = false;
  m.Load_Instertitial_GP_Ad();
  EXPECT_EQ(LastText(), "GP: list fb not ready → admob ready → shown");
  ClearScreen();

  QuorvaneAds::Ad_RoundRobin = true;
  m.count_Network = 0;
  m.max_attempt = 0;
  ASSERT_TRUE(Until([] { return Unity().is_unityadready(); }));
  m.Load_Instertitial_Selection_Ad();
  EXPECT_EQ(LastText(), "SELECTION: round-robin slot 0 fb not ready → slot 1 unityad ready → shown "
                        "[count_Network 0→2, max_attempt 0→1]");
  ClearScreen();
  ASSERT_TRUE(Until([] { return Admob().check_interestitialAdmob; }));
  m.Load_Instertitial_GP_Ad();
  EXPECT_EQ(LastText(), "GP: round-robin slot 2 admob ready → shown [count_Network 2→3, max_attempt 1→0]");
  ClearScreen();

  // Nothing the manager knows: three passes, then the house ads, none of which is there.
  QuorvaneAds::Ad_RoundRobin = false;
  Order(2, "chartboost,fb");
  m.lastattempt = 0;
  m.Load_Instertitial();
  EXPECT_EQ(LastText(), "EXIT: list chartboost is no network the manager knows → fb not ready → pass 2: chartboost is no "
                        "network the manager knows → fb not ready → pass 3: chartboost is no network the manager knows → "
                        "fb not ready → house ads: none available [lastattempt 0→2]");
  auto d = mediation::DecisionLog::Recent();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d.back().result, "nothing shown");
  EXPECT_EQ(d[0].result, "shown: admob");
  EXPECT_EQ(d.back().steps.size(), 7u);
  // The walk's own record is unchanged by the decisions kept beside it.
  EXPECT_EQ(m.lastWalk.front(), "chartboost: no such network");
  EXPECT_EQ(m.lastWalk.back(), "house ad: none available");

  // At most the last twenty are kept.
  for (int i = 0; i < 25; ++i) m.Load_Banner_Ad();
  EXPECT_EQ(mediation::DecisionLog::Recent().size(), mediation::DecisionLog::kKept);
  EXPECT_EQ(mediation::DecisionLog::Total(), 29u);
}

// A test of one network loads and shows exactly that network's ad with the
// unit id its adapter uses, marks its ledger lines, pays nothing and never
// moves the walk.
TEST_F(InspectorTest, SingleNetworkTestStaysOutsideTheWalk) {
  AdsMainManagerController& m = Manager();
  ASSERT_TRUE(Until([] { return FbInter().isLoaded && FbVideo().isLoaded && Admob().check_interestitialAdmob; }));
  m.count_Network = 4;
  m.max_attempt = 3;
  m.lastattempt = 1;
  m.ban_attempt = 2;
  const mediation::WalkCounters before = m.counters();
  const uint64_t decisions = mediation::DecisionLog::Total();
  int paid = 0;
  AdsMainManagerController::videocomplete.Add([&](void*, void*) { ++paid; });
  const size_t walkLines = ads::Ledger::Entries().size();
  Forget();

  struct Case {
    const char* placement;
    const char* network;
    const char* format;
    std::string unit;
  };
  const Case cases[] = {
      {"GP", "fb", "interstitial", "FBInter_CustomID"},
      {"EXIT", "admob", "interstitial", "AdmobInterID"},
      {"SELECTION", "unityad", "interstitial", "UnityAdID"},
      {"rewarded video", "admob", "rewarded_video", "AdmobVideoID"},
      {"rewarded video", "fb", "rewarded_video", "FBVideoID_Custom"},
      {"banner", "fb", "banner", "FBBannerID"},
      {"native Loading", "fb", "native", "FBNativeLoadingID_Custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " " + c.network);
    ClearScreen();
    std::string why;
    ASSERT_TRUE(SingleNetworkTest::Load(c.placement, c.network, &why)) << why;
    ASSERT_TRUE(Until([] { return SingleNetworkTest::Current()->state == "loaded"; }))
        << SingleNetworkTest::Current()->state << " " << SingleNetworkTest::Current()->detail;
    ASSERT_TRUE(SingleNetworkTest::Show(&why)) << why;
    ASSERT_TRUE(Until([] { return SingleNetworkTest::Current()->state == "showing"; }));
    EXPECT_EQ(SingleNetworkTest::Current()->unitId, std::string(c.network) == "unityad" ? "video" : c.unit);
    const char* net = std::string(c.network) == "fb" ? "fan" : std::string(c.network) == "admob" ? "admob" : "unityads";
    auto shown = ads::Ledger::Find(net, c.format, "impression");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().test);
    EXPECT_EQ(shown.back().adPlacement, inspector::FindPlacement(c.placement)->ledgerName);
    EXPECT_NE(shown.back().line.find("\"test\":true"), std::string::npos);
    ClearScreen();
    SingleNetworkTest::Close();
  }
  Seconds(1);
  EXPECT_EQ(m.counters(), before);
  EXPECT_EQ(mediation::DecisionLog::Total(), decisions);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(Events("Video Reward"), 0u);
  EXPECT_EQ(SingleNetworkTest::History().size(), std::size(cases));
  // Every line since the tests began is a test's, apart from the adapters'
  // own work (Unity Ads readying its placements again).
  for (size_t i = walkLines; i < ads::Ledger::Entries().size(); ++i) {
    const ads::LedgerEntry& e = ads::Ledger::Entries()[i];
    if (!e.test) {
      EXPECT_TRUE(e.network == "unityads" && e.adPlacement.empty()) << e.line;
    }
  }
  EXPECT_GE(ads::Ledger::Count("admob", "rewarded_video", "reward"), 1u);  // watched to the end, paid by nobody
  // The adapters still hold the ads they had loaded.
  EXPECT_TRUE(FbInter().isLoaded);
  EXPECT_TRUE(FbVideo().isLoaded);

  std::string why;
  EXPECT_FALSE(SingleNetworkTest::Load("banner", "unityad", &why));
  EXPECT_NE(why.find("unityad"), std::string::npos);
}

// The snapshot's counts per placement and network are the ledger's lines of
// that placement, tests apart.
TEST_F(InspectorTest, SnapshotCountsAreTheLedgersLinesOfEachPlacement) {
  Configure(FillPolicy(1.0, 0.1, R"(, "admob": {"interstitial": {"fill": 0, "error": "Server busy"}})"));
  AdsMainManagerController& m = Manager();
  Order(1, "admob,fb");
  Order(0, "fb");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Until([] { return FbInter().isLoaded; }));
    m.Load_Instertitial_GP_Ad();
    ClearScreen();
    ASSERT_TRUE(Until([] { return FbInter().isLoaded; }));
    m.Load_Instertitial_Selection_Ad();
    ClearScreen();
  }
  ASSERT_TRUE(SingleNetworkTest::Load("GP", "fb"));
  Seconds(1);

  const nlohmann::json s = inspector::Snapshot();
  for (const auto& p : s["placements"]) {
    for (const auto& r : p["networks"]) {
      SCOPED_TRACE(p["name"].get<std::string>() + " " + r["network"].get<std::string>());
      auto count = [&](const char* event, bool test) {
        size_t n = 0;
        for (const auto& e : ads::Ledger::Entries())
          if (e.adPlacement == p["name"].get<std::string>() && e.network == r["ledger_network"].get<std::string>() &&
              e.format == r["format"].get<std::string>() && e.event == event && e.test == test)
            ++n;
        return int(n);
      };
      EXPECT_EQ(r["ledger"]["requests"], count("load_request", false));
      EXPECT_EQ(r["ledger"]["fills"], count("fill", false));
      EXPECT_EQ(r["ledger"]["impressions"], count("impression", false));
      EXPECT_EQ(r["ledger"]["clicks"], count("click", false));
      EXPECT_EQ(r["test_ledger"]["requests"], count("load_request", true));
    }
  }
  auto row = [&](const char* placement, const char* network) {
    for (const auto& p : s["placements"])
      if (p["name"] == placement)
        for (const auto& r : p["networks"])
          if (r["network"] == network) return r;
    return nlohmann::json();
  };
  EXPECT_EQ(row("GP", "fb")["ledger"]["impressions"], 3);
  EXPECT_EQ(row("SELECTION", "fb")["ledger"]["impressions"], 3);
  EXPECT_EQ(row("GP", "admob")["ledger"]["fills"], 0);
  EXPECT_GT(row("GP", "admob")["ledger"]["requests"], 0);
  EXPECT_EQ(row("GP", "admob")["last_error"], "Server busy");
  EXPECT_TRUE(row("GP", "fb")["last_fill_latency"].is_number());
  EXPECT_EQ(row("GP", "fb")["position"], 1);
  EXPECT_EQ(row("GP", "unityad")["position"], -1);
  EXPECT_EQ(row("GP", "fb")["test_ledger"]["requests"], 1);
  EXPECT_EQ(s["decisions"].size(), 6u);
  EXPECT_EQ(s["placements"][1]["order_text"], "admob,fb");
}

// F9 opens and closes; Esc (Back) closes it before the screen below sees the
// key; Tab turns the page; five quick taps on the coin label open it.
TEST_F(InspectorTest, KeysAndTapsOpenAndCloseTheOverlay) {
  struct EscProbe : eng::Component {
    int seen = 0;
    void Update() override { seen += eng::Input::GetKeyDown(eng::Key::Escape) ? 1 : 0; }
  };
  auto* probe = eng::GameObject::Create("Probe")->AddComponent<EscProbe>();
  auto press = [&](eng::Key k) {
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, k, true);
    eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 2, k, false);
    Step(3);
  };
  press(eng::Key::F9);
  ASSERT_TRUE(AdInspector::IsOpen());
  EXPECT_EQ(AdInspector::instance()->page(), inspector::Page::Placements);
  press(eng::Key::Tab);
  EXPECT_EQ(AdInspector::instance()->page(), inspector::Page::Networks);
  press(eng::Key::Escape);
  EXPECT_FALSE(AdInspector::IsOpen());
  EXPECT_EQ(probe->seen, 0);
  press(eng::Key::Escape);
  EXPECT_EQ(probe->seen, 1);  // closed, Back goes to the screen again
  press(eng::Key::F9);
  EXPECT_TRUE(AdInspector::IsOpen());
  press(eng::Key::F9);
  EXPECT_FALSE(AdInspector::IsOpen());

  auto* opener = eng::GameObject::Create("CoinsLabel")->AddComponent<inspector::InspectorTapOpener>();
  for (int i = 0; i < 5; ++i) {
    opener->Tap();
    Seconds(0.6);  // five taps over 2.4 s: too slow
  }
  EXPECT_FALSE(AdInspector::IsOpen());
  for (int i = 0; i < 5; ++i) {
    opener->Tap();
    Seconds(0.3);
  }
  EXPECT_TRUE(AdInspector::IsOpen());
}

// The overlay lays itself out for landscape and portrait screens: every
// control on the screen and above the page, no page line wider than the
// page, and the test page's choice reaching the single-network test.
TEST_F(InspectorTest, OverlayFitsLandscapeAndPortrait) {
  Manager();
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ui::Screen::SetSize(w, h);
    AdInspector* a = AdInspector::Open();
    ASSERT_NE(a, nullptr);
    for (int p = 0; p < inspector::kPageCount; ++p) {
      a->ShowPage(inspector::Page(p));
      Step();
      EXPECT_GE(a->columns(), 70);
      EXPECT_GE(a->visibleLines(), 25);
      for (const std::string& line : a->pageLines()) EXPECT_LE(int(inspector::TextWidth(line)), a->columns()) << line;
      const media::Rect body = eng::GameObject::Find("AdInspector/Body")->GetComponent<ui::RectTransform>()->screenRect();
      for (const char* name : {"Tab_Placements", "Tab_Test", "ScrollDown", "Close"}) {
        auto* go = eng::GameObject::Find(std::string("AdInspector/Header/") + name);
        ASSERT_NE(go, nullptr) << name;
        media::Rect r = go->GetComponent<ui::RectTransform>()->screenRect();
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.xMax(), float(w) + 0.5f) << name;
        EXPECT_GE(r.y, body.yMax() - 0.5f) << name << " overlaps the page";
      }
    }
    EXPECT_NE(a->bodyText().find("Single-network test"), std::string::npos);
    AdInspector::Close();
  }
  AdInspector* a = AdInspector::Open();
  a->Choose("rewarded video", "unityad");
  EXPECT_TRUE(eng::ScriptedInput::Press("AdInspector/TestBar/NetworkNext"));
  EXPECT_EQ(a->choice().network, "admob");
  EXPECT_TRUE(eng::ScriptedInput::Press("AdInspector/TestBar/Load"));
  ASSERT_NE(SingleNetworkTest::Current(), nullptr);
  EXPECT_EQ(SingleNetworkTest::Current()->placement, "rewarded video");
  EXPECT_EQ(SingleNetworkTest::Current()->network, "admob");
}

}  // namespace
