// StringCipher and Rijndael-256: round trips, the message layout, fixed
// known answers, both directions against libmcrypt, and rejected inputs.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "adsdk/Rijndael.h"
#include "adsdk/StringCipher.h"
#include "tests/cipher/mcrypt_ref.h"

namespace {

// The known message below was made under this phrase, so changing one means making the other
// again.
const std::string kPass = "TestPass1234abcd";

// Strict decoder for text without line breaks, independent of the one inside StringCipher.
std::vector<uint8_t> B64Decode(const std::string& s) {
  // Four characters give at most three bytes, so a buffer as long as the text is large enough.
  std::vector<uint8_t> out(s.size());
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
  EXPECT_GE(n, 0);
  size_t pad = 0;
  while (pad < s.size() && s[s.size() - 1 - pad] == '=') ++pad;
  // EVP_DecodeBlock counts padding as decoded zero bytes. "YQ==" reports 3, and taking off its two
  // equals signs leaves the one real byte.
  out.resize(size_t(n) - pad);
  return out;
}

std::string B64Encode(const std::vector<uint8_t>& v) {
  // Every started group of three bytes becomes four characters: 95 bytes make 32 groups and 128
  // characters. The terminating zero that OpenSSL also writes falls on the string's own
  // terminator.
  std::string out(4 * ((v.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), v.data(), int(v.size()));
  return out;
}

// Reads 32 bytes of salt and derives a 32-byte key in 1000 rounds. These numbers must match those
// StringCipher uses, or the messages exchanged with libmcrypt below no longer decrypt.
std::vector<uint8_t> Pbkdf2(const std::string& pass, const uint8_t* salt) {
  std::vector<uint8_t> key(32);
  PKCS5_PBKDF2_HMAC_SHA1(pass.data(), int(pass.size()), salt, 32, 1000, 32, key.data());
  return key;
}

// Takes two digits at a time, so "9f" becomes 159; an odd last digit is dropped.
std::vector<uint8_t> FromHex(const std::string& h) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i + 1 < h.size(); i += 2) v.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
  return v;
}

// Made with libmcrypt and OpenSSL's PBKDF2 under kPass: salt A0..BF, IV 50..6F.
const std::string kKnownMessage =
    "oKGio6SlpqeoqaqrrK2ur7CxsrO0tba3uLm6u7y9vr9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ubzVWW0b/zzjq+vMOgniRc1Uj"
    "dXBAUn1f88QiM/gOGWvY4WMIzBxO0s8HoH6HGFpaxLuUA5LxSw/m7zMBSxE34Hg=";
// The accented letter takes two bytes in UTF-8, which makes 61 bytes in all. Padding adds three to
// fill two 32-byte blocks.
const std::string kKnownPlain = "<Root><AdIDs UR=\"http://127.0.0.1:8765/g.xml\"/> caf\xc3\xa9 </Root>";

