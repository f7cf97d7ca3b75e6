// stringcipher: the configuration cipher on the console.
//
//   stringcipher                      interactive: asks for a pass phrase and a
//                                     text, prints it encrypted and decrypted again
//   stringcipher encrypt [FILE]       FILE (or stdin) to stdout
//   stringcipher decrypt [FILE]       FILE (or stdin) to stdout
//     --pass-file F                   pass phrase from the first line of F
//                                     (default: the app's build setting)
//
// A pass phrase is never taken from the command line, where process lists
// and shell histories would keep it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/StringCipher.h"
#include "build_settings.h"

namespace {

// Encrypts or decrypts one text with StringCipher, either in a dialogue or as a filter from a file
// or stdin to stdout. Without arguments main hands over to the dialogue; otherwise it parses the
// arguments, settles the pass phrase, reads the whole input and then converts it. Errors go to
// stderr, so stdout carries just the result, and the status is 2 for a wrong command line and 1
// for a failed run.
void Usage(std::FILE* to) {
  std::fputs(
      "usage: stringcipher                          interactive encrypt and decrypt\n"
      "       stringcipher encrypt|decrypt [FILE]   FILE or stdin to stdout\n"
      "options:\n"
      "  --pass-file F   read the pass phrase from the first line of F\n"
      "                  (default: the app's build setting)\n"
      "  -h, --help      this text\n",
      to);
}

// Removes the whole run of trailing CR and LF, so "abc\r\n" becomes "abc"; spaces stay, as they
// may belong to a pass phrase.
std::string TrimLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

int Interactive() {
  std::string pass, text, ignored;
  std::cout << "Please enter a password to use:" << std::endl;
  std::getline(std::cin, pass);
  std::cout << "Please enter a string to encrypt:" << std::endl;
  std::getline(std::cin, text);
  // getline has already taken the LF; this removes a CR left over from input with CRLF line ends.
  pass = TrimLineEnd(pass);
  text = TrimLineEnd(text);
  try {
    std::string enc = StringCipher::Encrypt(text, pass);
    std::cout << "Your encrypted string is:" << std::endl << enc << std::endl;
    // Decrypts the text just produced instead of echoing the input, so the user sees a real round
    // trip.
    std::string dec = StringCipher::Decrypt(enc, pass);
    std::cout << "Your decrypted string is:" << std::endl << dec << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "stringcipher: " << e.what() << std::endl;
    return 1;
  }
  std::cout << "Press any key to exit..." << std::endl;
  // Returns at the next line end or at the end of input, and the line is dropped.
  std::getline(std::cin, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Interactive();

  std::string mode, file, passFile;
  bool havePassFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      Usage(stdout);
      return 0;
    } else if (a == "--pass-file") {
      if (i + 1 >= args.size()) {
        std::fputs("stringcipher: --pass-file needs a file\n", stderr);
        return 2;
      }
      passFile = args[++i];
      // Kept apart from the path so that an empty file name still counts as given and doesn't
      // silently fall back to the build setting.
      havePassFile = true;
    } else if (a == "--pass" || a.rfind("--pass=", 0) == 0) {
      std::fputs("stringcipher: pass phrases are not accepted on the command line; use --pass-file\n", stderr);
      return 2;
    } else if (mode.empty() && (a == "encrypt" || a == "decrypt")) {
      // The mode must come before the file. Once it is set, the same words are file names:
      // "encrypt decrypt" encrypts the file called decrypt.
      mode = a;
    } else if (!mode.empty() && file.empty() && (a == "-" || a.rfind("-", 0) != 0)) {
      // A lone "-" is accepted and means stdin, while other words with a leading dash are reported
      // as unexpected.
      file = a;
    } else {
      std::fprintf(stderr, "stringcipher: unexpected argument '%s'\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }
  if (mode.empty()) {
    Usage(stderr);
    return 2;
  }

  std::string pass = build_settings::kCipherPassPhrase;
  if (havePassFile) {
    std::ifstream pf(passFile, std::ios::binary);
    // An empty file fails here, since getline finds nothing to read; a file with just a line end
    // gives an empty phrase.
    if (!pf || !std::getline(pf, pass)) {
      std::fprintf(stderr, "stringcipher: cannot read the pass phrase file %s\n", passFile.c_str());
      return 1;
    }
    pass = TrimLineEnd(pass);
  }

  std::string input;
  if (file.empty() || file == "-") {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "stringcipher: cannot read %s\n", file.c_str());
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail bit on ss, yet str() still yields an empty string.
    input = ss.str();
  }

  try {
    if (mode == "encrypt") {
      // The cipher returns before anything is inserted, so an exception leaves stdout empty. No
      // newline is added.
      std::cout << StringCipher::Encrypt(input, pass);
    } else {
      std::cout << StringCipher::Decrypt(input, pass);
    }
    // Forces the buffered output out now, so that a write error, such as a full disk, shows in the
    // stream state tested by the final return.
    std::cout.flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stringcipher: %s\n", e.what());
    return 1;
  }
  return std::cout ? 0 : 1;
}
