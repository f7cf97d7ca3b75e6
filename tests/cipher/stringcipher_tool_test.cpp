// The stringcipher console tool: its prompts and outputs, file and stdin
// modes, and refusal of a pass phrase on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "adsdk/StringCipher.h"
#include "build_settings.h"

namespace {

// Runs the built tool through the shell, feeds it input from a temporary file and hands back its
// output and exit status. The tests then decrypt what it printed with the StringCipher library, so
// they check the round trip and not a fixed cipher text.
std::string RunTool(const std::string& args, const std::string& input, int* status) {
  auto in = std::filesystem::temp_directory_path() / ("stringcipher-in-" + std::to_string(getpid()));
  std::ofstream(in, std::ios::binary) << input;
  // stderr is merged into the output, so the tests can look for error messages there too.
  std::string cmd = std::string(PARKADE_BIN_DIR) + "/stringcipher " + args + " < " + in.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  size_t n;
  while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = p ? pclose(p) : -1;
  *status = WEXITSTATUS(rc);
  std::filesystem::remove(in);
  return out;
}

TEST(StringCipherTool, InteractivePromptsAndOutputs) {
  int st = -1;
  // The input lines are the pass phrase, the text and an empty line for the closing prompt.
  std::string out = RunTool("", "Secret12Secret34\n<Root a=\"1\"/>\n\n", &st);
  ASSERT_EQ(st, 0) << out;
  std::vector<std::string> lines;
  size_t pos = 0;
  for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) lines.push_back(out.substr(pos, nl - pos));
  ASSERT_EQ(lines.size(), 7u) << out;
  EXPECT_EQ(lines[0], "Please enter a password to use:");
  EXPECT_EQ(lines[1], "Please enter a string to encrypt:");
  EXPECT_EQ(lines[2], "Your encrypted string is:");
  EXPECT_EQ(StringCipher::Decrypt(lines[3], "Secret12Secret34"), "<Root a=\"1\"/>");
  EXPECT_EQ(lines[4], "Your decrypted string is:");
  EXPECT_EQ(lines[5], "<Root a=\"1\"/>");
  EXPECT_EQ(lines[6], "Press any key to exit...");
}

TEST(StringCipherTool, EncryptAndDecryptStreamsWithTheAppPassPhraseOrAFile) {
  int st = -1;
  // Indentation, a two-byte UTF-8 letter and the final newline must all come back byte for byte.
  const std::string doc = "<Root>\n  caf\xc3\xa9\n</Root>\n";
  std::string enc = RunTool("encrypt", doc, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(StringCipher::Decrypt(enc, build_settings::kCipherPassPhrase), doc);
  EXPECT_EQ(RunTool("decrypt -", enc, &st), doc);

  auto passFile = std::filesystem::temp_directory_path() / ("stringcipher-pass-" + std::to_string(getpid()));
  // The file ends in a newline but the phrase used to decrypt below has none, so the tool must
  // drop it.
  std::ofstream(passFile) << "OtherPass1234567\n";
  enc = RunTool("encrypt --pass-file " + passFile.string(), doc, &st);
  EXPECT_EQ(StringCipher::Decrypt(enc, "OtherPass1234567"), doc);
  std::filesystem::remove(passFile);

  std::string out = RunTool("decrypt", "not a message", &st);
  EXPECT_EQ(st, 1);
  EXPECT_NE(out.find("not valid Base64"), std::string::npos);
  out = RunTool("encrypt --pass OtherPass1234567", doc, &st);
  // Status 2 marks a refused command line, where unreadable input above gives 1. The refusal must
  // not echo the phrase either.
  EXPECT_EQ(st, 2);
  EXPECT_EQ(out.find("OtherPass1234567"), std::string::npos);
}

}  // namespace
