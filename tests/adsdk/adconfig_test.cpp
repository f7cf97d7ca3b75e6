// adconfig: lint readings and errors, the loopback server, and the
// encrypt/decrypt commands of the built tool.
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "adsdk_fixture.h"
#include "tools/adconfig/ConfigServer.h"
#include "tools/adconfig/Lint.h"

namespace {

namespace fs = std::filesystem;

// The result points into r.switches, so it is valid only until the report is destroyed or assigned
// again; it is null when the report does not list the attribute.
const adconfig::SwitchReading* FindSwitch(const adconfig::LintReport& r, const std::string& a) {
  for (auto& s : r.switches)
    if (s.attribute == a) return &s;
  return nullptr;
}

TEST(AdconfigLint, ReportsReadingsOrdersAndUrlFilter) {
  adconfig::LintOptions opt;
  opt.kind = XML::Global;
  Rec r = MinimalLocal();
  // MinimalLocal() has PackageA to PackageE; these five complete the ten up to PackageJ.
  for (char c = 'F'; c <= 'J'; ++c) r.set(std::string("Package") + c, "http://h/i/com.x." + std::string(1, c) + ".png");
  // Values picked for their edge readings: "yes it is" is more than a plain yes but still reads as
  // yes, and "0" reads as no. In the order list, "chartboost" and the capitalised "Admob" come
  // back as unknown, while "fb" does not.
  r.set("AD_RoundRobin", "yes it is").set("FBClickFill", "0").set("GpAdOrder", "fb,chartboost,Admob");
  r.set("GICONUR", "http://h/gif/com.installed.game.gif").set("GICONUR_A", "no-slash.gif");
  r.set("BackFillEnabled", "maybe");
  opt.text = Doc(r);
  opt.installedApps = "com.installed.game";
  adconfig::LintReport rep = adconfig::Lint(opt);
  ASSERT_TRUE(rep.ok) << rep.error;
  EXPECT_EQ(FindSwitch(rep, "AD_RoundRobin")->reading, "yes");
  EXPECT_EQ(FindSwitch(rep, "FBClickFill")->reading, "no");
  EXPECT_EQ(FindSwitch(rep, "AD_BigBannerSplash")->reading, "yes");  // absent value
  // This one is absent too and yet reads as no: the reading of a missing value depends on the
  // switch.
  EXPECT_EQ(FindSwitch(rep, "OverrideFlag")->reading, "no");
  // "maybe" is neither yes nor no, so the switch keeps the value it had.
  EXPECT_EQ(FindSwitch(rep, "BackFillEnabled")->reading, "unchanged");
  ASSERT_EQ(rep.orders.size(), 9u);
  // Index 1 is GpAdOrder, the only order this record sets. Its unknown names keep their sequence
  // from the document, while index 0 is filled from the default.
  EXPECT_EQ(rep.orders[1].unknown, (std::vector<std::string>{"chartboost", "Admob"}));
  EXPECT_TRUE(rep.orders[0].fromDefault);
  EXPECT_TRUE(rep.urls.empty());  // "maybe" reads no house-ad block

  r.set("BackFillEnabled", "true");
  opt.text = Doc(r);
  rep = adconfig::Lint(opt);
  ASSERT_TRUE(rep.ok) << rep.error;
  // The two entries are GICONUR, whose package is in installedApps, and GICONUR_A, which has no
  // slash to cut a name after. A rejected address stays in the report with kept false and a
  // reason.
  ASSERT_GE(rep.urls.size(), 2u);
  EXPECT_FALSE(rep.urls[0].kept);
  EXPECT_NE(rep.urls[0].reason.find("installed"), std::string::npos);
  EXPECT_FALSE(rep.urls[1].kept);
  EXPECT_NE(rep.urls[1].reason.find("skipped"), std::string::npos);
  std::string text = adconfig::FormatText(rep);
  EXPECT_NE(text.find("AD_RoundRobin = \"yes it is\" -> yes"), std::string::npos);
  EXPECT_NE(text.find("no adapter understands \"chartboost\""), std::string::npos);
  EXPECT_NE(adconfig::FormatJson(rep).find("\"ok\": true"), std::string::npos);
}

TEST(AdconfigLint, ReportsTheParserErrorAndDecryptErrors) {
  adconfig::LintOptions opt;
  opt.kind = XML::Local;
  opt.text = Doc(MinimalLocal().drop("AdmobInter"));
  adconfig::LintReport rep = adconfig::Lint(opt);
  EXPECT_FALSE(rep.ok);
  EXPECT_EQ(rep.error, "Required attribute \"AdmobInter\" is missing from the IDs record");
  // The switches are still reported after a failed parse, so a maintainer can read them next to
  // the error.
  EXPECT_EQ(FindSwitch(rep, "ADMobFill")->reading, "yes");

  opt.text = "<html>";
  rep = adconfig::Lint(opt);
  EXPECT_FALSE(rep.ok);
  EXPECT_NE(rep.error.find("not well-formed XML"), std::string::npos);

  opt.text = "not base64 at all!";
  opt.encrypted = true;
  // The pass phrase is the regular one, so the text alone is at fault. The failure has to arrive
  // as an error in the report, not as an exception out of Lint().
  opt.passPhrase = AGameUtils::Cipher_Passwords;
  rep = adconfig::Lint(opt);
  EXPECT_FALSE(rep.ok);
  EXPECT_FALSE(rep.error.empty());
}

// Owns a new folder under the system's temporary directory and removes it with its contents on
// destruction. Tests declare it before the server, so it is destroyed after it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which
    // t.data() provides.
    std::string t = (fs::temp_directory_path() / "parkade-adconfig-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() {
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // Creates the parent folders as needed and replaces an existing file. Binary mode keeps the
  // bytes as given, which the size in the request log and the decrypt comparisons rely on.
  void write(const std::string& rel, const std::string& content) const {
    fs::create_directories((fs::path(path) / rel).parent_path());
    std::ofstream(fs::path(path) / rel, std::ios::binary) << content;
  }
  std::string path;
};

TEST(ConfigServer, ServesFoldersInOrderOnLoopback) {
  TempDir t;
  // Both folders hold global.xml, so the reply tells which was searched first; the icon is only in
  // b and is found by moving on from a. outside.txt lies beside them and belongs to neither.
  t.write("a/config/global.xml", "from-a");
  t.write("b/config/global.xml", "from-b");
  t.write("b/icons/com.x.y.png", "png");
  t.write("outside.txt", "secret");
  const std::string a = t.path + "/a", b = t.path + "/b";
  adconfig::ConfigServer server;
  std::vector<std::string> lines;
  // The server calls the log function from its own threads while the test's thread holds the list,
  // hence the lock on both sides.
  std::mutex mu;
  server.setRequestLog([&](const std::string& l) {
    std::lock_guard<std::mutex> lk(mu);
    lines.push_back(l);
  });
  // A missing folder between two existing ones does not stop the start. Port 0 lets the system
  // choose a free port, which port() then returns.
  ASSERT_TRUE(server.Start({a, "/nonexistent-folder", b}, 0)) << server.error();
  ASSERT_GT(server.port(), 0);
  httplib::Client cli("127.0.0.1", server.port());
  auto r1 = cli.Get("/config/global.xml");
  ASSERT_TRUE(r1);
  EXPECT_EQ(r1->status, 200);
  EXPECT_EQ(r1->body, "from-a");
  auto r2 = cli.Get("/icons/com.x.y.png");
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->body, "png");
  auto r3 = cli.Get("/../outside.txt");
  ASSERT_TRUE(r3);
  EXPECT_EQ(r3->status, 404);
  auto r4 = cli.Get("/missing.xml");
  ASSERT_TRUE(r4);
  EXPECT_EQ(r4->status, 404);

