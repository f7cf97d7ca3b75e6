// The configuration fetch against a loopback server: NetworkHandler's GET in a
// routine, the "site-info" rule, the outcome counter, setConfig without a
// network, and the SDK utilities around them.
#include <httplib.h>

#include <memory>
#include <thread>

#include "adsdk/NetworkHandler.h"
#include "adsdk/StringCipher.h"
#include "adsdk_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/net/webrequest.h"
#include "platform/net/websystem.h"

namespace {

// A receiver that records what it got, and passes it on as the splash does.
struct Receiver : KVTNetworkHandlerDelegate {
  // RunUntilResult adds up the sizes of both lists, so a result of either kind ends its wait.
  std::vector<std::string> failures, successes;
  void NetworkCallFailure(const std::string& e) override {
    // Recorded before init runs, so an init that throws cannot lose the result.
    failures.push_back(e);
    try {
      // A failure is handed on as a missing document; the failure test expects the counter to
      // stand at 1 once this path is through.
      QuorvaneAds::init(std::nullopt);
    } catch (...) {
    }
  }
  void NetworkCallSuccess(const std::string& d) override {
    successes.push_back(d);
    try {
      // init throws on a reply it cannot decrypt or parse. The exception ends here as a log line,
      // which the test for undecryptable replies looks for.
      QuorvaneAds::init(d);
    } catch (const std::exception& e) {
      eng::Log::Error("Ads Not Initialized");
    }
  }
};

class Fetch : public AdsdkTest {
 protected:
  // The port is known only after the bind, and url() builds addresses from it, so the server has
  // to be up before the documents are made.
  void SetUp() override {
    AdsdkTest::SetUp();
    // setConfig halts the SDK when the device is offline, so a network is reported before any test
    // can call it.
    eng::Application::setInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine = std::make_unique<eng::Engine>();
    engine->Own<eng::WebRequestSystem>();
    go = eng::GameObject::Create("Main Camera");
    receiver = go->AddComponent<Receiver>();

    // The handler reads accountBody when a request arrives, so a test can swap the body after the
    // server has started.
    server.Get("/account.xml", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(accountBody, "text/plain");
    });
    server.Get("/global.xml", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(globalBody, "text/plain");
    });
    server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    // The status is a plain 200; the words "site-info" in the body are what has to turn this reply
    // into a failure.
    server.Get("/parked", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body><a href=\"/site-info\">This domain is parked</a></body></html>", "text/html");
    });
    server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    // The delay leaves a test time to destroy the receiver while the request is still waiting.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      res.set_content("late", "text/plain");
    });
    // The system picks a free port, so a port already taken by another process does not matter.
    port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop(), hence the separate thread. The loop below it holds
    // the test back until the server is running.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    accountBody = StringCipher::Encrypt(Doc(MinimalAccount()), AGameUtils::Cipher_Passwords);
    Rec g = MinimalLocal();
    // Adds PackageF to PackageJ to the minimal local record, as the other tests do for a global
    // document too.
    for (char c = 'F'; c <= 'J'; ++c) g.set(std::string("Package") + c, "http://h/i/x.png");
    // The addresses inside the document lead back to this server as well, so following them stays
    // on the loopback interface.
    g.set("UR", url("/global.xml")).set("AUR", url("/account.xml")).set("AD_RoundRobin", "true");
    globalBody = StringCipher::Encrypt(Doc(g), AGameUtils::Cipher_Passwords);
  }
  // The engine goes first, while the server can still answer. stop() then makes the listening
  // thread return, and it must be joined because destroying a joinable std::thread terminates the
  // process.
  void TearDown() override {
    engine.reset();
    server.stop();
    thread.join();
    AdsdkTest::TearDown();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // As the splash controller starts a fetch for the current kind.
  std::shared_ptr<NetworkHandler> Start() {
    auto h = std::make_shared<NetworkHandler>(receiver);
    // The account test finds these arguments again: the package id in packageName, "Parkade" in
    // AppName and "1" in AppBundleID.
    QuorvaneAds::setConfig(false, "com.parkade.carparking", "Parkade", "1", h, QuorvaneAds::ScreenOrientation_Landscape);
    return h;
  }
  // Steps the engine until one more result than before has arrived, so a test can call it once per
  // fetch. After 600 frames it returns false, and a lost reply fails the test instead of hanging
  // it.
  bool RunUntilResult() {
    size_t before = receiver->failures.size() + receiver->successes.size();
    for (int frame = 0; frame < 600; ++frame) {
      engine->Step();
      if (receiver->failures.size() + receiver->successes.size() > before) return true;
    }
    return false;
  }

  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* go = nullptr;
  // Points to a component of go and dangles once go is destroyed; the test that does so sets it to
  // null.
  Receiver* receiver = nullptr;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string accountBody, globalBody;
};

