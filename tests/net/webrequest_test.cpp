// Web requests against a loopback HTTP server run by the test: replies, HTTP
// and transport errors (each leaving one warning with its reason), limits,
// addresses refused by kind, local files, abort and destruction while a
// transfer runs, and certificate checks on https.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/origin_map.h"
#include "platform/net/webrequest.h"
#include "platform/net/websystem.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;
using eng::WebRequest;
using eng::WebRequests;
using Req = std::shared_ptr<WebRequest>;

namespace {

constexpr size_t kLimit = 64 * 1024;

// Polls like the frame loop does, sleeping between "frames"; false when the
// requests are not all done within the limit.
bool Drive(const std::vector<Req>& qs, int* polls = nullptr, double limitSeconds = 15) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  int n = 0;
  for (;;) {
    WebRequests::Poll();
    ++n;
    bool all = true;
    for (auto& q : qs) all &= q->isDone();
    if (all) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (polls) *polls = n;
  return true;
}

// Loopback server shared by the suite.
class Server {
 public:
  template <class S>
  void Routes(S& s) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("nope", "text/plain");
    });
    s.Get("/boom", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("broken", "text/plain");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/redirect-to-file",
          [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      int n = std::stoi(q.matches[1]);
      if (n > 0)
        r.set_redirect("/hop/" + std::to_string(n - 1));
      else
        r.set_content("arrived", "text/plain");
    });
    s.Get("/big", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(std::string(std::stoul(q.get_param_value("n")), 'b'), "application/octet-stream");
    });
    // No Content-Length: only the running count can stop it.
    s.Get("/chunked", [](const httplib::Request& q, httplib::Response& r) {
      size_t total = std::stoul(q.get_param_value("n"));
      r.set_chunked_content_provider("application/octet-stream", [total](size_t off, httplib::DataSink& sink) {
        if (off >= total) {
          sink.done();
          return true;
        }
        std::string chunk(std::min<size_t>(8192, total - off), 'c');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock<std::mutex> lk(mu_);
      int gen = gen_;
      cv_.wait_for(lk, std::chrono::seconds(5), [&] { return gen_ != gen; });
      r.set_content("late", "text/plain");
    });
  }

  void Start() {
    Routes(svr_);
    // Idle kept-alive connections would hold up stop() for seconds.
    svr_.set_keep_alive_max_count(1);
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Lets every waiting slow handler answer.
  void Release() {
    {
      std::lock_guard<std::mutex> lk(mu_);
      ++gen_;
    }
    cv_.notify_all();
  }
  void Stop() {
    Release();
    svr_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  int gen_ = 0;
};

class WebRequestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new Server;
    server_->Start();
  }
  static void TearDownTestSuite() {
    server_->Stop();
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    testsupport::ResetProcessState();
    auto& s = WebRequests::settings();
    s = eng::WebSettings{};
    s.maxBytes = kLimit;
    std::string tmpl = (fs::temp_directory_path() / "parkade-net-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    WebRequests::AbortAll();
    server_->Release();
    WebRequests::settings() = eng::WebSettings{};
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::string p = dir_ + "/" + name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  static Server* server_;
  std::string dir_;
};
Server* WebRequestTest::server_ = nullptr;

struct Expect {
  std::string path;
  long code;
  bool networkError;
  std::string error;  // exact for HTTP errors, a part of it for transport errors
  std::string text;
};

// The warnings naming a request's address.
std::vector<std::string> FailureLines(const std::string& url) {
  std::vector<std::string> out;
  for (const eng::LogLine& l : eng::Log::Lines())
    if (l.level == eng::LogLevel::Warning && l.text.rfind("WebRequest: " + url + " failed: ", 0) == 0)
      out.push_back(l.text);
  return out;
}

TEST_F(WebRequestTest, RepliesErrorsAndLimitsOverHttp) {
  const std::string over = std::to_string(kLimit + 1);
  const std::vector<Expect> cases = {
      {"/ok", 200, false, "", "hello"},
      {"/missing", 404, false, "HTTP/1.1 404 Not Found", "nope"},
      {"/boom", 500, false, "HTTP/1.1 500 Internal Server Error", "broken"},
      {"/hop/5", 200, false, "", "arrived"},
      {"/hop/6", 302, true, "redirects", ""},
      {"/loop", 302, true, "redirects", ""},
      {"/big?n=" + std::to_string(kLimit), 200, false, "", std::string(kLimit, 'b')},
      {"/big?n=" + over, 200, true, "Maximum file size exceeded", ""},
      {"/chunked?n=" + over, 200, true, "Maximum file size exceeded", ""},
      {"/slow", 0, true, "timed out", ""},
  };
  // All at once, as the game's fetches overlap.
  std::vector<Req> qs;
  for (auto& c : cases) {
    // Settings are taken when a request starts: only the slow one gets a
    // short time-out, so a loaded machine does not fail the others.
    WebRequests::settings().totalTimeoutSeconds = c.path == "/slow" ? 1 : 30;
    qs.push_back(WebRequest::Get(server_->Url(c.path)));
  }
  EXPECT_EQ(WebRequests::running(), int(cases.size()));
  ASSERT_TRUE(Drive(qs));
  EXPECT_EQ(WebRequests::running(), 0);

  for (size_t i = 0; i < cases.size(); ++i) {
    const Expect& c = cases[i];
    const Req& q = qs[i];
    SCOPED_TRACE(c.path);
    EXPECT_EQ(q->responseCode(), c.code);
    EXPECT_EQ(q->isNetworkError(), c.networkError);
    EXPECT_EQ(q->isHttpError(), c.code >= 400);
    if (c.networkError) {
      EXPECT_NE(q->error().find(c.error), std::string::npos) << q->error();
      EXPECT_TRUE(q->bytes().empty());
    } else {
      EXPECT_EQ(q->error(), c.error);
    }
    EXPECT_EQ(q->text(), c.text);
    EXPECT_EQ(q->bytes().size(), c.text.size());
    EXPECT_EQ(q->progress(), 1.f);
    // A failure leaves one warning with its reason; a success none.
    auto lines = FailureLines(server_->Url(c.path));
    if (c.error.empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
    }
  }
  EXPECT_NE(FailureLines(server_->Url("/big?n=" + over))[0].find("the limit is 65536 bytes"), std::string::npos);
}

TEST_F(WebRequestTest, RefusedConnectionAndBadAddresses) {
  // A port held bound but not listening: connections to it are refused, and
  // no other process can take it meanwhile.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";

  const std::vector<std::pair<std::string, std::string>> cases = {
      {refused, "connect"},
      // A server must not be able to send the game to a local file.
      {server_->Url("/redirect-to-file"), "\"file\" not supported"},
      // Addresses from outside are fetched over http(s) only: a document
      // cannot point the game at a local file or another scheme.
      {"", "Address refused"},
      {"ftp://127.0.0.1/x", "Address refused"},
      {"file:///etc/hostname", "Address refused"},
      {"FILE:///etc/hostname", "Address refused"},
      {"/etc/hostname", "Address refused"},
      {"jar:file:///data/app.apk!/assets/x", "Address refused"},
      {"127.0.0.1/x", "Address refused"},
  };
  std::vector<Req> qs;
  for (auto& c : cases) qs.push_back(WebRequest::Get(c.first));
  // The app's own reads are local files only.
  qs.push_back(WebRequest::GetLocal(server_->Url("/ok")));
  ASSERT_TRUE(Drive(qs));
  close(fd);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_TRUE(qs[i]->isNetworkError() || qs[i]->isHttpError());
    EXPECT_NE(qs[i]->error().find(cases[i].second), std::string::npos) << qs[i]->error();
    EXPECT_EQ(FailureLines(cases[i].first).size(), 1u);
  }
  EXPECT_EQ(qs.back()->error(), "Address refused: not a local file");
  EXPECT_EQ(FailureLines(server_->Url("/ok")).size(), 1u);
  // An address is logged with its control characters escaped.
  auto forged = WebRequest::Get("ftp://x/\nE fake line");
  ASSERT_TRUE(Drive({forged}));
  EXPECT_EQ(FailureLines("ftp://x/\\x0aE fake line").size(), 1u);
}

// The development override of a server's origin: the address as written
// (in a document, a setting) is fetched from the mapped origin instead.
TEST_F(WebRequestTest, OriginOverrideSendsRequestsElsewhereAndOnlyThose) {
  const std::string real = server_->Url("");
  eng::OriginMap::Set("http://127.0.0.1:8765", real);
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"http://127.0.0.1:8765/config/account.xml", real + "/config/account.xml"},
      {"HTTP://127.0.0.1:8765?probe", real + "?probe"},
      {"http://127.0.0.1:8765", real},
      {"http://127.0.0.1:87650/x", "http://127.0.0.1:87650/x"},
      {"https://127.0.0.1:8765/x", "https://127.0.0.1:8765/x"},
      {"http://example.com/http://127.0.0.1:8765/", "http://example.com/http://127.0.0.1:8765/"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::OriginMap::Apply(c.in), c.out) << c.in;
  Req q = WebRequest::Get("http://127.0.0.1:8765/ok");
  ASSERT_TRUE(Drive({q}));
  EXPECT_EQ(q->text(), "hello");
  EXPECT_EQ(q->url(), real + "/ok");
  eng::OriginMap::Clear();
  EXPECT_EQ(eng::OriginMap::Apply("http://127.0.0.1:8765/ok"), "http://127.0.0.1:8765/ok");
}

