// adconfig: author and serve the ad configuration documents.
//   adconfig encrypt [--pass-file FILE] [--in FILE] [--out FILE]   (default stdin -> stdout)
//   adconfig decrypt [--pass-file FILE] [--in FILE] [--out FILE]
//   adconfig lint FILE --kind local|account|global [--encrypted] [--pass-file FILE]
//                [--json] [--platform android|desktop] [--installed-apps a.b,c.d]
//   adconfig serve [--root DIR]... [--port N]
//   adconfig report ads.jsonl [--json]
// The pass phrase is the app's build setting unless a file gives another; it is
// never taken from the command line and never printed.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <build_settings.h>

#include "adsdk/AGameUtils.h"
#include "adsdk/StringCipher.h"
#include "tools/adconfig/ConfigServer.h"
#include "tools/adconfig/Lint.h"
#include "tools/adconfig/Report.h"

namespace {

// Runs one of several commands on ad configuration data: it parses the arguments in one pass,
// settles the pass phrase, then branches on the first word. The commands share one option parser,
// so an option that a command has no use for is accepted and ignored. Cipher work passes whole
// inputs through StringCipher, lint and report print what the library code returns, and serving
// blocks until a signal or the server ends it. Exit status is 0 for success, 1 for a failed run or
// check and 2 for a wrong command line.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  adconfig encrypt [--pass-file FILE] [--in FILE] [--out FILE]   (plain text in, cipher text out)\n"
               "  adconfig decrypt [--pass-file FILE] [--in FILE] [--out FILE]   (cipher text in, plain text out)\n"
               "  (--in and --out default to stdin and stdout)\n"
               "  adconfig lint FILE --kind local|account|global [--encrypted] [--pass-file FILE] [--json]\n"
               "                [--platform android|desktop] [--installed-apps a.b.c,...]\n"
               "  adconfig serve [--root DIR]... [--port N]\n"
               "  adconfig report ads.jsonl [--json]   (the ad ledger per network and placement)\n"
               "The pass phrase defaults to the app's build setting.\n");
  return 2;
}

// Binary mode keeps line ends and other bytes as they are in the file. When the file can't be
// opened, out keeps its old content.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Empty input sets the fail bit on ss, because no character was inserted, but str() still returns
// an empty string, so that case needs no check.
std::string ReadStdin() {
  std::ostringstream ss;
  ss << std::cin.rdbuf();
  return ss.str();
}

// The first line of the file, without its line end.
bool ReadPassFile(const std::string& path, std::string& pass) {
  std::string text;
  if (!ReadFile(path, text)) return false;
  // A file holding "abc\r\ndef" gives "abc": the search stops at index 3. Without a line end the
  // search gives npos and substr takes the whole text; an empty file counts as success with an
  // empty phrase.
  pass = text.substr(0, text.find_first_of("\r\n"));
  return true;
}