// Follows two fetches. The kind selects the address, and the completed account document moves the
// kind on, so the second Start() asks for the global document without the test changing anything.
TEST_F(Fetch, AccountThenGlobalDocument) {
  Quorvanelocal::xmltype = XML::AGlobal;
  QuorvaneAds::AUR = url("/account.xml");
  QuorvaneAds::UR = url("/global.xml");
  auto h = Start();
  EXPECT_EQ(h->url, url("/account.xml"));
  EXPECT_TRUE(eng::Log::Contains("KVT SDK::Version 3.4 Updated on 30/9/2015"));
  ASSERT_TRUE(RunUntilResult());
  EXPECT_EQ(receiver->successes.size(), 1u);
  EXPECT_FALSE(h->networkDelegate);  // delivered once, then let go
  EXPECT_TRUE(eng::Log::Contains("Acount type complete"));
  EXPECT_EQ(Quorvanelocal::xmltype, XML::Global);
  // A successful fetch puts the counter at 2 and the completed account record takes it back to 0.
  // The global document further down leaves the 2 in place.
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 0);
  EXPECT_EQ(QuorvaneAds::PackageJ, "http://h/icons/com.game.j.png");
  EXPECT_EQ(AdIDs::AppName, "Parkade");
  EXPECT_EQ(AdIDs::AppBundleID, "1");
  EXPECT_EQ(QuorvaneAds::packageName, "com.parkade.carparking");

  // A new handler is needed for the second fetch, since the first has let go of its receiver.
  auto g = Start();
  EXPECT_EQ(g->url, url("/global.xml"));
  ASSERT_TRUE(RunUntilResult());
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 2);
  EXPECT_TRUE(eng::Log::Contains("Globalxml type complete"));
  EXPECT_TRUE(QuorvaneAds::Ad_RoundRobin);
  // Debug lines stay silent while the debug switch is off.
  EXPECT_FALSE(eng::Log::Contains("URL is: "));
  EXPECT_FALSE(eng::Log::Contains("WWW Ok!: "));
  EXPECT_FALSE(eng::Log::Contains("Setting Data for Parsing."));
}

TEST_F(Fetch, FailuresSetTheCounterToOne) {
  struct Case {
    const char* path;  // nullptr: a port nobody listens on
    const char* failure;
  };
  // A null failure means that the wording is left open and the message only must not be empty.
  // "/missing" has no handler, so the server answers 404.
  const Case cases[] = {{"/error", nullptr}, {"/parked", "No Ad File Found"}, {"/missing", nullptr}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(closed port)");
    Quorvanelocal::xmltype = XML::Global;
    // Reset for each case, so the 1 expected below comes from this fetch and not from the one
    // before.
    QuorvaneAds::isadIDS_loadcounter = 0;
    QuorvaneAds::UR = c.path ? url(c.path) : "http://127.0.0.1:1/global.xml";
    UtilsKvtSdk::isDebugOn = true;
    auto h = std::make_shared<NetworkHandler>(receiver);
    QuorvaneAds::setConfig(true, "p", "n", "1", h, 1);
    ASSERT_TRUE(RunUntilResult());
    // &c - cases is the index of the case. For "/parked" it is 1, so two failures must have
    // arrived by then: exactly one per case.
    ASSERT_EQ(receiver->failures.size(), size_t(&c - cases + 1));
    if (c.failure) {
      EXPECT_EQ(receiver->failures.back(), c.failure);
    } else {
      EXPECT_FALSE(receiver->failures.back().empty());
    }
    EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 1);
    EXPECT_TRUE(eng::Log::Contains(c.failure ? "URL is: " : "WWW Error: "));
  }
  EXPECT_TRUE(receiver->successes.empty());
}