TEST(StringCipher, RoundTripsTextsOfEverySizeAroundTheBlock) {
  // The fixed seed makes the texts the same on every run.
  std::mt19937 rng(7);
  std::vector<std::string> texts = {"", "a", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac", std::string(4096, 'x')};
  // Lengths just below, at and just above one and two blocks. At exactly 32 or 64 bytes the
  // padding has to add a whole block.
  for (size_t n : {31u, 32u, 33u, 63u, 64u, 65u, 1000u}) {
    std::string t(n, '\0');
    for (auto& c : t) c = char('a' + rng() % 26);
    texts.push_back(t);
  }
  for (const auto& t : texts) {
    std::string enc = StringCipher::Encrypt(t, kPass);
    EXPECT_EQ(StringCipher::Decrypt(enc, kPass), t) << "length " << t.size();
  }
}

TEST(StringCipher, MessageLayoutIsSaltIvThenPaddedCipher) {
  for (size_t n : {0u, 5u, 32u, 100u}) {
    std::string plain(n, 'q');
    std::string enc = StringCipher::Encrypt(plain, kPass);
    std::vector<uint8_t> bytes = B64Decode(enc);
    // Lengths 0 and 5 give 32 bytes, 32 gives 64 and 100 gives 128.
    size_t cipherLen = (n / 32 + 1) * 32;  // PKCS7 always adds 1..32 bytes
    // 64 is the 32-byte salt plus the 32-byte IV. This has to be an assertion, since the slices
    // below start at those offsets.
    ASSERT_EQ(bytes.size(), 64 + cipherLen);
    // Decrypt the parts by hand with the independent implementation.
    std::vector<uint8_t> key = Pbkdf2(kPass, bytes.data());
    mcrypt_ref::Rijndael256Cbc ref;
    std::vector<uint8_t> padded =
        ref.Decrypt(key.data(), bytes.data() + 32, std::vector<uint8_t>(bytes.begin() + 64, bytes.end()));
    // The padding is still in place here, so its bytes are checked as well as the text.
    EXPECT_EQ(padded, mcrypt_ref::Pkcs7Pad(plain));
  }
  // Fresh salt and IV each time: the same text never encrypts the same way.
  std::string a = StringCipher::Encrypt("same", kPass), b = StringCipher::Encrypt("same", kPass);
  EXPECT_NE(a, b);
  auto ba = B64Decode(a), bb = B64Decode(b);
  // Salt and IV are compared separately, because the messages would already differ if only one of
  // them were fresh.
  EXPECT_NE(std::vector<uint8_t>(ba.begin(), ba.begin() + 32), std::vector<uint8_t>(bb.begin(), bb.begin() + 32));
  EXPECT_NE(std::vector<uint8_t>(ba.begin() + 32, ba.begin() + 64), std::vector<uint8_t>(bb.begin() + 32, bb.begin() + 64));
}

TEST(StringCipher, KnownAnswers) {
  EXPECT_EQ(StringCipher::Decrypt(kKnownMessage, kPass), kKnownPlain);
  // Line breaks around the Base64 text (files saved by editors) are skipped.
  EXPECT_EQ(StringCipher::Decrypt("\n" + kKnownMessage.substr(0, 76) + "\r\n" + kKnownMessage.substr(76) + "\n", kPass),
            kKnownPlain);

  uint8_t key[32], zero[32] = {0};
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i);
  std::vector<uint8_t> plain(64);
  // Products above 255 wrap round: byte 37 is 259, stored as 3.
  for (int i = 0; i < 64; ++i) plain[i] = uint8_t(i * 7);
  // The raw call adds no padding, so two blocks in give exactly two blocks out.
  EXPECT_EQ(rijndael::CbcEncryptRaw(key, zero, plain.data(), plain.size()),
            FromHex("9ff865ed831e7a84f91b086d06998ac242927ed14594c9a8128bee94c6e9937e"
                    "dbfc8bf79c1441024f954b06fa4e8e59bc67cc74a13912064eff1f5f57fb6d72"));
  uint8_t out[32];
  // A single block without chaining, so a failure here points to the block cipher and not to the
  // CBC code.
  rijndael::Rijndael256(zero).EncryptBlock(zero, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 32),
            FromHex("c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"));
}

TEST(StringCipher, AgreesWithLibmcryptBothWays) {
  std::mt19937 rng(2024);
  mcrypt_ref::Rijndael256Cbc ref;
  for (int round = 0; round < 200; ++round) {
    uint8_t key[32], iv[32];
    for (auto& b : key) b = uint8_t(rng());
    for (auto& b : iv) b = uint8_t(rng());
    // One to eight whole blocks, 32 to 256 bytes, because the raw functions work without padding.
    std::vector<uint8_t> data(32 * (1 + rng() % 8));
    for (auto& b : data) b = uint8_t(rng());
    std::vector<uint8_t> ours = rijndael::CbcEncryptRaw(key, iv, data.data(), data.size());
    // Equal ciphertext alone covers encryption; the decryption checks that follow cover the other
    // direction for both libraries.
    ASSERT_EQ(ours, ref.Encrypt(key, iv, data)) << "round " << round;
    ASSERT_EQ(ref.Decrypt(key, iv, ours), data);
    std::vector<uint8_t> theirs = ref.Encrypt(key, iv, data);
    ASSERT_EQ(rijndael::CbcDecryptRaw(key, iv, theirs.data(), theirs.size()), data);
  }
  // Whole messages: one built with libmcrypt decrypts with ours, ours decrypts with libmcrypt.
  for (int round = 0; round < 20; ++round) {
    std::string text(rng() % 300, '\0');
    // Characters 32 to 121 are plain ASCII, so decoding cannot swap any of them for a replacement
    // character.
    for (auto& c : text) c = char(' ' + rng() % 90);
    // Random bytes serve as the header: the first 32 are the salt for the key, the next 32 the IV.
    // The cipher is appended after them in the layout Decrypt expects.
    std::vector<uint8_t> msg(64);
    for (auto& b : msg) b = uint8_t(rng());
    std::vector<uint8_t> key = Pbkdf2(kPass, msg.data());
    std::vector<uint8_t> c = ref.Encrypt(key.data(), msg.data() + 32, mcrypt_ref::Pkcs7Pad(text));
    msg.insert(msg.end(), c.begin(), c.end());
    EXPECT_EQ(StringCipher::Decrypt(B64Encode(msg), kPass), text);

    std::vector<uint8_t> ours = B64Decode(StringCipher::Encrypt(text, kPass));
    std::vector<uint8_t> k2 = Pbkdf2(kPass, ours.data());
    EXPECT_EQ(ref.Decrypt(k2.data(), ours.data() + 32, std::vector<uint8_t>(ours.begin() + 64, ours.end())),
              mcrypt_ref::Pkcs7Pad(text));
  }
}