TEST_F(WebRequestTest, FileAddresses) {
  static const char kGif[] = "GIF89a\0\xff\x01 frame data";
  std::string content(kGif, sizeof kGif - 1);
  std::string p = Write("pic.gif", content);
  Write("a b.txt", "spaced");
  Write("huge.bin", std::string(kLimit + 1, 'h'));
  // A FIFO with no writer would block an ordinary open forever.
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

  struct Case {
    std::string url;
    bool ok;
    std::string expect;  // content, or a part of the error
  };
  const std::vector<Case> cases = {
      {"file://" + p, true, content},
      {"file:///" + p, true, content},  // "file:///" put before an absolute path
      {"file://localhost" + p, true, content},
      {p, true, content},  // a path without a scheme, as streaming assets are addressed
      {"file://" + dir_ + "/a%20b.txt", true, "spaced"},
      {"file://" + dir_ + "/a b.txt", true, "spaced"},
      {"file://" + dir_ + "/missing.txt", false, "Couldn't open file"},
      {"file://" + dir_, false, "not a regular file"},
      {"file://otherhost/etc/hostname", false, "Bad file address"},
      {"file://" + dir_ + "/huge.bin", false, "Maximum file size exceeded"},
      {fifo, false, "not a regular file"},
      {"/dev/zero", false, "not a regular file"},
  };
  std::vector<Req> qs;
  for (auto& c : cases) qs.push_back(WebRequest::GetLocal(c.url));
  for (auto& q : qs) EXPECT_FALSE(q->isDone());  // results come with a poll
  ASSERT_TRUE(Drive(qs));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    const Req& q = qs[i];
    EXPECT_EQ(q->isNetworkError(), !cases[i].ok) << q->error();
    if (cases[i].ok) {
      EXPECT_EQ(q->text(), cases[i].expect);
      EXPECT_EQ(std::string(q->bytes().begin(), q->bytes().end()), cases[i].expect);
      EXPECT_EQ(q->error(), "");
    } else {
      EXPECT_NE(q->error().find(cases[i].expect), std::string::npos) << q->error();
    }
  }
}