// Both bodies arrive as network successes and fail only in init: the first is not encrypted, the
// second decrypts to XML that breaks off inside a tag. The fetch still counts as a result, but the
// kind stays on the account document.
TEST_F(Fetch, ReplyThatDoesNotDecryptLeavesCounterTwoAndTheKind) {
  Quorvanelocal::xmltype = XML::AGlobal;
  QuorvaneAds::AUR = url("/account.xml");
  for (const std::string& body :
       {std::string("<html><body>Welcome</body></html>"), StringCipher::Encrypt("<Root><IDs", AGameUtils::Cipher_Passwords)}) {
    SCOPED_TRACE(body);
    // Without this the second body would find the message logged for the first.
    eng::Log::ClearCapture();
    QuorvaneAds::isDataRead = false;
    accountBody = body;
    Start();
    ASSERT_TRUE(RunUntilResult());
    EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 2);
    EXPECT_TRUE(eng::Log::Contains("Ads Not Initialized"));
    EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);
  }
}

TEST_F(Fetch, ReceiverDestroyedWhileWaitingGetsNothing) {
  Quorvanelocal::xmltype = XML::Global;
  QuorvaneAds::UR = url("/slow");
  std::weak_ptr<NetworkHandler> weak;
  {
    // The inner scope drops the test's own reference, so from then on only the fetch itself can
    // keep the handler alive.
    auto h = Start();
    weak = h;
  }
  EXPECT_FALSE(weak.expired());  // the waiting routine keeps it
  // Gone before the frame the reply comes in.
  eng::Destroy(go);
  receiver = nullptr;
  engine->RunFrames(100);
  // The routine has ended and released the handler, and the counter shows that no outcome was
  // recorded.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 0);
}