std::string ExeDir() {
  std::error_code ec;
  // The error_code overload doesn't throw when the link can't be read; the result then falls back
  // to the current directory.
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

// The one thing the signal handler touches. Stopping the server is left to the loop in Serve,
// since little else may be done inside a handler.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

int Serve(const std::vector<std::string>& rootsIn, int port) {
  std::vector<std::string> roots = rootsIn;
  // Default roots stand in when no --root was given; one --root is enough to replace them all.
  if (roots.empty()) roots = adconfig::ConfigServer::DefaultRoots(ExeDir(), PARKADE_SOURCE_DIR);
  adconfig::ConfigServer server;
  server.setRequestLog([](const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed per line so that the log shows up at once when stdout is a pipe or file, where it
    // would otherwise sit in the buffer.
    std::fflush(stdout);
  });
  if (!server.Start(roots, port)) {
    std::fprintf(stderr, "adconfig serve: %s\n", server.error().c_str());
    return 1;
  }
  // The port comes from the server rather than the argument, and roots that aren't existing
  // directories are left out of the printed list.
  std::printf("adconfig serve: http://127.0.0.1:%d/ from", server.port());
  for (const auto& r : roots)
    if (std::filesystem::is_directory(r)) std::printf(" %s", r.c_str());
  std::printf("\n");
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop && server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Reached within about 100 ms of a signal, or when the server is no longer running by itself;
  // both ways end with status 0.
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the next lines: argv + 2 is a valid start for the range only with at least
  // one argument.
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);

  std::string passFile, inFile, outFile, kind, file, platform = "android", installed;
  std::vector<std::string> roots;
  int port = build_settings::kConfigServerPort;
  bool encrypted = false, json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value, whatever it looks like, and moves i past it so
    // that the loop doesn't parse it again. The reference a still names the option itself. False
    // means that the option came last.
    auto next = [&](std::string& dst) {
      if (i + 1 >= args.size()) return false;
      dst = args[++i];
      return true;
    };
    std::string v;
    if (a == "--pass-file") {
      if (!next(passFile)) return Usage();
    } else if (a == "--in") {
      if (!next(inFile)) return Usage();
    } else if (a == "--out") {
      if (!next(outFile)) return Usage();
    } else if (a == "--kind") {
      if (!next(kind)) return Usage();
    } else if (a == "--platform") {
      if (!next(platform)) return Usage();
    } else if (a == "--installed-apps") {
      if (!next(installed)) return Usage();
    } else if (a == "--root") {
      if (!next(v)) return Usage();
      roots.push_back(v);
    } else if (a == "--port") {
      if (!next(v)) return Usage();
      try {
        port = std::stoi(v);
      } catch (...) {
        return Usage();
      }
      // Port 0 passes the check; 65536 and negative numbers don't. Text that stoi can't convert,
      // or a number beyond int, has already ended in the catch above.
      if (port < 0 || port > 65535) return Usage();
    } else if (a == "--encrypted") {
      encrypted = true;
    } else if (a == "--json") {
      // Refused with a message of its own instead of the usage text. --pass-file never gets here,
      // as an earlier branch takes it.
      json = true;
    } else if (a == "--pass" || a.rfind("--pass=", 0) == 0 || a == "--password") {
      std::fprintf(stderr, "adconfig: the pass phrase is never taken from the command line; use --pass-file\n");
      // The first word without a leading dash becomes the file; a second one, an empty argument or
      // an unknown option ends in Usage.
      return 2;
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }

  // The build setting stays in force unless a pass file replaces it. The file is read before the
  // command is looked at, so an unreadable one fails any command, even one that needs no phrase.
  std::string pass = AGameUtils::Cipher_Passwords;
  if (!passFile.empty() && !ReadPassFile(passFile, pass)) {
    std::fprintf(stderr, "adconfig: cannot read the pass file %s\n", passFile.c_str());
    return 1;
  }

  try {
    if (cmd == "encrypt" || cmd == "decrypt") {
      std::string in;
      if (inFile.empty()) {
        in = ReadStdin();
      } else if (!ReadFile(inFile, in)) {
        std::fprintf(stderr, "adconfig %s: cannot read %s\n", cmd.c_str(), inFile.c_str());
        return 1;
      }
      std::string out;
      // Encryption keeps the input byte for byte, so a final newline becomes part of the plain
      // text. Decryption first drops trailing line ends and spaces, which an editor or shell may
      // have added: "abc \r\n" becomes "abc".
      if (cmd == "encrypt") {
        out = StringCipher::Encrypt(in, pass);
      } else {
        while (!in.empty() && (in.back() == '\n' || in.back() == '\r' || in.back() == ' ')) in.pop_back();
        out = StringCipher::Decrypt(in, pass);
      }
      if (outFile.empty()) {
        // fwrite with an explicit size also writes zero bytes, and no newline is added to the
        // result.
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
      }
      // Opened after the cipher has finished, because trunc empties the file. An exception thrown
      // by the cipher thus leaves an existing output untouched, and --in and --out may name the
      // same file.
      std::ofstream os(outFile, std::ios::binary | std::ios::trunc);
      os.write(out.data(), std::streamsize(out.size()));
      if (!os) {
        std::fprintf(stderr, "adconfig %s: cannot write %s\n", cmd.c_str(), outFile.c_str());
        return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "adconfig %s: %s\n", cmd.c_str(), e.what());
    return 1;
  }
  if (cmd == "lint") {
    if (file.empty() || kind.empty()) return Usage();
    adconfig::LintOptions opt;
    // Maps the word to the XML kind; note that "account" stands for AGlobal. An unknown word is a
    // usage error, not a lint finding.
    if (kind == "local")
      opt.kind = XML::Local;
    else if (kind == "account")
      opt.kind = XML::AGlobal;
    else if (kind == "global")
      opt.kind = XML::Global;
    else
      return Usage();
    if (platform != "android" && platform != "desktop") return Usage();
    opt.android = platform == "android";
    opt.installedApps = installed;
    if (!ReadFile(file, opt.text)) {
      std::fprintf(stderr, "adconfig lint: cannot read %s\n", file.c_str());
      return 1;
    }
    opt.encrypted = encrypted;
    opt.passPhrase = pass;
    adconfig::LintReport report = adconfig::Lint(opt);
    std::string out = json ? adconfig::FormatJson(report) : adconfig::FormatText(report);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Makes the result usable in scripts: the report is printed either way, and the status tells
    // whether the document passed.
    return report.ok ? 0 : 1;
  }
  if (cmd == "serve") return Serve(roots, port);
  if (cmd == "report") {
    if (file.empty()) return Usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "adconfig report: cannot read %s\n", file.c_str());
      return 1;
    }
    adconfig::LedgerReport report = adconfig::ReportLedger(in);
    std::string out = json ? adconfig::FormatReportJson(report) : adconfig::FormatReportText(report, file);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  // An unknown command is noticed here, after its options have been parsed and any pass file read.
  return Usage();
}