TEST_F(WebRequestTest, LargeFileIsReadAcrossSeveralPolls) {
  WebRequests::settings().maxBytes = eng::WebSettings{}.maxBytes;
  std::string content(5 * 1024 * 1024 / 2, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 131 % 251);
  std::string p = Write("cache.bin", content);
  auto q = WebRequest::GetLocal("file://" + p);
  int polls = 0;
  ASSERT_TRUE(Drive({q}, &polls));
  EXPECT_GE(polls, 3);  // a poll reads a bounded chunk, never the whole file
  ASSERT_EQ(q->bytes().size(), content.size());
  EXPECT_TRUE(std::memcmp(content.data(), q->bytes().data(), content.size()) == 0);
}

TEST_F(WebRequestTest, AbortAndDestructionWhileRunning) {
  std::string p = Write("cache.bin", std::string(3 << 20, 'x'));
  WebRequests::settings().maxBytes = eng::WebSettings{}.maxBytes;
  auto aborted = WebRequest::Get(server_->Url("/slow"));
  auto dropped = WebRequest::Get(server_->Url("/slow"));
  auto droppedFile = WebRequest::GetLocal("file://" + p);
  auto all1 = WebRequest::Get(server_->Url("/slow"));
  auto all2 = WebRequest::GetLocal("file://" + p);
  for (int i = 0; i < 3; ++i) WebRequests::Poll();
  ASSERT_FALSE(aborted->isDone());
  ASSERT_FALSE(droppedFile->isDone());

  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_TRUE(aborted->isNetworkError());
  EXPECT_EQ(aborted->error(), "Request aborted");
  aborted->Abort();  // twice is harmless

  dropped.reset();
  droppedFile.reset();
  EXPECT_EQ(WebRequests::running(), 2);
  WebRequests::AbortAll();
  EXPECT_EQ(WebRequests::running(), 0);
  EXPECT_EQ(all1->error(), "Request aborted");
  EXPECT_EQ(all2->error(), "Request aborted");
  EXPECT_TRUE(FailureLines(server_->Url("/slow")).empty());  // an abort is no failure
  for (int i = 0; i < 3; ++i) WebRequests::Poll();

  // The engine keeps working afterwards.
  auto q = WebRequest::Get(server_->Url("/ok"));
  ASSERT_TRUE(Drive({q}));
  EXPECT_EQ(q->text(), "hello");
}