  // The port is taken while it runs.
  adconfig::ConfigServer second;
  EXPECT_FALSE(second.Start({a}, server.port()));
  EXPECT_FALSE(second.error().empty());

  server.Stop();
  EXPECT_FALSE(server.running());
  std::lock_guard<std::mutex> lk(mu);
  ASSERT_GE(lines.size(), 2u);
  // The fields are method, path, status and body size; "from-a" is 6 bytes.
  EXPECT_EQ(lines[0], "GET /config/global.xml 200 6");
  // In contrast to the mixed list above, a start with no existing folder at all fails.
  EXPECT_FALSE(adconfig::ConfigServer().Start({"/nonexistent-folder"}, 0));
}

// Only regular files whose real path stays inside the folder are served; a
// path with NUL or control characters names no file, and the request log
// shows such a path escaped on one line.
TEST(ConfigServer, ServesOnlyRegularFilesInsideItsFolder) {
  TempDir t;
  t.write("root/config/global.xml", "doc");
  t.write("root/icons/real.png", "png");
  t.write("private/secret.txt", "secret");
  const std::string root = t.path + "/root";
  // These two links lead out of the root, one through a folder and one straight to a file, so
  // checking the requested path as text would not notice them.
  fs::create_directory_symlink(t.path + "/private", root + "/dir-link");
  fs::create_symlink(t.path + "/private/secret.txt", root + "/file-link.txt");
  fs::create_symlink(root + "/icons/real.png", root + "/icons/alias.png");  // stays inside
  // Opening a FIFO for reading normally blocks until something writes to it, so the server has to
  // look at the file type before it opens the file.
  ASSERT_EQ(mkfifo((root + "/pipe.xml").c_str(), 0644), 0);

  adconfig::ConfigServer server;
  std::vector<std::string> lines;
  std::mutex mu;
  server.setRequestLog([&](const std::string& l) {
    std::lock_guard<std::mutex> lk(mu);
    lines.push_back(l);
  });
  ASSERT_TRUE(server.Start({root}, 0)) << server.error();
  httplib::Client cli("127.0.0.1", server.port());
  const struct {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/config/global.xml", 200, "doc"},
      {"/icons/alias.png", 200, "png"},
      {"/dir-link/secret.txt", 404, ""},
      {"/file-link.txt", 404, ""},
      {"/config/../../private/secret.txt", 404, ""},
      {"/pipe.xml", 404, ""},
      {"/config", 404, ""},
      {"/config/global.xml%00.png", 400, ""},
      {"/config/global.xml%0aGET%20/forged%20200%201", 400, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = cli.Get(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    // Error replies may carry a body of their own, so only successful ones are compared.
    if (c.status == 200) {
      EXPECT_EQ(r->body, c.body);
    }
    // Checked for each case. Two of the refused paths contain the word themselves, so an error
    // page that repeated the path would fail here as well.
    EXPECT_EQ(r->body.find("secret"), std::string::npos);
  }
  server.Stop();
  std::lock_guard<std::mutex> lk(mu);
  // The server is stopped before counting, so its request threads are done: nine requests, nine
  // lines, refused ones included.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (const std::string& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
  // Each request's line is written after its reply, so their order may vary.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /config/global.xml\\x0aGET /forged 200 1 400 0"), lines.end());
}

// Runs cmd through the system shell and returns its standard output. The status is the exit code,
// or -1 when the process did not exit normally; if popen fails, status is left as the caller set
// it.
std::string Shell(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The output is read to its end first: a child that fills the pipe would otherwise block while
  // pclose waits for it.
  int st = pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

TEST(AdconfigTool, EncryptDecryptAndLintExitStatus) {
  const std::string bin = std::string(PARKADE_BIN_DIR) + "/adconfig";
  if (!fs::exists(bin)) GTEST_SKIP() << "adconfig not built";
  TempDir d;
  const std::string plain = "<Root>\n  <IDs BackFillEnabled=\"true\"/>\n</Root>\n";
  d.write("plain.xml", plain);
  d.write("pass.txt", "Other9Pass0Word1\n");
  int st = -1;
  Shell(bin + " encrypt --in " + d.path + "/plain.xml --out " + d.path + "/enc.txt", &st);
  ASSERT_EQ(st, 0);
  // The result must match byte for byte, final newline included. Encrypting used --in and --out
  // and this uses the standard streams, so both ways of passing data are covered.
  EXPECT_EQ(Shell(bin + " decrypt < " + d.path + "/enc.txt", &st), plain);
  EXPECT_EQ(st, 0);
  // enc.txt was made with the default pass phrase, so another one must end in status 1; the error
  // message is discarded to keep the test output readable.
  Shell(bin + " decrypt --pass-file " + d.path + "/pass.txt < " + d.path + "/enc.txt 2>/dev/null", &st);
  EXPECT_EQ(st, 1);
  std::string enc2 = Shell(bin + " encrypt --pass-file " + d.path + "/pass.txt < " + d.path + "/plain.xml", &st);
  d.write("enc2.txt", enc2);
  EXPECT_EQ(Shell(bin + " decrypt --pass-file " + d.path + "/pass.txt --in " + d.path + "/enc2.txt", &st), plain);
  // A pass phrase on the command line is refused.
  Shell(bin + " decrypt --pass Other9Pass0Word1 < " + d.path + "/enc2.txt 2>/dev/null", &st);
  // The phrase is the right one for enc2.txt, so status 2 comes from the way it was passed, as
  // distinct from the 1 of a failed decryption.
  EXPECT_EQ(st, 2);

  Shell(bin + " lint " + d.path + "/enc.txt --kind account --encrypted", &st);
  EXPECT_EQ(st, 1);  // PackageA..E are missing
  // Lints the configuration the project ships, so a bad edit to that file fails here; the tool's
  // JSON is printed with the failure to show the cause.
  std::string out = Shell(bin + " lint " + std::string(PARKADE_SOURCE_DIR) + "/assets/config/global.xml --kind global --json", &st);
  EXPECT_EQ(st, 0) << out;
}

}  // namespace