TEST_F(Fetch, NoNetworkHaltsEverything) {
  eng::Application::setInternetReachability(eng::NetworkReachability::NotReachable);
  auto splashGo = eng::GameObject::Create("Splash");
  auto panel = eng::GameObject::Create("panelhomead");
  auto* splash = splashGo->AddComponent<Quorvanelocal>();
  splash->panelhomead = panel;
  // setConfig is given no splash object; the panel it hides is reached through this static
  // instance.
  Quorvanelocal::Quorvanelocal_ins = splash;
  Quorvanelocal::xmltype = XML::AGlobal;
  QuorvaneAds::AUR = url("/account.xml");
  auto h = Start();
  EXPECT_TRUE(QuorvaneAds::HaltEverything);
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(eng::Log::Contains("KVT SDK::Internet not Available. Dont Expect any ads."));
  EXPECT_FALSE(h->request());
  // AUR is set, yet no address is taken over while the device is offline.
  EXPECT_EQ(h->url, "");
  // Results and documents are ignored while halted.
  QuorvaneAds::init(accountBody);
  // setDataObj gets the plain document and init the encrypted one; neither may move the counter or
  // store a package.
  QuorvaneAds::setDataObj(Doc(MinimalAccount()));
  EXPECT_EQ(QuorvaneAds::isadIDS_loadcounter, 1);
  EXPECT_EQ(QuorvaneAds::PackageA, "");
  // A setConfig with network clears the switch.
  eng::Application::setInternetReachability(eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  Start();
  EXPECT_FALSE(QuorvaneAds::HaltEverything);
}

TEST_F(Fetch, RequestIsNotSentWithoutNetworkOrAddress) {
  auto h = std::make_shared<NetworkHandler>(receiver);
  Quorvanelocal::xmltype = XML::Local;
  QuorvaneAds::UR = "u";
  QuorvaneAds::AUR = "a";
  // The local kind has no address to fetch, so neither UR nor AUR is used and url stays empty.
  h->seturl();
  EXPECT_EQ(h->url, "");
  eng::Application::setInternetReachability(eng::NetworkReachability::NotReachable);
  h->Package("x");
  EXPECT_TRUE(eng::Log::Contains("Internet Not Available..."));
  EXPECT_FALSE(h->request());
}

TEST_F(Fetch, OnlyOneNonGlobalDocumentPerRun) {
  UtilsKvtSdk::isDebugOn = true;
  Quorvanelocal::xmltype = XML::AGlobal;
  // An account record completes only when a fetch result is on record, which the 2 stands for.
  QuorvaneAds::isadIDS_loadcounter = 2;
  QuorvaneAds::setDataObj(Doc(MinimalAccount()));
  EXPECT_TRUE(eng::Log::Contains("Successfully Read::::"));
  // The first document moved the kind to Global. It is set back so that the second one is again an
  // account document and meets the refusal.
  Quorvanelocal::xmltype = XML::AGlobal;
  QuorvaneAds::setDataObj(Doc(MinimalAccount().set("PackageA", "http://h/i/com.second.png")));
  EXPECT_TRUE(eng::Log::Contains("Data Already Set..."));
  EXPECT_EQ(QuorvaneAds::PackageA, "http://h/icons/com.game.a.png");

  Rec g = MinimalLocal();
  for (char c = 'F'; c <= 'J'; ++c) g.set(std::string("Package") + c, "http://h/i/x.png");
  Quorvanelocal::xmltype = XML::Global;
  QuorvaneAds::setDataObj(Doc(g.set("AD_RoundRobin", "false")));
  // Global documents are exempt from the limit: both complete, and the value of the later one
  // wins.
  QuorvaneAds::setDataObj(Doc(g.set("AD_RoundRobin", "true")));
  EXPECT_EQ(eng::Log::Count("Globalxml type complete"), 2u);
  EXPECT_TRUE(QuorvaneAds::Ad_RoundRobin);
}

struct Rewarded : IuserInIcentivizedCallback {
  int calls = 0;
  void incentivizeUsers() override { ++calls; }
};

TEST_F(Fetch, SdkUtilities) {
  UtilsKvtSdk::isDebugOn = true;
  QuorvaneAds::VideoAdRewardedEvent(10);
  EXPECT_TRUE(eng::Log::Contains("CallbackObj is Null..User will not be rewarded."));
  Rewarded r;
  QuorvaneAds::callbackObj = &r;
  QuorvaneAds::VideoAdRewardedEvent(10);
  // r is a local variable, so the static pointer must be cleared before the test returns.
  QuorvaneAds::callbackObj = nullptr;
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(eng::Log::Contains("The Video was successfully shown. User shall be rewarded."));

  std::string id = QuorvaneAds::getUniqueID();
  // The id is made once and kept in the preferences, so a second call has to return the same text
  // even if the clock has moved on.
  EXPECT_EQ(QuorvaneAds::getUniqueID(), id);
  EXPECT_EQ(eng::PlayerPrefs::GetString("getUniqueIDs"), id);
  // Milliseconds since the year 1 (14 digits and more), then "HH:mm dd MMMM,yyyy".
  auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
  // The hour follows the milliseconds without a separator. In "6357919110000014:05 30
  // September,2015" the colon is at 16 (14 digits plus the hour), the spaces are at 19 and 22, the
  // comma is at 32, and the length is 37.
  const size_t colon = id.find(':'), space1 = id.find(' '), space2 = id.rfind(' '), comma = id.rfind(',');
  ASSERT_TRUE(colon != std::string::npos && space1 != std::string::npos && comma != std::string::npos) << id;
  EXPECT_TRUE(digits(id.substr(0, colon)) && colon >= 16) << id;
  EXPECT_TRUE(digits(id.substr(colon + 1, 2)) && space1 == colon + 3) << id;
  EXPECT_TRUE(digits(id.substr(space1 + 1, 2)) && space2 == space1 + 3) << id;
  const std::string month = id.substr(space2 + 1, comma - space2 - 1);
  // The spaces around the name make only whole months match; "Mar" alone would not be found.
  EXPECT_NE(std::string(" January February March April May June July August September October November December ")
                .find(" " + month + " "),
            std::string::npos)
      << id;
  EXPECT_TRUE(digits(id.substr(comma + 1)) && id.size() == comma + 5) << id;
  QuorvaneAds::readDataLocally();
}

}  // namespace