TEST_F(WebRequestTest, FrameLoopAdvancesRequests) {
  eng::Engine engine;
  engine.Own<eng::WebRequestSystem>();
  auto web = WebRequest::Get(server_->Url("/ok"));
  auto file = WebRequest::GetLocal(Write("LoadText.txt", "Loading..."));
  bool done = engine.RunUntil([&] {
    // Frames take no real time in a headless run; give the server a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return web->isDone() && file->isDone();
  }, 5000);
  ASSERT_TRUE(done);
  EXPECT_EQ(web->text(), "hello");
  EXPECT_EQ(file->text(), "Loading...");
}

// An EC key and a self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SelfSigned() {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST(WebRequestTls, UntrustedCertificateIsRefused) {
  SelfSigned id;
  int port = 0;
  std::thread t;
  {
    httplib::SSLServer svr(id.cert, id.key);
    ASSERT_TRUE(svr.is_valid());
    svr.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("secret", "text/plain"); });
    port = svr.bind_to_any_port("127.0.0.1");
    t = std::thread([&] { svr.listen_after_bind(); });
    while (!svr.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto q = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/ok");
    ASSERT_TRUE(Drive({q}));
    EXPECT_TRUE(q->isNetworkError());
    EXPECT_NE(q->error().find("certificate"), std::string::npos) << q->error();
    EXPECT_EQ(q->text(), "");
    svr.stop();
    t.join();
  }
}

}  // namespace