TEST(StringCipher, RejectsWhatIsNotAMessage) {
  std::vector<uint8_t> known = B64Decode(kKnownMessage);
  // Changes the last cipher byte in a copy. In CBC that scrambles the whole last decrypted block,
  // which is where the padding sits.
  auto withLastByte = [&](uint8_t delta) {
    std::vector<uint8_t> v = known;
    v.back() ^= delta;
    return B64Encode(v);
  };
  // Each row must fail at the stage its reason names. The shortest message is 96 bytes, header
  // plus one block, so 95 is too short, while 97 passes that check and fails on the block
  // multiple.
  struct Case {
    const char* what;
    std::string text;
    std::string pass;
    std::string reason;  // part of the error text
  } cases[] = {
      {"empty", "", kPass, "too short"},
      {"not Base64", "this is <xml> not base64!", kPass, "Base64"},
      {"length not a multiple of 4", kKnownMessage.substr(1), kPass, "Base64"},
      {"padding in the middle", "ab=c" + kKnownMessage, kPass, "Base64"},
      {"95 bytes", B64Encode(std::vector<uint8_t>(95, 1)), kPass, "too short"},
      {"cipher of 33 bytes", B64Encode(std::vector<uint8_t>(64 + 33, 1)), kPass, "multiple"},
      {"wrong pass phrase", kKnownMessage, "TestPass1234abce", "padding"},
      {"empty pass phrase", kKnownMessage, "", "padding"},
      {"damaged last block", withLastByte(0x5a), kPass, "padding"},
  };
  for (const auto& c : cases) {
    try {
      StringCipher::Decrypt(c.text, c.pass);
      // Reached only when Decrypt returns without throwing. Another exception type is not caught
      // here and fails the test too.
      ADD_FAILURE() << c.what << ": decrypted";
    } catch (const CipherError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
      // The pass phrase never appears in an error text.
      if (!c.pass.empty()) {
        EXPECT_EQ(std::string(e.what()).find(c.pass), std::string::npos);
      }
    }
  }
}

TEST(StringCipher, InvalidUtf8DecodesWithReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  // The literal for the second row is split after \xff because b is a hex digit and would
  // otherwise be read as part of the escape.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ok \xe2\x82\xac \xf0\x9f\x98\x80", "ok \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a\xff" "b", "a" + R + "b"},
      {"\xc0\xaf", R + R},                      // overlong
      {"\xed\xa0\x80", R + R + R},              // surrogate
      {"\xe2\x82", R},                          // truncated at the end
      {"\xe2\x82x", R + "x"},                   // truncated in the middle
      {"\xf4\x90\x80\x80", R + R + R + R},      // above U+10FFFF
      {"\x80\x80", R + R},                      // lone continuation bytes
  };
  // How many replacements appear matters. A truncated but valid start such as E2 82 gives one,
  // while in ED A0 80 the second byte cannot follow the first, so each of the three bytes gives
  // its own.
  for (const auto& c : cases) EXPECT_EQ(StringCipher::Decrypt(StringCipher::Encrypt(c.in, kPass), kPass), c.out);
}

}  // namespace
